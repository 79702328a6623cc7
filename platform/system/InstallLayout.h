#pragma once

#include <functional>
#include <string>

namespace pelmo::platform {

// Where the program's own files are, found from the folder of its
// executable. This class is the one place that decides it.
//
// In place (the build tree, or a copy of it anywhere) everything sits beside
// the executable: the skin folders and libpelmo_api.so. Installed under a
// prefix, the executable is in <prefix>/bin, the skin folders in
// <prefix>/share/pelmo and the library in the library folder the build was
// configured with (<prefix>/lib, or <prefix>/lib/<multiarch> for /usr on
// Debian). An installed program is recognised by its resource folder, which
// exists only in an installed tree; every path is relative to the executable,
// so an installed tree works under any prefix and can be moved.
class InstallLayout {
public:
    // The installed tree, as paths relative to the executable's folder.
    struct Relative {
        std::string libraryFolder;  // e.g. "../lib"
        std::string resourceFolder; // e.g. "../share/pelmo"
    };
    // What this build installs (from the configured install folders).
    static Relative installedTree();

    using IsFolder = std::function<bool(const std::string& path)>;
    // The layout of an executable in `executableFolder` (with or without its
    // trailing '/'), asking `isFolder` what exists.
    static InstallLayout find(const std::string& executableFolder, const IsFolder& isFolder,
                              const Relative& installed = installedTree());
    // The layout of the running executable, found once.
    static const InstallLayout& current();

    // Whether the program runs from an installed tree rather than in place.
    [[nodiscard]] bool installed() const { return installed_; }
    // Every folder below ends with '/'.
    const std::string& executableFolder() const { return executableFolder_; }
    // The folder holding the skin folders (PelmoSkin, PelmoSkin1, ...).
    const std::string& resourceFolder() const { return resourceFolder_; }
    // The folder holding libpelmo_api.so.
    const std::string& libraryFolder() const { return libraryFolder_; }

    // The mouse's udev rule, 70-pelmo.rules, which lets the user at the
    // machine's own seat open its hidraw nodes. Udev reads the rules of
    // /usr/lib/udev/rules.d, where the package puts it, and of
    // /etc/udev/rules.d; a tree installed under any other prefix (such as
    // ~/.local) or run in place needs a copy in /etc/udev/rules.d.
    // Where udev must find the rule for this tree.
    [[nodiscard]] std::string udevRuleFile() const;
    // This tree's own copy of the rule; empty in place, where it is only in
    // the sources (data/udev).
    [[nodiscard]] std::string udevRuleSource() const;
    // Whether udevRuleFile() exists.
    [[nodiscard]] bool udevRuleInstalled() const;
    // One sentence for a user whose node the system refuses: with the rule in
    // place only a login at the machine's own seat helps; without it, how to
    // install it and make udev apply it.
    [[nodiscard]] std::string udevRuleAdvice(bool ruleInstalled) const;

private:
    bool installed_ = false;
    std::string executableFolder_;
    std::string resourceFolder_;
    std::string libraryFolder_;
};

} // namespace pelmo::platform
