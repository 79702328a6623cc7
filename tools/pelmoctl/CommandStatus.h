#pragma once

namespace pelmo::tools {

// What a command returns when its arguments are wrong: the caller shows the
// command's usage text and exits 2.
inline constexpr int kShowUsage = -1;

} // namespace pelmo::tools
