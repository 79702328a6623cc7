#pragma once

#include <string>

#include "SettingsJson.h"
#include "app/settings/SettingsStore.h"

namespace pelmo::tools {

// The settings as a reader in a terminal wants them: per profile whether it
// is enabled, its report rate, the DPI levels of each sensor mode, lift-off,
// angle snapping, the pointer levels and each button's function in words,
// then the macros with their events. `store` holds what a file of `kind`
// loaded (a profile file's record is profile 0).
std::string settingsSummary(const app::SettingsStore& store, SettingsKind kind);

} // namespace pelmo::tools
