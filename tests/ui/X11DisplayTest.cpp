/*
 * Checks on an Xvfb server that a window with a round-corner outline shows its colours inside the
 * outline and not in the cut corner. It also checks that a pointer click made at the button's
 * position is logged as that button's click. Last, it checks that an eventfd watched by the
 * display wakes the event loop when another thread writes to it.
 */
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>

#include <chrono>
#include <functional>

#include "platform/x11/X11Display.h"
#include "tests/support/XvfbTest.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/painter/WindowShape.h"

using namespace pelmo;
using namespace pelmo::platform;
using namespace pelmo::ui;
using pelmo::test::TestButton;
using pelmo::test::TestWindow;

namespace {

using X11DisplayOnXvfb = test::XvfbTest<>;

constexpr std::uint32_t windowColour = 0xFF3060A0;
constexpr std::uint32_t buttonColour = 0xFFC04040;

} // namespace

TEST_F(X11DisplayOnXvfb, ShapedWindowAppearsAndASyntheticClickReachesItsButton)
{
    std::unique_ptr<WindowSystem> windows = connect();
    ASSERT_TRUE(windows);
    // The cast relies on connect() having built the window system on an X11Display.
    auto& x11 = static_cast<X11Display&>(windows->backend());
    // Without the shape extension the outline checks below would have nothing to test.
    ASSERT_TRUE(x11.hasShape());

    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(windowColour);
    auto* button = new TestButton("ok_btn");
    button->SetFixedHeight(40);
    button->SetPadding(Rect{20, 20, 20, 0});
    button->SetBkColor(buttonColour);
    root->Add(button);
    // This filler takes the remaining height, so (200, 250) shows the root's background rather
    // than the button.
    root->Add(new CControlUI);
    {
        TestWindow window(*windows, Rect{100, 100, 300, 300}, root);
        // (101, 101) lies in the 60 x 60 cut corner of this 200 x 200 outline.
        windows->setWindowRegion(window.GetHWND(), WindowShape::roundCornerRegion(200, 200, 60, 60), true);
        // The window is mapped, painted and shaped: its colour shows inside
        // the outline and not in the cut corner.
        Surface shot;
        ASSERT_TRUE(test::runUntil(*windows, [&] {
            // Syncing before each grab makes the screenshot include every request already sent.
            x11.sync();
            shot = x11.grabScreen();
            return shot.pixel(200, 250) == windowColour && shot.pixel(140, 130) == buttonColour;
        }));
        EXPECT_NE(shot.pixel(101, 101), windowColour);

        ASSERT_TRUE(input->motion(200, 140));
        ASSERT_TRUE(input->button(1, true));
        ASSERT_TRUE(input->button(1, false));
        EXPECT_TRUE(test::runUntil(*windows, [&] { return window.logged("click:ok_btn"); }));
        EXPECT_TRUE(button->received(UIEventType::ButtonDown));
    }

    // A descriptor signalled from another thread wakes the loop waiting on
    // the server connection.
    const int signal = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    bool woken = false;
    x11.watchFd(signal, [&] {
        std::uint64_t count = 0;
        // Reading resets the eventfd counter, so the descriptor stops being readable and the
        // callback runs once.
        [[maybe_unused]] ssize_t got = ::read(signal, &count, sizeof count);
        woken = true;
    });
    std::thread other([signal] {
        // The delay lets the loop be blocked waiting before the write arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(signal, &one, sizeof one);
    });
    EXPECT_TRUE(windows->loop().runUntil([&] { return woken; }, 5000));
    other.join();
    // The descriptor is unwatched before it is closed, so the loop never polls a closed
    // descriptor.
    x11.unwatchFd(signal);
    ::close(signal);
}
