/*
 * Finds and readies the folder for one user's session files. path() picks its location from the
 * environment, prepare() creates and checks it for a given owner, and open() runs the two in turn
 * for the calling user and turns a problem into an error string. Nothing is cached, so each call
 * looks again.
 */
#include "platform/system/SessionFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmo::platform {

std::string SessionFolder::path()
{
    // A relative runtime folder is ignored, as the base-directory rules ask.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::string(runtime) + "/pelmo";
    // The non-throwing overload reports failure through the error code; a failure or an empty
    // answer falls back to /tmp.
    std::error_code failure;
    std::string temporary = std::filesystem::temp_directory_path(failure).string();
    if (failure || temporary.empty())
        temporary = "/tmp";
    if (temporary.back() != '/')
        temporary.push_back('/');
    // For uid 1000 and a temporary folder of /tmp this gives /tmp/pelmo-1000.
    return temporary + "pelmo-" + std::to_string(::getuid());
}

std::string SessionFolder::prepare(const std::string& folder, uid_t owner)
{
    // EEXIST is accepted because the checks below decide whether an existing entry can be used;
    // mkdir's mode is also narrowed by the umask.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create " + folder + ": " + std::strerror(errno);
    // lstat, not stat, so a symbolic link at the path is seen as a link and refused by the S_ISDIR
    // test instead of being followed.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return "cannot look at " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder; remove it so that the session's files can be kept there";
    if (info.st_uid != owner)
        return folder + " belongs to user " + std::to_string(info.st_uid) +
               ", not to this user; the session's files are not kept there. Remove it, or set XDG_RUNTIME_DIR";
    // Any group or other bit leads to a chmod to exactly 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return "cannot close " + folder + " to other users: " + std::strerror(errno);
    return {};
}

std::optional<std::string> SessionFolder::open(std::string* error)
{
    std::string folder = path();
    std::string problem = prepare(folder, ::getuid());
    if (!problem.empty()) {
        if (error)
            *error = std::move(problem);
        return std::nullopt;
    }
    return folder;
}

} // namespace pelmo::platform
