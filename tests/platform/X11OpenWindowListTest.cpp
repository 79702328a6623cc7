/*
 * Tests X11OpenWindowList against a private Xvfb, where the fixture acts as the window manager by
 * writing _NET_CLIENT_LIST on the root window. client() makes windows with an optional WM_CLASS
 * and _NET_WM_PID, and listClients publishes them. The test then checks which class names
 * applications() reports. SetUp skips when Xvfb is not installed and fails when it is installed
 * but did not start.
 */
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>
#include <unistd.h>

#include "XvfbServer.h"
#include "platform/x11/X11OpenWindowList.h"

using namespace pelmo;
using pelmo::test::XvfbServer;

namespace {

// A private X server on which the test plays the window manager: it makes
// client windows and lists them in the root window's _NET_CLIENT_LIST.
class X11OpenWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb.running()) {
            if (!XvfbServer::installed())
                GTEST_SKIP() << "Xvfb is not installed";
            FAIL() << "Xvfb did not start";
        }
        display = XOpenDisplay(xvfb.display().c_str());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    // A client window; `className` null gives it no WM_CLASS, `pid` 0 no
    // _NET_WM_PID.
    Window client(const char* instance, const char* className, unsigned long pid = 0)
    {
        // A 20 x 20 window on the root; it is never mapped, only listed.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 20, 20, 0, 0, 0);
        if (className) {
            XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
            XSetClassHint(display, window, &hint);
        }
        // _NET_WM_PID is a 32-bit CARDINAL; Xlib takes format 32 data as an array of long, which
        // is why pid is an unsigned long.
        if (pid != 0)
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        return window;
    }
    void listClients(const std::vector<Window>& windows)
    {
        // Window ids are copied into unsigned long because format 32 property data is passed as
        // longs.
        const std::vector<unsigned long> ids(windows.begin(), windows.end());
        XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False),
                        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(ids.data()),
                        static_cast<int>(ids.size()));
        // The property must reach the server before the list reads it over its own connection.
        XSync(display, False);
    }

    XvfbServer xvfb;
    Display* display = nullptr;
};

} // namespace

TEST_F(X11OpenWindows, NamesEachListedApplicationOnceByItsClassAndLeavesOutTheAskingProgram)
{
    std::string error;
    auto list = platform::X11OpenWindowList::connect(xvfb.display(), &error);
    ASSERT_NE(list, nullptr) << error;
    // With no _NET_CLIENT_LIST yet, the list is empty.
    EXPECT_TRUE(list->applications().empty());

    const Window gone = client("ghost", "Ghost");
    // Seven entries, three names expected: two classes differing only in letter case give one
    // name, taken from the first of them, and the window with this process's pid, the one without
    // WM_CLASS and the destroyed one give none; the expected result is in alphabetical order
    // regardless of case.
    listClients({client("gimp-2.10", "Gimp"), client("navigator", "firefox"), client("second", "GIMP"),
                 client("mine", "PelmoMice", static_cast<unsigned long>(::getpid())), gone,
                 client("unnamed", nullptr), client("krita", "krita")});
    // A window the list still names after it went has no names to offer.
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(list->applications(), (std::vector<std::string>{"firefox", "Gimp", "krita"}));
}
