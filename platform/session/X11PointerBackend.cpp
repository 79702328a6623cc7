/*
 * Passes only the pointer speed to the X server through X11PointerControl. The other two settings
 * are reported as untaken.
 */
#include "platform/session/X11PointerBackend.h"

namespace pelmo::platform {

// display_ is declared before control_, so it copies `display` before control_ moves from it.
X11PointerBackend::X11PointerBackend(std::string display, std::uint16_t vendor, std::uint16_t product)
    : display_(display)
    , control_(std::move(display), vendor, product)
{
}

std::optional<std::string> X11PointerBackend::whyNot(PointerSetting setting) const
{
    if (setting == PointerSetting::PointerSpeed)
        return std::nullopt;
    return "an X11 session has no shared " + pointerSettingName(setting) + " that programs follow";
}

void X11PointerBackend::read(PointerValues& values)
{
    // A speed that cannot be read leaves the caller's value as it was.
    if (auto speed = control_.readSpeed())
        values.pointerSpeed = *speed;
}

bool X11PointerBackend::write(const PointerValues& values, std::string& error)
{
    if (control_.writeSpeed(values.pointerSpeed))
        return true;
    error = "cannot reach the X display " + display_ + " to set the pointer speed";
    return false;
}

} // namespace pelmo::platform
