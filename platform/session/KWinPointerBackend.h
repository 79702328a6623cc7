#pragma once

#include <string>
#include <vector>

#include "platform/session/DesktopPointerBackend.h"

namespace pelmo::platform {

// KWin on Wayland keeps the pointer settings per input device and offers
// them on the session bus: org.kde.KWin's /org/kde/KWin/InputDevice lists
// the devices (devicesSysNames), and each /org/kde/KWin/InputDevice/<name>
// has the properties vendor, product, pointer and pointerAcceleration
// (libinput's -1..1), which KWin applies and keeps itself. Only the mouse's
// own devices are set.
class KWinPointerBackend final : public DesktopPointerBackend {
public:
    explicit KWinPointerBackend(std::uint16_t vendor = kPointerMouseVendorId,
                                std::uint16_t product = kPointerMouseProductId);

    [[nodiscard]] std::optional<std::string> whyNot(PointerSetting setting) const override;
    void read(PointerValues& values) override;
    [[nodiscard]] bool write(const PointerValues& values, std::string& error) override;

    static constexpr const char* kService = "org.kde.KWin";
    static constexpr const char* kManagerPath = "/org/kde/KWin/InputDevice";
    static constexpr const char* kManagerInterface = "org.kde.KWin.InputDeviceManager";
    static constexpr const char* kDeviceInterface = "org.kde.KWin.InputDevice";

private:
    // The object paths of the mouse's pointer devices; none (with `error`)
    // when KWin cannot be asked.
    std::optional<std::vector<std::string>> mouseDevices(std::string& error) const;

    std::uint16_t vendor_;
    std::uint16_t product_;
};

} // namespace pelmo::platform
