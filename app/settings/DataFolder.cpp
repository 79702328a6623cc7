#include "app/settings/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/system/InstallLayout.h"

namespace pelmo::app {

namespace {

std::string withTrailingSlash(std::string folder)
{
    if (folder.empty())
        return "./";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

DataFolder::Environment DataFolder::Environment::current()
{
    return {environmentValue("XDG_DATA_HOME"), environmentValue("HOME"),
            [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }};
}

DataFolder DataFolder::choose(const std::string& programFolder, const Environment& environment,
                              const std::string& homeOverride, Placement placement)
{
    if (!homeOverride.empty())
        return DataFolder(homeOverride);
    if (placement == Placement::InPlace && environment.isWritable && environment.isWritable(programFolder))
        return DataFolder(programFolder);
    // XDG base directories are absolute paths; a relative XDG_DATA_HOME is ignored.
    if (!environment.xdgDataHome.empty() && environment.xdgDataHome.front() == '/')
        return DataFolder(withTrailingSlash(environment.xdgDataHome) + "pelmo");
    if (!environment.home.empty())
        return DataFolder(withTrailingSlash(environment.home) + ".local/share/pelmo");
    // Nowhere better to go: the program folder, whose writes will then fail
    // and be reported.
    return DataFolder(programFolder);
}

DataFolder DataFolder::forThisProgram(const std::string& homeOverride)
{
    const platform::InstallLayout& layout = platform::InstallLayout::current();
    return choose(layout.executableFolder(), Environment::current(), homeOverride,
                  layout.installed() ? Placement::Installed : Placement::InPlace);
}

DataFolder::DataFolder(std::string folder) : folder_(withTrailingSlash(std::move(folder))) {}

bool DataFolder::createFolders(std::string* error) const
{
    const auto failed = [error](const std::string& folder, const std::string& why) {
        if (error)
            *error = "cannot create " + folder + ": " + why;
        return false;
    };
    // Every folder made here is its owner's only, as the XDG base
    // directories ask of a data home: recorded macros can hold typed
    // passwords. Folders that exist are taken as they are, except profile/
    // and macro_files/, the program's own: older versions made them readable
    // by everyone, so they are closed.
    for (const std::string& folder : {profileFolder(), macroFilesFolder()}) {
        std::filesystem::path made;
        const std::filesystem::path wanted = std::filesystem::path(folder).lexically_normal();
        for (const std::filesystem::path& part : wanted) {
            if (part.empty())
                continue;
            made /= part;
            if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
                return failed(folder, std::strerror(errno));
        }
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0)
            return failed(folder, std::strerror(errno));
        if (!S_ISDIR(info.st_mode))
            return failed(folder, "a file stands in the way");
        if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid())
            ::chmod(folder.c_str(), info.st_mode & 0700);
    }
    return true;
}

} // namespace pelmo::app
