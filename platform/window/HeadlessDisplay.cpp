/*
 * An in-memory display whose virtual clock moves only through waitForEvents and advanceTime, until
 * useRealClock switches it to the monotonic clock. Injected input goes to the window system's
 * input router, and each call then runs the loop until idle. Waiting polls an eventfd, which other
 * threads write to wake it, together with the watched descriptors.
 */
#include "platform/window/HeadlessDisplay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/graphics/PngWriter.h"
#include "platform/graphics/Utf8.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

// If eventfd fails, wakeFd_ stays negative and pollFor and wakeUp skip it.
HeadlessDisplay::HeadlessDisplay() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

HeadlessDisplay::~HeadlessDisplay()
{
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

std::uint64_t HeadlessDisplay::nowMs() const
{
    if (!realClock_)
        return now_.load();
    // The virtual time reached is kept as the base: 5000 ms at the switch plus 300 ms real time
    // gives 5300.
    const auto elapsed = std::chrono::steady_clock::now() - realStart_;
    return now_.load() + static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void HeadlessDisplay::useRealClock()
{
    if (realClock_)
        return;
    realStart_ = std::chrono::steady_clock::now();
    realClock_ = true;
}

void HeadlessDisplay::present(WindowHandle window, const Surface&, const Rect& area)
{
    // The history stays a ring of at most kKeptPresented entries, while presentedCount_ still
    // counts the dropped ones.
    if (presented_.size() == kKeptPresented)
        presented_.pop_front();
    presented_.push_back(Presented{window, area});
    ++presentedCount_;
}

void HeadlessDisplay::pollFor(int timeoutMs)
{
    std::vector<pollfd> fds;
    if (wakeFd_ >= 0)
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    watches_.appendTo(fds);
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return;
    std::uint64_t count = 0;
    // The non-blocking read drains the counter until it fails, so the next poll does not return at
    // once for an old wake.
    while (wakeFd_ >= 0 && ::read(wakeFd_, &count, sizeof count) > 0) {
    }
    watches_.dispatchReady(fds);
}

void HeadlessDisplay::waitForEvents(int timeoutMs)
{
    // A negative limit blocks even on the virtual clock, so only wakeUp or a watched descriptor
    // ends the wait.
    if (realClock_ || timeoutMs < 0) {
        pollFor(timeoutMs);
        return;
    }
    // The descriptors are checked without blocking, then time jumps by the whole limit.
    pollFor(0);
    now_ += static_cast<std::uint64_t>(timeoutMs);
}

void HeadlessDisplay::wakeUp()
{
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0)
        [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

int HeadlessDisplay::runUntilIdle() { return system_->loop().runUntilIdle(); }

bool HeadlessDisplay::quitReceived() const { return system_->loop().quitReceived(); }

int HeadlessDisplay::exitCode() const { return system_->loop().exitCode(); }

void HeadlessDisplay::advanceTime(std::uint64_t milliseconds)
{
    const std::uint64_t target = nowMs() + milliseconds;
    runUntilIdle();
    while (!quitReceived()) {
        const std::optional<std::uint64_t> next = system_->untilNextTimer();
        // Example: from 0 with advanceTime(100) and timers due in 30 and then 50, time steps to 30
        // and 80, and the next 50 would pass 100, so the loop stops.
        if (!next || nowMs() + *next > target)
            break;
        now_ += *next;
        runUntilIdle();
    }
    // The rest of the span passes after the last timer: 80 becomes 100.
    if (const std::uint64_t now = nowMs(); now < target)
        now_ += target - now;
    runUntilIdle();
}

void HeadlessDisplay::mouseMove(int x, int y)
{
    system_->input().pointerMoved(Point{x, y});
    runUntilIdle();
}

void HeadlessDisplay::mouseDown(MouseButton button)
{
    system_->input().buttonChanged(button, true);
    runUntilIdle();
}

void HeadlessDisplay::mouseUp(MouseButton button)
{
    system_->input().buttonChanged(button, false);
    runUntilIdle();
}

void HeadlessDisplay::click(int x, int y, MouseButton button)
{
    mouseMove(x, y);
    mouseDown(button);
    mouseUp(button);
}

void HeadlessDisplay::wheel(int notches)
{
    system_->input().wheelTurned(notches * WHEEL_DELTA);
    runUntilIdle();
}

void HeadlessDisplay::keyDown(unsigned virtualKey, char32_t character)
{
    if (character == 0)
        character = usCharacter(virtualKey, system_->keyState(VK_SHIFT) < 0);
    system_->input().keyChanged(virtualKey, true, false, character);
    runUntilIdle();
}

void HeadlessDisplay::keyUp(unsigned virtualKey)
{
    system_->input().keyChanged(virtualKey, false);
    runUntilIdle();
}

void HeadlessDisplay::pressKey(unsigned virtualKey)
{
    keyDown(virtualKey);
    keyUp(virtualKey);
}

void HeadlessDisplay::typeText(std::string_view utf8)
{
    WindowHandle target = system_->focus();
    if (target == NoWindow)
        target = system_->activeWindow();
    for (std::size_t offset = 0; offset < utf8.size();) {
        const char32_t character = Utf8::next(utf8, offset);
        // The characters are posted, not sent, and the runUntilIdle below delivers them.
        system_->postMessage(target, WM_CHAR, static_cast<WParam>(character), 1);
    }
    runUntilIdle();
}

char32_t HeadlessDisplay::usCharacter(unsigned virtualKey, bool shift)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return shift ? virtualKey : virtualKey + ('a' - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return shift ? U")!@#$%^&*("[virtualKey - '0'] : virtualKey;
    switch (virtualKey) {
    case VK_SPACE: return U' ';
    case VK_RETURN: return U'\r';
    case VK_TAB: return U'\t';
    case VK_BACK: return U'\b';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

Surface HeadlessDisplay::screenshot() const { return system_->composeScreen(); }

bool HeadlessDisplay::writeScreenshot(const std::string& path, std::string* error) const
{
    return PngWriter::write(screenshot(), path, error);
}

} // namespace pelmo::platform
