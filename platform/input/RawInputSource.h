#pragma once

#include <chrono>
#include <functional>

#include "platform/input/RawInputPacket.h"
#include "platform/window/WindowTypes.h"

namespace pelmo::platform {

// Where the macro recorder's presses and releases come from. A source
// delivers packets on the UI thread from `start` until `stop`; outside that
// time it listens to nothing.
class RawInputSource {
public:
    using Handler = std::function<void(const RawInputPacket&)>;

    virtual ~RawInputSource() = default;

    virtual void start(Handler handler) { handler_ = std::move(handler); }
    virtual void stop() { handler_ = nullptr; }
    [[nodiscard]] bool listening() const { return static_cast<bool>(handler_); }

    // True when input is seen whichever window has the focus; false when only
    // the program's own window's input is.
    [[nodiscard]] virtual bool seesOtherWindows() const = 0;

    // A message of the program's main window, at `time` of the monotonic
    // clock. Only the window source uses it.
    virtual void windowMessage(unsigned message, WParam wParam, LParam lParam, std::chrono::nanoseconds time)
    {
        (void)message, (void)wParam, (void)lParam, (void)time;
    }

protected:
    void deliver(const RawInputPacket& packet) const
    {
        if (handler_)
            handler_(packet);
    }

private:
    Handler handler_;
};

// The fallback where raw input cannot be had (no XInput2 2.1, or a display
// that hides other clients' input), and the source on the headless display:
// the main window's own key and button messages, so recording works while
// the program's window has the focus.
class WindowRawInput final : public RawInputSource {
public:
    [[nodiscard]] bool seesOtherWindows() const override { return false; }
    void windowMessage(unsigned message, WParam wParam, LParam lParam, std::chrono::nanoseconds time) override;
};

// The key table's code for a virtual key as the window layer and the X11 key
// map report it: the left- and right-hand Shift, Ctrl and Alt keys become
// the one key of each that the table has.
std::uint32_t recorderVirtualKey(unsigned virtualKey);

} // namespace pelmo::platform
