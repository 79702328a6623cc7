/*
 * Runs the UI thread's message loop on top of WindowSystem. Each message taken from the queue is
 * either WM_QUIT, which is recorded, or is offered to the pre-translate step and otherwise
 * translated and dispatched. When the queue runs dry, the idle steps run and the backend waits for
 * events, bounded by the next timer. run, runUntilIdle and runUntil all share this dispatch path
 * and the sticky quit flag.
 */
#include "platform/window/MessageLoop.h"

#include <algorithm>
#include <limits>

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

namespace {
// A loop that never goes idle is a fault of a message handler (each
// message posting another); returning lets a caller notice instead of
// hanging.
constexpr int runaway = 1000000;
} // namespace

// WM_QUIT reaches neither the pre-translate step nor any window; its wParam becomes the exit code.
bool MessageLoop::dispatch(const WindowMessage& message)
{
    if (message.message == WM_QUIT) {
        quit_ = true;
        exitCode_ = static_cast<int>(message.wParam);
        return false;
    }
    if (preTranslate_ && preTranslate_(windows_, message))
        return true;
    // Translation comes first, so any characters it queues for a key are in place before the key's
    // own handler runs.
    windows_.translateMessage(message);
    windows_.dispatchMessage(message);
    return true;
}

void MessageLoop::wait(std::int64_t limitMs)
{
    std::int64_t timeout = limitMs;
    if (const std::optional<std::uint64_t> next = windows_.untilNextTimer()) {
        // The backend takes an int, so a timer far away is capped at the largest int.
        const auto due = static_cast<std::int64_t>(std::min<std::uint64_t>(*next, std::numeric_limits<int>::max()));
        // With no limit (-1) and a timer due in 30 ms, the wait is 30. With a limit of 100 it is
        // still 30; with a limit of 10 it is 10.
        timeout = timeout < 0 ? due : std::min(timeout, due);
    }
    windows_.backend().waitForEvents(static_cast<int>(std::min<std::int64_t>(timeout, std::numeric_limits<int>::max())));
}

int MessageLoop::addIdleStep(std::function<void()> step)
{
    // Ids count up from 1 and are never reused.
    idleSteps_.emplace_back(nextIdleStep_, std::move(step));
    return nextIdleStep_++;
}

void MessageLoop::removeIdleStep(int id)
{
    // An id that is unknown, or already removed, changes nothing.
    std::erase_if(idleSteps_, [id](const auto& entry) { return entry.first == id; });
}

void MessageLoop::runIdleSteps()
{
    // A step that shows a modal box would run the loop again; it then skips
    // the steps instead of recursing into them.
    if (inIdleSteps_ || idleSteps_.empty())
        return;
    inIdleSteps_ = true;
    // Iterates over a copy so steps can add or remove steps safely. A step removed during this
    // pass still runs in it.
    const auto steps = idleSteps_;
    for (const auto& entry : steps)
        entry.second();
    inIdleSteps_ = false;
}

int MessageLoop::run()
{
    while (!quit_) {
        WindowMessage message;
        if (windows_.peekMessage(message, true)) {
            dispatch(message);
        } else {
            runIdleSteps();
            wait(-1);
        }
    }
    return exitCode_;
}

int MessageLoop::runUntilIdle()
{
    int dispatched = 0;
    WindowMessage message;
    // dispatch returns false for WM_QUIT, so the quit message is not counted.
    while (dispatched < runaway && !quit_ && windows_.peekMessage(message, true))
        if (dispatch(message))
            ++dispatched;
    // Idle steps are skipped after WM_QUIT, and when the runaway cap was hit.
    if (!quit_ && dispatched < runaway)
        runIdleSteps();
    return dispatched;
}

bool MessageLoop::runUntil(const std::function<bool()>& done, std::uint64_t timeoutMs)
{
    const std::uint64_t deadline = windows_.tickCount() + timeoutMs;
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        const std::uint64_t now = windows_.tickCount();
        if (quit_ || now >= deadline)
            return false;
        // The wait never exceeds the time left, and returns early on input or a due timer.
        wait(static_cast<std::int64_t>(deadline - now));
    }
}

} // namespace pelmo::platform
