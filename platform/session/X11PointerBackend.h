#pragma once

#include "platform/session/DesktopPointerBackend.h"
#include "platform/x11/X11PointerControl.h"

namespace pelmo::platform {

// The X server: the mouse's pointer speed (X11PointerControl), for as long as
// the server runs. X has no double-click time or wheel line count that other
// programs read.
class X11PointerBackend final : public DesktopPointerBackend {
public:
    explicit X11PointerBackend(std::string display, std::uint16_t vendor = kPointerMouseVendorId,
                               std::uint16_t product = kPointerMouseProductId);

    [[nodiscard]] std::optional<std::string> whyNot(PointerSetting setting) const override;
    void read(PointerValues& values) override;
    [[nodiscard]] bool write(const PointerValues& values, std::string& error) override;

private:
    std::string display_;
    X11PointerControl control_;
};

} // namespace pelmo::platform
