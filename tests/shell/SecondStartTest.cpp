#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/system/SingleInstance.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"
#include "tests/shell/ShellTestSupport.h"
#include "ChildProcess.h"
#include "XvfbTest.h"

#include <X11/Xlib.h>

using namespace pelmo;
using platform::SingleInstance;

namespace {

using SecondStart = test::ProgramTest;

TEST_F(SecondStart, WhileTheSessionIsHeldWithoutAWindowTheUserIsToldAndNothingStarts)
{
    SingleInstance running = SingleInstance::forSession(app::CPelmoMiceApp::kInstanceName);
    ASSERT_EQ(running.tryAcquire(), SingleInstance::Result::Acquired);

    EXPECT_FALSE(start());
    EXPECT_TRUE(program->AnotherInstanceRuns());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Notice by App");
    EXPECT_EQ(messages.shown[0].text, "AP have been opened, please load it from the right-bottom corner ! ");
    EXPECT_TRUE(windows().topLevelWindows().empty());
    EXPECT_FALSE(std::filesystem::exists(program->Data().profileFolder()));

    // Once the running instance has ended, the next start goes ahead and
    // holds the session itself.
    running.release();
    program.reset();
    messages.shown.clear();
    ASSERT_TRUE(start());
    EXPECT_FALSE(program->AnotherInstanceRuns());
    EXPECT_EQ(SingleInstance::forSession(app::CPelmoMiceApp::kInstanceName).tryAcquire(),
              SingleInstance::Result::HeldElsewhere);
}

// Where a window is in the X server's stack of top-level windows, 0 at the
// bottom; -1 when it is not there.
int stackPlace(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return -1;
    const Window* found = std::find(children, children + count, window);
    const int place = found == children + count ? -1 : static_cast<int>(found - children);
    if (children)
        XFree(children);
    return place;
}

// The program's window on an X server that outlives it: the fixture ends
// the program before the server stops.
using SecondStartOnXvfb = test::XvfbTest<test::ProgramTest>;

TEST_F(SecondStartOnXvfb, OnAScreenASecondStartBringsTheRunningWindowToTheFrontAndEndsQuietly)
{
    std::unique_ptr<platform::WindowSystem> screen = connect();
    ASSERT_TRUE(screen);
    auto& x11 = static_cast<platform::X11Display&>(screen->backend());
    ASSERT_TRUE(startOn(std::move(screen)));
    ASSERT_TRUE(settle());
    const Window mainWindow = x11.nativeWindow(window().GetHWND());

    // Another program's window covers the running one and has the focus.
    Display* other = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(other, nullptr);
    const Window cover = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1600, 1200, 0, 0, 0);
    XMapRaised(other, cover);
    XSync(other, False);
    XSetInputFocus(other, cover, RevertToParent, CurrentTime);
    XSync(other, False);
    ASSERT_LT(stackPlace(other, mainWindow), stackPlace(other, cover));

    test::TemporaryFolder secondHome;
    test::TemporaryFolder scratch;
    const test::ProgramOutcome second = test::runProgram(
        {PELMO_MICE, "--emulate", "--home", secondHome.path()}, scratch.path(),
        [&] {
            ::setenv("DISPLAY", xvfb.display().c_str(), 1);
            ::unsetenv("PELMO_DISPLAY");
        },
        30);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(secondHome.path()));

    // The notice waits for the running instance's loop.
    auto inFront = [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(other, &focus, &revert);
        return focus == mainWindow && stackPlace(other, mainWindow) > stackPlace(other, cover);
    };
    EXPECT_TRUE(windows().loop().runUntil(inFront, 5000));
    EXPECT_TRUE(messages.shown.empty());
    XCloseDisplay(other);
}

} // namespace
