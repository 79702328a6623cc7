#pragma once

#include <optional>
#include <string>

namespace pelmo::app {

struct SettingsStore;

// What the user reads before an apply that would send macros shortened
// (more than 128 events in one macro) or a profile whose macros together
// exceed the 164 events the mouse holds for one profile: which macro of
// which profile, and how many of its events the mouse keeps. None when
// every macro reaches the mouse whole.
[[nodiscard]] std::optional<std::string> macroCutNotice(const SettingsStore& store);

} // namespace pelmo::app
