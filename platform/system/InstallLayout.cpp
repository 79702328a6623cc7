#include "platform/system/InstallLayout.h"

#include <filesystem>
#include <system_error>

#include "platform/system/ProgramFolder.h"

// The build gives the installed tree's folders relative to the executable's
// folder; a build without them (a tool compiled on its own) assumes the
// default GNU layout.
#ifndef PELMO_INSTALLED_LIBRARY_FOLDER
#define PELMO_INSTALLED_LIBRARY_FOLDER "../lib"
#endif
#ifndef PELMO_INSTALLED_RESOURCE_FOLDER
#define PELMO_INSTALLED_RESOURCE_FOLDER "../share/pelmo"
#endif

namespace pelmo::platform {

namespace {

// `base` joined with `relative`, without "." and ".." steps, ending in '/'.
std::string folderBelow(const std::string& base, const std::string& relative)
{
    std::string folder = (std::filesystem::path(base) / relative).lexically_normal().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

InstallLayout::Relative InstallLayout::installedTree()
{
    return {PELMO_INSTALLED_LIBRARY_FOLDER, PELMO_INSTALLED_RESOURCE_FOLDER};
}

InstallLayout InstallLayout::find(const std::string& executableFolder, const IsFolder& isFolder,
                                  const Relative& installed)
{
    InstallLayout layout;
    layout.executableFolder_ = folderBelow(executableFolder.empty() ? "." : executableFolder, ".");
    const std::string resources = folderBelow(layout.executableFolder_, installed.resourceFolder);
    layout.installed_ = isFolder(resources);
    if (layout.installed_) {
        layout.resourceFolder_ = resources;
        layout.libraryFolder_ = folderBelow(layout.executableFolder_, installed.libraryFolder);
    } else {
        layout.resourceFolder_ = layout.executableFolder_;
        layout.libraryFolder_ = layout.executableFolder_;
    }
    return layout;
}

const InstallLayout& InstallLayout::current()
{
    static const InstallLayout layout = find(programFolder(), [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::is_directory(path, ignored);
    });
    return layout;
}

} // namespace pelmo::platform
