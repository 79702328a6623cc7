#pragma once

#include <optional>
#include <string>

#include "platform/dialogs/MessageBox.h"

namespace pelmo::app {

struct ConnectReport;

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

// What the user reads before the confirmation of an apply whose settings were
// never read from this mouse.
std::string unconfirmedApplyNotice();

} // namespace pelmo::app
