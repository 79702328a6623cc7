#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace pelmo::app {

// Moves a settings file of the data folder that failed its check out of the
// way, so that the program goes on without it and the user still has it:
// "AllProfile" becomes "AllProfile.damaged-20261213-031500" (a "-2", "-3"
// ... follows when that name is taken) in the same folder. Nothing is
// deleted or overwritten. Returns the new path, or nothing with the reason in
// `error` when the file could not be renamed.
[[nodiscard]] std::optional<std::string> setAsideDamagedFile(const std::string& path, std::string& error,
                                               std::time_t now = std::time(nullptr));

} // namespace pelmo::app
