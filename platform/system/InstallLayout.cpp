/*
 * Works out where the program's libraries and resources are and where its udev rule belongs. find
 * decides the program is installed when the resource folder lies at its relative place beside the
 * executable's folder. Otherwise every folder is the executable's own. The udev methods build on
 * that decision: udevRuleFile chooses the target path, udevRuleSource the installed copy, and
 * udevRuleAdvice turns both into a sentence. current computes the layout once per process.
 */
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

constexpr const char* kUdevRuleName = "70-pelmo.rules";

// `base` joined with `relative`, without "." and ".." steps, ending in '/'.
std::string folderBelow(const std::string& base, const std::string& relative)
{
    // For example, "/usr/bin/" with "../share/pelmo" gives "/usr/share/pelmo/".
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
    // An empty executable folder is taken as the current folder.
    layout.executableFolder_ = folderBelow(executableFolder.empty() ? "." : executableFolder, ".");
    const std::string resources = folderBelow(layout.executableFolder_, installed.resourceFolder);
    // Only the resource folder's existence is checked; the library folder is assumed to sit beside
    // it.
    layout.installed_ = isFolder(resources);
    if (layout.installed_) {
        layout.resourceFolder_ = resources;
        layout.libraryFolder_ = folderBelow(layout.executableFolder_, installed.libraryFolder);
    } else {
        // When not installed, for example when run from a build folder, resources and libraries
        // are looked for next to the executable.
        layout.resourceFolder_ = layout.executableFolder_;
        layout.libraryFolder_ = layout.executableFolder_;
    }
    return layout;
}

std::string InstallLayout::udevRuleFile() const
{
    // Only the package's prefix is one udev reads.
    const bool package = installed_ && executableFolder_ == "/usr/bin/";
    return std::string(package ? "/usr/lib/udev/rules.d/" : "/etc/udev/rules.d/") + kUdevRuleName;
}

std::string InstallLayout::udevRuleSource() const
{
    // Installed, the rule is in <prefix>/lib/udev/rules.d and the program in <prefix>/bin.
    return installed_ ? folderBelow(executableFolder_, "../lib/udev/rules.d") + kUdevRuleName : std::string();
}

bool InstallLayout::udevRuleInstalled() const
{
    std::error_code ignored;
    return std::filesystem::exists(udevRuleFile(), ignored);
}

std::string InstallLayout::udevRuleAdvice(bool ruleInstalled) const
{
    const std::string rule = udevRuleFile();
    if (ruleInstalled)
        return "The udev rule " + rule
               + " gives the mouse only to the user logged in at the machine's own seat: log in there rather than "
                 "over SSH, or run 'udevadm control --reload' and 'udevadm trigger' if the rule is new.";
    const std::string source = udevRuleSource();
    // The rule's folder with its trailing '/'.
    const std::string folder = rule.substr(0, rule.rfind('/') + 1);
    // The three cases: the source is the target itself (the package layout), so only reinstalling
    // restores it; no source when not installed, so the sources' copy is named; otherwise the
    // installed copy is copied to the target folder.
    const std::string install = source == rule ? "Reinstall the package to restore the udev rule " + rule
                                : source.empty()
                                    ? "Copy the udev rule " + std::string(kUdevRuleName)
                                          + " from the sources' data/udev folder to " + folder
                                    : "Copy the udev rule " + source + " to " + folder;
    return install + ", then run 'udevadm control --reload' and 'udevadm trigger' as root, or replug the mouse.";
}

const InstallLayout& InstallLayout::current()
{
    // Built on the first call only. Errors from is_directory read as "not a folder", so the layout
    // falls back to the executable's folder.
    static const InstallLayout layout = find(programFolder(), [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::is_directory(path, ignored);
    });
    return layout;
}

} // namespace pelmo::platform
