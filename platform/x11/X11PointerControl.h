#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelmo::platform {

// Sets the pointer speed of one mouse on an X display for as long as the
// server runs, on the 1-20 scale where 10 leaves motion as it is. The mouse's
// own pointer devices are found by their "Device Product ID" property (vendor,
// product); other pointing devices, a touchpad say, are left alone. A device
// the libinput driver runs takes its "libinput Accel Speed" property
// ((s - 10) / 10, within -1..1). Where none of the mouse's devices has that
// property (the older evdev driver, or the mouse not plugged in) the core
// pointer acceleration (s/10) is set as the only thing such servers follow.
// Each call opens its own connection.
class X11PointerControl {
public:
    X11PointerControl(std::string display, std::uint16_t vendor, std::uint16_t product)
        : display_(std::move(display))
        , vendor_(vendor)
        , product_(product)
    {
    }

    // False when the display cannot be reached.
    [[nodiscard]] bool writeSpeed(std::uint32_t speed) const;

    // The speed of the mouse's first libinput device; none when the display
    // cannot be reached or no device of the mouse has the property.
    [[nodiscard]] std::optional<std::uint32_t> readSpeed() const;

    // The libinput value for a speed, exposed for tests.
    static float libinputAccelSpeed(std::uint32_t speed);

private:
    std::string display_;
    std::uint16_t vendor_;
    std::uint16_t product_;
};

} // namespace pelmo::platform
