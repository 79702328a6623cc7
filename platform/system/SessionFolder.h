#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace pelmo::platform {

// The folder where the program keeps what belongs to one user's login
// session and ends with it (the single-instance lock, the session's pointer
// settings): $XDG_RUNTIME_DIR/pelmo, or pelmo-<uid> in the temporary folder
// where no runtime folder is set. Either way the folder is private (mode
// 0700) and must belong to the user: a shared temporary folder lets anyone
// make the folder first, so one made by someone else is refused rather than
// used.
class SessionFolder {
public:
    // This user's folder, not yet made or checked.
    static std::string path();
    // Makes `folder` with mode 0700 unless it exists, and checks that it is
    // a real folder (not a link) owned by `owner`; a folder of the owner's
    // that others may enter is closed to them. Returns the problem in words,
    // empty when the folder can be used.
    static std::string prepare(const std::string& folder, uid_t owner);
    // This user's folder, made and checked; none with `error` set when it
    // cannot be used.
    [[nodiscard]] static std::optional<std::string> open(std::string* error = nullptr);
};

} // namespace pelmo::platform
