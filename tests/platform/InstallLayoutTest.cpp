#include "platform/system/InstallLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pelmo::platform {
namespace {

TEST(InstallLayout, FindsSkinsAndLibraryBesideTheProgramInPlaceAndInTheTreeWhenInstalled)
{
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
        EXPECT_EQ(layout.installed(), c.installed) << c.what;
        EXPECT_EQ(layout.resourceFolder(), c.resources) << c.what;
        EXPECT_EQ(layout.libraryFolder(), c.library) << c.what;
    }
}

TEST(InstallLayout, TheTestsRunInPlaceInTheBuildTree)
{
    const InstallLayout& layout = InstallLayout::current();
    EXPECT_FALSE(layout.installed());
    EXPECT_EQ(layout.resourceFolder(), layout.executableFolder());
    EXPECT_EQ(layout.libraryFolder(), layout.executableFolder());
    EXPECT_EQ(layout.executableFolder().back(), '/');
}

} // namespace
} // namespace pelmo::platform
