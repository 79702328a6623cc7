#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/SettingsStore.h"

namespace pelmo::tools {

// The KEY=VALUE edits of `pelmoctl set`, in the values users see on the
// program's pages: rate=1000, dpi.optical=400,800,1600,3200,
// dpi.laser=810x900,1620,3600,6030, lift-off=3, button4=key:A,
// button6=macro:2:play-while-pressed, button8=default, and so on (the help
// text lists them all). Values are checked against what the pages offer, not
// only against what the file could store.
//
// Applies `assignment` to profile `profile` (0..4) of `store`, or leaves the
// store as it is and returns the problem as "KEY: what is wrong", in the
// words import uses for a bad field.
[[nodiscard]] std::optional<std::string> applySetting(std::string_view assignment, app::SettingsStore& store, std::size_t profile);

} // namespace pelmo::tools
