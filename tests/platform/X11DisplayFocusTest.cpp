#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"
#include "tests/support/XvfbTest.h"

#include <X11/Xlib.h>

using namespace pelmo;
using namespace pelmo::platform;

namespace {

LResult plainProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    return windows.defWindowProc(window, message, wParam, lParam);
}

unsigned long serverFocus(const std::string& display)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return 0;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(x, &focused, &revert);
    XCloseDisplay(x);
    return focused;
}

} // namespace

using X11DisplayFocus = test::XvfbTest<>;

TEST_F(X11DisplayFocus, AWindowAndItsPopupShownTogetherSettleWithThePopupActive)
{
    std::unique_ptr<WindowSystem> windows = connect();
    ASSERT_TRUE(windows);
    auto& x11 = static_cast<X11Display&>(windows->backend());
    windows->registerClass(WindowClass{"PlainWnd", 0, &plainProcedure});
    CreateStruct params;
    params.className = "PlainWnd";
    params.style = WS_POPUP | WS_VISIBLE;
    params.width = params.height = 100;
    const WindowHandle main = windows->createWindow(params);
    params.parent = main;
    params.x = 50;
    const WindowHandle popup = windows->createWindow(params);

    // The focus each window asked for on being mapped arrives late for the
    // first of them; handing it back again each time never ended (the two
    // connections' buffers filled and both sides waited), so a hang ends
    // the test here.
    ::alarm(30);
    windows->loop().runUntil([] { return false; }, 500);
    x11.sync();
    windows->loop().runUntil([] { return false; }, 100);
    ::alarm(0);
    EXPECT_EQ(windows->activeWindow(), popup);
    EXPECT_EQ(serverFocus(xvfb.display()), x11.nativeWindow(popup));
}
