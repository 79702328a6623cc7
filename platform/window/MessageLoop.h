#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace pelmo::platform {

class WindowSystem;

// The one message loop of a window system: it takes each message from the
// queue, offers it to the pre-translate step (the UI framework's shortcut
// and filter handling), and otherwise translates and dispatches it. It
// remembers WM_QUIT: once that has arrived, every run returns at once.
// Owned by its WindowSystem and used on the UI thread only.
class MessageLoop {
public:
    // True when the step consumed the message.
    using PreTranslate = std::function<bool(WindowSystem&, const WindowMessage&)>;

    explicit MessageLoop(WindowSystem& windows) : windows_(windows) {}
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    void setPreTranslate(PreTranslate step) { preTranslate_ = std::move(step); }
    [[nodiscard]] bool hasPreTranslate() const { return static_cast<bool>(preTranslate_); }

    // Work that runs each time the queue has run dry, before the loop waits,
    // so that it sees the outcome of every message handled so far (the
    // automation dump). It must stay cheap and must not run the loop itself.
    // Returns an id for removeIdleStep.
    int addIdleStep(std::function<void()> step);
    void removeIdleStep(int id);

    // Dispatches messages, waiting for more, until WM_QUIT; its exit code.
    int run();
    // Dispatches every message that is waiting now and returns how many;
    // never waits.
    int runUntilIdle();
    // Dispatches messages and waits for more until `done` holds or
    // `timeoutMs` of the display's clock have passed. True when `done` held.
    bool runUntil(const std::function<bool()>& done, std::uint64_t timeoutMs);

    [[nodiscard]] bool quitReceived() const { return quit_; }
    int exitCode() const { return exitCode_; }

private:
    // False when the message was WM_QUIT.
    bool dispatch(const WindowMessage& message);
    // Waits for input, a wake-up or the next timer, at most `limitMs`
    // (negative: no limit).
    void wait(std::int64_t limitMs);
    void runIdleSteps();

    WindowSystem& windows_;
    PreTranslate preTranslate_;
    bool quit_ = false;
    int exitCode_ = 0;
    std::vector<std::pair<int, std::function<void()>>> idleSteps_;
    int nextIdleStep_ = 1;
    bool inIdleSteps_ = false;
};

} // namespace pelmo::platform
