#pragma once

#include <string>
#include <string_view>

namespace pelmo::platform {

// The executable `name` in a folder of PATH, as a full path; empty when no
// folder holds one. Relative entries (the current folder among them) are
// skipped: the program never runs a helper from wherever it was started.
std::string findOnPath(std::string_view name);

} // namespace pelmo::platform
