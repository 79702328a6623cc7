#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/session/DesktopPointerBackend.h"

namespace pelmo::platform {

// sway, and compositors that speak its IPC: the commands "input <id>
// pointer_accel" (libinput's -1..1) and "input <id> scroll_factor" for each
// of the mouse's inputs, found by vendor and product in the compositor's
// input list. They last until the compositor ends. sway has no double-click
// time: that is each toolkit's own.
class SwayPointerBackend final : public DesktopPointerBackend {
public:
    explicit SwayPointerBackend(std::string socketPath, std::uint16_t vendor = kPointerMouseVendorId,
                                std::uint16_t product = kPointerMouseProductId);

    [[nodiscard]] std::optional<std::string> whyNot(PointerSetting setting) const override;
    void read(PointerValues& values) override;
    [[nodiscard]] bool write(const PointerValues& values, std::string& error) override;

    // The IPC message types used.
    static constexpr std::uint32_t kRunCommand = 0;
    static constexpr std::uint32_t kGetInputs = 100;

private:
    // One request and its reply's payload; none (with `error`) when the
    // compositor cannot be reached or answers out of turn.
    std::optional<std::string> exchange(std::uint32_t type, const std::string& payload, std::string& error) const;

    std::string socketPath_;
    std::uint16_t vendor_;
    std::uint16_t product_;
};

} // namespace pelmo::platform
