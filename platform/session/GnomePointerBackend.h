#pragma once

#include "platform/session/DesktopPointerBackend.h"

namespace pelmo::platform {

// GNOME's own settings for mice, which GNOME Shell (or gnome-settings-daemon
// on X11) applies to the pointer itself: the keys "speed" (libinput's -1..1)
// and "double-click" (milliseconds) of org.gnome.desktop.peripherals.mouse,
// through GSettings. They are kept for every mouse and beyond the session;
// GNOME has no wheel line count.
class GnomePointerBackend final : public DesktopPointerBackend {
public:
    [[nodiscard]] std::optional<std::string> whyNot(PointerSetting setting) const override;
    void read(PointerValues& values) override;
    [[nodiscard]] bool write(const PointerValues& values, std::string& error) override;

    static constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";
};

} // namespace pelmo::platform
