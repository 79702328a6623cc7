#include <gtest/gtest.h>

#include <vector>

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11InstanceNotice.h"
#include "platform/x11/X11OpenFailure.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>

using namespace pelmo;
using namespace pelmo::platform;

namespace {

// What reached the windows of the running instance, beside the layer's own
// traffic.
std::vector<WindowMessage> received;

LResult recordingProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    if (message >= WM_USER) {
        WindowMessage seen;
        seen.window = window;
        seen.message = message;
        seen.wParam = wParam;
        seen.lParam = lParam;
        received.push_back(seen);
    }
    return windows.defWindowProc(window, message, wParam, lParam);
}

// A client message of the notice's type from another client, carrying
// whatever it likes.
void sendForged(const std::string& display, unsigned long target, long message, long wParam, long lParam)
{
    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(x, X11InstanceNotice::atomName, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = message;
    event.xclient.data.l[1] = wParam;
    event.xclient.data.l[2] = lParam;
    XSendEvent(x, target, False, NoEventMask, &event);
    XCloseDisplay(x);
}

} // namespace

TEST(X11InstanceNotice, ASecondStartFindsTheRunningMainWindowByClassAndItsLoopReceivesTheNotice)
{
    test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start";
    // The running instance's connection comes first: a server that loses its
    // last client starts over and turns connections away meanwhile.
    std::string error;
    std::unique_ptr<WindowSystem> windows = WindowSystem::open(WindowSystem::Choice::X11, xvfb.display(), &error);
    ASSERT_TRUE(windows) << error;
    EXPECT_EQ(X11InstanceNotice::send("MSUIMainFrame", xvfb.display(), &error), X11InstanceNotice::Result::NotFound);

    // Its windows: a popup of another class above its main window.
    auto& x11 = static_cast<X11Display&>(windows->backend());
    for (const char* name : {"MSUIMainFrame", "PopupWnd"})
        windows->registerClass(WindowClass{name, 0, &recordingProcedure});
    CreateStruct main;
    main.className = "MSUIMainFrame";
    main.style = WS_POPUP | WS_VISIBLE;
    main.width = main.height = 100;
    const WindowHandle mainWindow = windows->createWindow(main);
    CreateStruct popup = main;
    popup.className = "PopupWnd";
    popup.parent = mainWindow;
    const WindowHandle popupWindow = windows->createWindow(popup);
    ASSERT_NE(popupWindow, NoWindow);
    windows->loop().runUntilIdle();
    x11.sync();
    received.clear();

    // The class compares without regard to case, as window classes do.
    EXPECT_EQ(X11InstanceNotice::send("msuimainframe", xvfb.display(), &error), X11InstanceNotice::Result::Sent);
    ASSERT_TRUE(windows->loop().runUntil([] { return !received.empty(); }, 5000));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, mainWindow);
    EXPECT_EQ(received[0].message, WM_USER + 103);
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].lParam, 0);

    // Another client cannot choose the message or its parameters: a
    // forged notice still arrives as the notice, with zero parameters.
    received.clear();
    sendForged(xvfb.display(), x11.nativeWindow(popupWindow), WM_CLOSE, 1, 0x1234);
    ASSERT_TRUE(windows->loop().runUntil([] { return !received.empty(); }, 5000));
    EXPECT_TRUE(windows->isWindow(popupWindow));
    EXPECT_EQ(received[0].window, popupWindow);
    EXPECT_EQ(received[0].message, WM_USER + 103);
    EXPECT_EQ(received[0].lParam, 0);

    EXPECT_EQ(X11InstanceNotice::send("NoSuchFrame", xvfb.display()), X11InstanceNotice::Result::NotFound);
}

TEST(X11InstanceNotice, AnUnreachableDisplayIsReported)
{
    std::string error;
    EXPECT_EQ(X11InstanceNotice::send("MSUIMainFrame", ":4093", &error), X11InstanceNotice::Result::NoDisplay);
    EXPECT_NE(error.find(":4093"), std::string::npos);
}

TEST(X11OpenFailure, NamesTheDisplayXlibTriedOrSaysThatNoneIsSet)
{
    struct Case {
        const char* environment; // $DISPLAY, or null for unset
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {nullptr, "", "$DISPLAY is not set"},
        {":97", "", "\":97\""},
        {":97", ":41", "\":41\""},
    };
    for (const Case& c : cases) {
        test::ScopedVariable display("DISPLAY",
                                     c.environment ? std::optional<std::string>(c.environment) : std::nullopt);
        const std::string message = x11OpenFailure(c.name);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}
