/*
 * Converts between the program's pointer speed 1..20 and libinput's acceleration -1..1, and
 * between wheel lines and a scroll factor relative to three lines. Every input is clamped, so
 * values outside the range map to the nearest end and non-finite ones to a fixed default.
 */
#include "platform/session/PointerScales.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pelmo::platform {

namespace {

constexpr std::uint32_t kUsualLines = 3;

} // namespace

double PointerScales::accelerationFromSpeed(std::uint32_t speed)
{
    // Speed 10 is neutral: 1 gives -0.9, 20 gives 1.0, and 0 is first clamped to 1.
    const auto clamped = static_cast<double>(std::clamp<std::uint32_t>(speed, 1, 20));
    return (clamped - 10.0) / 10.0;
}

std::uint32_t PointerScales::speedFromAcceleration(double acceleration)
{
    if (!std::isfinite(acceleration))
        return 10;
    // Rounds the inverse: 0.34 gives round(13.4) = 13, while -1 gives 0, which the clamp below
    // lifts to 1.
    const double speed = std::round(std::clamp(acceleration, -1.0, 1.0) * 10.0 + 10.0);
    return std::clamp<std::uint32_t>(static_cast<std::uint32_t>(speed), 1, 20);
}

double PointerScales::scrollFactorFromLines(std::uint32_t lines)
{
    // For example, 6 lines give a factor of 2.0.
    return static_cast<double>(std::clamp<std::uint32_t>(lines, 1, 100)) / kUsualLines;
}

std::uint32_t PointerScales::linesFromScrollFactor(double factor)
{
    // Zero, negative and non-finite factors give the usual three lines.
    if (!std::isfinite(factor) || factor <= 0)
        return kUsualLines;
    return static_cast<std::uint32_t>(std::clamp(std::round(factor * kUsualLines), 1.0, 100.0));
}

std::string PointerScales::decimal(double value)
{
    char text[32];
    // The shortest text that reads back as the same double, e.g. -0.5 as "-0.5"; "0" if it does
    // not fit.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string("0");
}

} // namespace pelmo::platform
