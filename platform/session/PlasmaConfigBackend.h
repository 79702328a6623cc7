#pragma once

#include "platform/session/DesktopPointerBackend.h"

namespace pelmo::platform {

// KDE Plasma's own configuration: the double-click time and the wheel lines
// in kdeglobals ([KDE] DoubleClickInterval, WheelScrollLines), which Qt and
// KDE programs follow once told through the KGlobalSettings change signal.
// On X11 the pointer speed also goes to kcminputrc ([Mouse]
// XLbInptPointerAcceleration), which Plasma applies at its next start; the
// running server takes it from the X11 backend. The files live in
// $XDG_CONFIG_HOME and last beyond the session.
class PlasmaConfigBackend final : public DesktopPointerBackend {
public:
    explicit PlasmaConfigBackend(bool wayland = true) : wayland_(wayland) {}

    [[nodiscard]] std::optional<std::string> whyNot(PointerSetting setting) const override;
    void read(PointerValues& values) override;
    [[nodiscard]] bool write(const PointerValues& values, std::string& error) override;

private:
    bool wayland_;
};

} // namespace pelmo::platform
