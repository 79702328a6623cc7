#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/session/PointerSettings.h"

namespace pelmo::platform {

// The mouse whose pointer settings the backends set, as USB ids; desktops
// that keep settings per device find it by them.
inline constexpr std::uint16_t kPointerMouseVendorId = 0x251F;
inline constexpr std::uint16_t kPointerMouseProductId = 0x1002;

// One place a desktop takes pointer settings from: the X server, GNOME's
// settings, KWin, Plasma's configuration, sway's IPC. A session combines
// the backends its desktop honours (SessionPointerSettings).
class DesktopPointerBackend {
public:
    virtual ~DesktopPointerBackend() = default;

    // Why this backend does not set `setting`; none when it does.
    [[nodiscard]] virtual std::optional<std::string> whyNot(PointerSetting setting) const = 0;

    // Overwrites in `values` the settings this backend takes with what the
    // desktop holds now; a value it cannot read stays as it was.
    virtual void read(PointerValues& values) = 0;

    // Gives the desktop the settings this backend takes. False when the
    // desktop could not be reached or refused; `error` then says why.
    [[nodiscard]] virtual bool write(const PointerValues& values, std::string& error) = 0;
};

} // namespace pelmo::platform
