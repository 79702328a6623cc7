#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dialogs/MessageBox.h"

namespace pelmo::platform {
class InstallLayout;
}

namespace pelmo::app {

struct ConnectReport;
struct LinkResult;

// What the user reads after a connect, at start or when the mouse comes back,
// that did not simply take the data folder's settings or the mouse's: a
// settings file that was damaged and set aside, a mouse that could not be
// read (the window then keeps what it showed, and Apply warns first), or edits
// that were kept over an unplug and are not applied yet. None when there is
// nothing to tell.
struct ConnectNotice {
    std::string text;
    platform::MessageIcon icon = platform::MessageIcon::Warning;
};
[[nodiscard]] std::optional<ConnectNotice> connectNotice(const ConnectReport& report);

// What the user reads, in the window's language, when the mouse is there but
// the system does not let this user open it: with the udev rule in place,
// that only a login at the machine's own seat may; without it, where to
// install the rule from and to, and the two udevadm commands. None for any
// other failed open, which the not-detected popup explains.
[[nodiscard]] std::optional<ConnectNotice> accessNotice(const LinkResult& opened, std::uint8_t languageIndex,
                                                        const platform::InstallLayout& layout, bool ruleInstalled);

// What the user reads before the confirmation of an apply whose settings were
// never read from this mouse.
std::string unconfirmedApplyNotice();

} // namespace pelmo::app
