/*
 * Tests the message loop of a headless screen: watched file descriptors, timers on a virtual
 * clock, quit messages, posts from another thread and the pre-translate hook. Each test builds a
 * HeadlessScreen and drives its loop with run, runUntil or runUntilIdle. The eventfd Signal and
 * the timer-counting window class give the loop something to deliver and a way to observe that it
 * did.
 */
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/ui/WindowTestSupport.h"

using namespace pelmo;
using namespace pelmo::platform;
using pelmo::test::HeadlessScreen;

namespace {

// An eventfd another thread signals, closed with the test.
struct Signal {
    // Non-blocking, so a read with nothing pending returns at once instead of waiting.
    Signal() : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Signal() { ::close(fd); }
    void raise() const
    {
        const std::uint64_t one = 1;
        // Writing adds one to the eventfd counter, making the descriptor readable.
        [[maybe_unused]] ssize_t written = ::write(fd, &one, sizeof one);
    }
    void drain() const
    {
        std::uint64_t count = 0;
        // Reading resets the counter to zero, so the descriptor stops being readable and the watch
        // does not fire again.
        [[maybe_unused]] ssize_t got = ::read(fd, &count, sizeof count);
    }
    int fd;
};

// Counts each WM_TIMER in the window's "ticks" property and passes every other message to the
// default procedure.
LResult countTimers(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_TIMER) {
        windows.setProperty(window, "ticks", windows.property(window, "ticks") + 1);
        return 0;
    }
    return windows.defWindowProc(window, message, wParam, lParam);
}

WindowHandle tickingWindow(WindowSystem& windows, unsigned periodMs)
{
    windows.registerClass(WindowClass{"Ticking", 0, &countTimers, CursorShape::Arrow});
    CreateStruct params;
    params.className = "Ticking";
    params.style = WS_POPUP;
    const WindowHandle window = windows.createWindow(params);
    // Starts timer id 1 firing every periodMs milliseconds.
    windows.setTimer(window, 1, periodMs);
    return window;
}

} // namespace

TEST(MessageLoop, AWatchedDescriptorWakesTheLoopAndItsCallbackRunsOnTheLoopsThread)
{
    HeadlessScreen screen;
    // The wake-up comes from a real thread's sleep, so this test needs the real clock instead of
    // the virtual one.
    screen.display->useRealClock();
    Signal signal;
    std::thread::id ranOn;
    bool woken = false;
    screen.display->watchFd(signal.fd, [&] {
        signal.drain();
        ranOn = std::this_thread::get_id();
        woken = true;
    });
    // The sleep lets the loop start waiting before the signal arrives.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        signal.raise();
    });
    EXPECT_TRUE(screen.windows->loop().runUntil([&] { return woken; }, 5000));
    other.join();
    // The callback ran on the thread that called runUntil, not on the one that raised the signal.
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Once unwatched, the descriptor no longer reaches the loop.
    woken = false;
    screen.display->unwatchFd(signal.fd);
    signal.raise();
    // Within 50 ms the predicate never turns true, so runUntil returns false.
    EXPECT_FALSE(screen.windows->loop().runUntil([&] { return woken; }, 50));
}

TEST(MessageLoop, RunUntilDeliversTimersUntilItsDeadlineOnTheVirtualClock)
{
    HeadlessScreen screen;
    const WindowHandle window = tickingWindow(*screen.windows, 100);
    const std::uint64_t start = screen.windows->tickCount();
    // On the virtual clock a 1050 ms deadline with a 100 ms period yields ticks at 100, 200 and so
    // on up to 1000: ten of them.
    EXPECT_FALSE(screen.windows->loop().runUntil([] { return false; }, 1050));
    EXPECT_EQ(screen.windows->property(window, "ticks"), 10);
    // The virtual clock has advanced at least as far as the deadline.
    EXPECT_GE(screen.windows->tickCount() - start, 1050u);
}

TEST(MessageLoop, QuitEndsTheRunWithItsCodeAndLaterRunsReturnAtOnce)
{
    HeadlessScreen screen;
    // The quit is posted before any run, so run returns its code 7.
    screen.windows->postQuitMessage(7);
    EXPECT_EQ(screen.windows->loop().run(), 7);
    EXPECT_TRUE(screen.display->quitReceived());
    // After a quit, run returns the same code again at once and runUntil returns false instead of
    // waiting out its deadline.
    EXPECT_EQ(screen.windows->loop().run(), 7);
    EXPECT_FALSE(screen.windows->loop().runUntil([] { return false; }, 1000));
}

TEST(MessageLoop, APostFromAnotherThreadEndsABlockingRun)
{
    HeadlessScreen screen;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        screen.windows->postQuitMessage(3);
    });
    EXPECT_EQ(screen.windows->loop().run(), 3);
    other.join();
}

TEST(MessageLoop, ThePreTranslateStepMayConsumeAMessage)
{
    HeadlessScreen screen;
    // The period is so long that the real timer never fires during the test; only the posted
    // WM_TIMER arrives.
    const WindowHandle window = tickingWindow(*screen.windows, 1000000);
    int offered = 0;
    screen.windows->loop().setPreTranslate([&](WindowSystem&, const WindowMessage& message) {
        ++offered;
        // Returning true consumes the message, so WM_TIMER is swallowed while WM_APP goes on to
        // the window.
        return message.message == WM_TIMER;
    });
    screen.windows->postMessage(window, WM_TIMER, 1, 0);
    screen.windows->postMessage(window, WM_APP, 0, 0);
    screen.display->runUntilIdle();
    EXPECT_EQ(offered, 2);
    // Zero ticks shows the consumed timer never reached the window procedure.
    EXPECT_EQ(screen.windows->property(window, "ticks"), 0);
}
