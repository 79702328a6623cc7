#pragma once

#include <chrono>
#include <cstdint>

namespace pelmo::platform {

enum class RawDevice : std::uint8_t { Keyboard, Mouse };

// The mouse buttons a raw-input source reports. A wheel step is one packet
// with `pressed` set: away from the user is WheelUp, towards the user
// WheelDown.
enum class RawMouseButton : std::uint8_t { Left, Middle, Right, WheelUp, WheelDown, Back, Forward };

// One press or release seen by a raw-input source, whichever window has the
// focus. Keys carry the key table's virtual-key code (0 for a key it has no
// code for; both Shift keys are the one Shift key 0x10). `time` is taken from
// a monotonic clock; only differences between packets of one source count.
struct RawInputPacket {
    RawDevice device = RawDevice::Keyboard;
    bool pressed = false;
    std::uint32_t virtualKey = 0;
    RawMouseButton button = RawMouseButton::Left;
    std::chrono::nanoseconds time{0};

    static RawInputPacket key(std::uint32_t virtualKey, bool pressed, std::chrono::nanoseconds time)
    {
        return {RawDevice::Keyboard, pressed, virtualKey, RawMouseButton::Left, time};
    }
    static RawInputPacket mouse(RawMouseButton button, bool pressed, std::chrono::nanoseconds time)
    {
        return {RawDevice::Mouse, pressed, 0, button, time};
    }
};

} // namespace pelmo::platform
