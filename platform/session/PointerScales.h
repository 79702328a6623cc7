#pragma once

#include <cstdint>
#include <string>

namespace pelmo::platform {

// The scales the desktops use for the pointer settings, and the way back.
// The pointer speed (1-20, 10 moves one to one) becomes libinput's
// acceleration (-1..1, 0 leaves motion as it is), which X11, GNOME, KWin and
// sway all use; the wheel lines become a scroll factor where the usual three
// lines are 1.
struct PointerScales {
    static double accelerationFromSpeed(std::uint32_t speed);
    static std::uint32_t speedFromAcceleration(double acceleration);
    static double scrollFactorFromLines(std::uint32_t lines);
    static std::uint32_t linesFromScrollFactor(double factor);
    // A value as the desktops' text formats write it: a dot for the decimal
    // point whatever the locale, and no more digits than it needs.
    static std::string decimal(double value);
};

} // namespace pelmo::platform
