#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/DisplayBackend.h"
#include "platform/window/FdWatchSet.h"
#include "platform/window/InputRouter.h"

namespace pelmo::platform {

// A display that exists only in memory: a 1920 x 1080 screen (all of it work
// area), windows kept as the layer's own surfaces, a virtual clock that
// moves only when told to, and input injected at screen coordinates. Every
// run is deterministic. Besides being a backend it is the tests' handle on
// the screen: inject input, let time pass, run the loop until it is idle,
// and take a picture of the screen. A program that runs headless, or a test
// that waits for another thread, switches it to the real clock.
class HeadlessDisplay final : public DisplayBackend {
public:
    HeadlessDisplay();
    ~HeadlessDisplay() override;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    static constexpr int screenWidth = 1920;
    static constexpr int screenHeight = 1080;

    struct Presented {
        WindowHandle window = NoWindow;
        Rect area;
    };

    // DisplayBackend.
    void attach(WindowSystem& system) override { system_ = &system; }
    Rect screenRect() const override { return Rect{0, 0, screenWidth, screenHeight}; }
    Rect workArea() const override { return screenRect(); }
    std::uint64_t nowMs() const override;
    void createNative(WindowHandle, const NativeWindowInfo&) override {}
    void destroyNative(WindowHandle window) override { windowCursors_.erase(window); }
    void showNative(WindowHandle, bool, bool) override {}
    void moveNative(WindowHandle, const Rect&) override {}
    void restackNative(const std::vector<WindowHandle>&) override {}
    void setTitleNative(WindowHandle, const std::string&) override {}
    void setShapeNative(WindowHandle, const Region*) override {}
    void present(WindowHandle window, const Surface& frame, const Rect& area) override;
    void setCursorNative(WindowHandle window, CursorShape shape) override
    {
        cursor_ = shape;
        windowCursors_[window] = shape;
    }
    void focusNative(WindowHandle) override {}
    void captureNative(WindowHandle) override {}
    // The clipboard lives in memory, for this display only.
    std::string clipboardText() override { return clipboard_; }
    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    void pumpEvents() override { watches_.dispatchPending(); }
    // On the virtual clock, a limit makes time jump ahead by it; without one
    // the call waits for a post from another thread or a watched
    // descriptor. On the real clock it waits as a real display would.
    void waitForEvents(int timeoutMs) override;
    void wakeUp() override;
    void watchFd(int fd, std::function<void()> callback) override { watches_.watch(fd, std::move(callback)); }
    void unwatchFd(int fd) override { watches_.unwatch(fd); }

    // From now on time is the real monotonic clock, continuing from the
    // virtual time reached.
    void useRealClock();
    [[nodiscard]] bool realClock() const { return realClock_; }

    // Injected input. Each call runs the loop until idle afterwards, as a
    // user would wait for the window to react.
    void mouseMove(int x, int y);
    void mouseDown(MouseButton button = MouseButton::Left);
    void mouseUp(MouseButton button = MouseButton::Left);
    void click(int x, int y, MouseButton button = MouseButton::Left);
    void wheel(int notches);
    // `character` 0 means the character the key makes on a US keyboard
    // with the current Shift state.
    void keyDown(unsigned virtualKey, char32_t character = 0);
    void keyUp(unsigned virtualKey);
    void pressKey(unsigned virtualKey);
    // Each character of the text as WM_CHAR to the focus window.
    void typeText(std::string_view utf8);

    // Dispatches everything there is to do at the current time through the
    // window system's loop: posted messages, paints, due timers. Stops at
    // WM_QUIT. Returns the number of messages dispatched.
    int runUntilIdle();
    // Lets virtual time pass, delivering each timer and hover at its time.
    void advanceTime(std::uint64_t milliseconds);
    [[nodiscard]] bool quitReceived() const;
    int exitCode() const;

    // The cursor last set on any window, and the one a window shows while
    // the pointer is over it (the arrow until it is set).
    CursorShape cursor() const { return cursor_; }
    CursorShape cursorOf(WindowHandle window) const
    {
        const auto found = windowCursors_.find(window);
        return found == windowCursors_.end() ? CursorShape::Arrow : found->second;
    }
    // The latest presented areas since the last clear, oldest first, in
    // window coordinates. A program that runs headless presents for as long
    // as it runs, so only the last kKeptPresented are kept; presentedCount()
    // counts every one since the last clear.
    static constexpr std::size_t kKeptPresented = 256;
    const std::deque<Presented>& presented() const { return presented_; }
    std::uint64_t presentedCount() const { return presentedCount_; }
    void clearPresented()
    {
        presented_.clear();
        presentedCount_ = 0;
    }
    Surface screenshot() const;
    [[nodiscard]] bool writeScreenshot(const std::string& path, std::string* error = nullptr) const;

    // The character a key makes on a US keyboard, or 0.
    static char32_t usCharacter(unsigned virtualKey, bool shift);

private:
    // Waits in poll() on the wake descriptor and the watched ones.
    void pollFor(int timeoutMs);

    WindowSystem* system_ = nullptr;
    std::atomic<std::uint64_t> now_{0};
    bool realClock_ = false;
    std::chrono::steady_clock::time_point realStart_;
    int wakeFd_ = -1;
    FdWatchSet watches_;
    CursorShape cursor_ = CursorShape::Arrow;
    std::map<WindowHandle, CursorShape> windowCursors_;
    std::deque<Presented> presented_;
    std::uint64_t presentedCount_ = 0;
    std::string clipboard_;
};

} // namespace pelmo::platform
