/*
 * Renames a damaged file beside itself under a name stamped with the local time. It tries the
 * plain stamped name first, then the suffixes "-2" up to "-100", until one is free.
 */
#include "app/settings/DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pelmo::app {

[[nodiscard]] std::optional<std::string> setAsideDamagedFile(const std::string& path, std::string& error, std::time_t now)
{
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    const std::string base = path + ".damaged-" + stamp;
    // Attempt 1 uses the base name and attempt 2 uses base + "-2", so at most 100 names are tried.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // RENAME_NOREPLACE: an earlier damaged copy is never overwritten.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        // A file system without RENAME_NOREPLACE: the name is looked at first.
        if (errno == EINVAL && access(target.c_str(), F_OK) != 0 && errno == ENOENT) {
            if (std::rename(path.c_str(), target.c_str()) == 0)
                return target;
        }
        // Only a name that is already taken moves on to the next suffix; any other failure is
        // reported at once with the system's reason.
        if (errno != EEXIST) {
            error = "cannot rename " + path + " to " + target + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "cannot rename " + path + ": too many damaged copies beside it";
    return std::nullopt;
}

} // namespace pelmo::app
