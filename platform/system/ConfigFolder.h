#pragma once

#include <string>

namespace pelmo::platform {

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when it is
// unset or not an absolute path; empty when neither is known. Without a
// trailing '/'.
std::string userConfigFolder();

} // namespace pelmo::platform
