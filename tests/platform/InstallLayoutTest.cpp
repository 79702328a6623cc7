/*
 * Tests InstallLayout::find, which places the resource, library and udev rule folders from three
 * inputs: the executable's folder, a relative tree, and a callback saying whether a folder exists.
 * Each case's callback answers only from its own set of paths, so no real file system is read. The
 * last test runs the real lookup for the test program itself.
 */
#include "platform/system/InstallLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pelmo::platform {
namespace {

TEST(InstallLayout, FindsSkinsAndLibraryBesideTheProgramInPlaceAndInTheTreeWhenInstalled)
{
    // The two trees differ only in where the library lives below the prefix.
    const InstallLayout::Relative gnu{"../lib", "../share/pelmo"};
    const InstallLayout::Relative multiarch{"../lib/x86_64-linux-gnu", "../share/pelmo"};
    struct Case {
        const char* what;
        std::string executableFolder;
        std::set<std::string> folders;
        InstallLayout::Relative tree;
        bool installed;
        std::string resources;
        std::string library;
    };
    const Case cases[] = {
        {"the build tree", "/work/build/bin/", {"/work/build/bin/PelmoSkin/"}, gnu, false, "/work/build/bin/",
         "/work/build/bin/"},
        {"a portable copy of the build tree", "/opt/pelmo", {}, gnu, false, "/opt/pelmo/", "/opt/pelmo/"},
        {"installed under /usr/local", "/usr/local/bin/", {"/usr/local/share/pelmo/"}, gnu, true,
         "/usr/local/share/pelmo/", "/usr/local/lib/"},
        {"installed under /usr with a multiarch library folder", "/usr/bin", {"/usr/share/pelmo/"}, multiarch,
         true, "/usr/share/pelmo/", "/usr/lib/x86_64-linux-gnu/"},
        {"a staged tree", "/tmp/stage/bin/", {"/tmp/stage/share/pelmo/"}, gnu, true, "/tmp/stage/share/pelmo/",
         "/tmp/stage/lib/"},
        {"a bin folder whose tree has no resources", "/home/u/.local/bin/", {}, gnu, false, "/home/u/.local/bin/",
         "/home/u/.local/bin/"},
    };
    for (const Case& c : cases) {
        const InstallLayout layout = InstallLayout::find(
            c.executableFolder, [&](const std::string& path) { return c.folders.contains(path); }, c.tree);
        // A layout counts as installed only when the tree's resource folder exists. Otherwise
        // resources and library are both the executable's folder, with a slash added, as in
        // "/opt/pelmo/".
        EXPECT_EQ(layout.installed(), c.installed) << c.what;
        EXPECT_EQ(layout.resourceFolder(), c.resources) << c.what;
        EXPECT_EQ(layout.libraryFolder(), c.library) << c.what;
    }
}

TEST(InstallLayout, NamesTheUdevRulePlaceUdevReadsForThePackageAndACopyForEveryOtherTree)
{
    const InstallLayout::Relative gnu{"../lib", "../share/pelmo"};
    struct Case {
        const char* what;
        std::string executableFolder;
        std::set<std::string> folders;
        std::string rule;
        std::string source;
    };
    const Case cases[] = {
        {"the package", "/usr/bin/", {"/usr/share/pelmo/"}, "/usr/lib/udev/rules.d/70-pelmo.rules",
         "/usr/lib/udev/rules.d/70-pelmo.rules"},
        {"installed to ~/.local", "/home/u/.local/bin/", {"/home/u/.local/share/pelmo/"},
         "/etc/udev/rules.d/70-pelmo.rules", "/home/u/.local/lib/udev/rules.d/70-pelmo.rules"},
        {"installed under /usr/local", "/usr/local/bin/", {"/usr/local/share/pelmo/"},
         "/etc/udev/rules.d/70-pelmo.rules", "/usr/local/lib/udev/rules.d/70-pelmo.rules"},
        {"the build tree", "/work/build/bin/", {}, "/etc/udev/rules.d/70-pelmo.rules", ""},
        {"a build tree in /usr/bin without resources", "/usr/bin/", {}, "/etc/udev/rules.d/70-pelmo.rules", ""},
    };
    for (const Case& c : cases) {
        const InstallLayout layout = InstallLayout::find(
            c.executableFolder, [&](const std::string& path) { return c.folders.contains(path); }, gnu);
        // Only the /usr package keeps the rule where udev reads it. Every other tree is pointed at
        // /etc/udev/rules.d: an installed tree copies from its own lib/udev/rules.d, and a tree
        // running in place has no source.
        EXPECT_EQ(layout.udevRuleFile(), c.rule) << c.what;
        EXPECT_EQ(layout.udevRuleSource(), c.source) << c.what;
        // Without the rule the advice says where from and where to; with it,
        // that only the machine's own seat may open the mouse.
        const std::string missing = layout.udevRuleAdvice(false);
        // With no source, the advice names the data/udev folder instead.
        EXPECT_NE(missing.find(c.source.empty() ? "data/udev" : c.source), std::string::npos) << missing;
        // The substring up to and including the last slash keeps the folder:
        // "/etc/udev/rules.d/70-pelmo.rules" gives "/etc/udev/rules.d/".
        EXPECT_NE(missing.find(c.rule.substr(0, c.rule.rfind('/') + 1)), std::string::npos) << missing;
        EXPECT_NE(missing.find("'udevadm control --reload' and 'udevadm trigger'"), std::string::npos) << missing;
        const std::string present = layout.udevRuleAdvice(true);
        EXPECT_NE(present.find(c.rule), std::string::npos) << present;
        EXPECT_NE(present.find("seat"), std::string::npos) << present;
    }
}

TEST(InstallLayout, TheTestsRunInPlaceInTheBuildTree)
{
    // current() looks at this test program, which runs from the build tree, so every folder is the
    // executable's own.
    const InstallLayout& layout = InstallLayout::current();
    EXPECT_FALSE(layout.installed());
    EXPECT_EQ(layout.resourceFolder(), layout.executableFolder());
    EXPECT_EQ(layout.libraryFolder(), layout.executableFolder());
    // Folders carry a trailing slash, as the cases above expect.
    EXPECT_EQ(layout.executableFolder().back(), '/');
}

} // namespace
} // namespace pelmo::platform
