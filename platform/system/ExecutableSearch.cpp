/*
 * Searches the absolute folders of PATH, in order, for a regular executable file with the given
 * name and returns the first full path found.
 */
#include "platform/system/ExecutableSearch.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmo::platform {

std::string findOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    // Without PATH, or when `name` is empty or contains '/', the search does not run.
    if (!path || name.empty() || name.find('/') != std::string_view::npos)
        return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // Empty entries (as from "::" or a leading ':') are skipped as well as relative ones.
        if (folder.empty() || folder.front() != '/')
            continue;
        std::string candidate = std::string(folder) + "/" + std::string(name);
        struct stat info {};
        // access checks execute permission for the real user and group IDs.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace pelmo::platform
