/*
 * Checks how the data folder is chosen and laid out. choose picks a path from the program folder,
 * an injected environment, an optional --home override and a placement. A DataFolder built on a
 * path names its files and creates its subfolders with owner-only modes. The environment helper
 * lets each case fix XDG_DATA_HOME, HOME and the program folder's writability without touching the
 * real process.
 */
#include "app/settings/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "AppTestSupport.h"

namespace pelmo::app {
namespace {

// Builds an Environment whose writability check ignores the path it is given and returns the fixed
// answer, so each case decides writability outright.
DataFolder::Environment environment(std::string xdgDataHome, std::string home, bool programFolderWritable)
{
    return {std::move(xdgDataHome), std::move(home),
            [programFolderWritable](const std::string&) { return programFolderWritable; }};
}

TEST(DataFolder, DataLivesBesideTheProgramWhenItCanElseInTheUsersDataHome)
{
    struct Case {
        const char* what;
        DataFolder::Environment environment;
        std::string homeOverride;
        std::string expected;
        // Defaults to InPlace, so only the Installed cases have to name a placement.
        DataFolder::Placement placement = DataFolder::Placement::InPlace;
    };
    const Case cases[] = {
        {"a writable program folder", environment("/x", "/home/u", true), "", "/opt/pelmo/"},
        {"XDG_DATA_HOME", environment("/x/data", "/home/u", false), "", "/x/data/pelmo/"},
        {"XDG_DATA_HOME with a trailing slash", environment("/x/data/", "/home/u", false), "", "/x/data/pelmo/"},
        {"no XDG_DATA_HOME", environment("", "/home/u", false), "", "/home/u/.local/share/pelmo/"},
        {"a relative XDG_DATA_HOME, which does not count", environment("data", "/home/u", false), "",
         "/home/u/.local/share/pelmo/"},
        {"--home", environment("/x", "/home/u", true), "/srv/mine", "/srv/mine/"},
        // Installed into a prefix the user may write to (~/.local, a staging
        // folder), the program still keeps its data in the data home.
        {"installed, in a writable folder", environment("/x/data", "/home/u", true), "", "/x/data/pelmo/",
         DataFolder::Placement::Installed},
        {"installed, without XDG_DATA_HOME", environment("", "/home/u", true), "", "/home/u/.local/share/pelmo/",
         DataFolder::Placement::Installed},
        {"installed, with --home", environment("/x/data", "/home/u", true), "/srv/mine", "/srv/mine/",
         DataFolder::Placement::Installed},
    };
    // Every case passes the same program folder, so a result of /opt/pelmo/ can only come from the
    // writable-program-folder rule. --home wins in both placements, and a relative XDG_DATA_HOME
    // falls back to HOME plus .local/share.
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::choose("/opt/pelmo/", c.environment, c.homeOverride, c.placement).path(), c.expected)
            << c.what;
}

TEST(DataFolder, NamesTheFilesAndCreatesTheFoldersBelowIt)
{
    test::TemporaryFolder folder;
    DataFolder data(folder.file("deep/data"));
    EXPECT_EQ(data.allProfilePath(), folder.file("deep/data/profile/AllProfile"));
    EXPECT_EQ(data.macroStorePath(), folder.file("deep/data/profile/Macros"));
    EXPECT_EQ(data.configPath(), folder.file("deep/data/config.ini"));
    // The parent folder deep does not exist yet, so creating the folders has to make it along the
    // way.
    ASSERT_TRUE(data.createFolders());
    EXPECT_TRUE(std::filesystem::is_directory(data.profileFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(data.macroFilesFolder()));

    // A plain file where the data folder should be makes creation fail, and the error text has to
    // name that path.
    test::writeText(folder.file("blocked"), "a file, not a folder");
    std::string error;
    EXPECT_FALSE(DataFolder(folder.file("blocked")).createFolders(&error));
    EXPECT_NE(error.find("blocked"), std::string::npos);
}

TEST(DataFolder, FoldersItMakesAreTheOwnersOnlyAndItsOwnSubfoldersAreClosedToOthers)
{
    test::TemporaryFolder folder;
    const auto modeOf = [](const std::string& path) {
        struct stat info {};
        // Keeps the permission and special bits; a failed stat yields 0, which no expectation
        // below accepts.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    // With umask 022 a plain mkdir would give 0755, so each 0700 below shows the mode was set on
    // purpose rather than left to the mask.
    const mode_t savedMask = ::umask(022);

    // A fresh data folder, with a missing parent.
    DataFolder fresh(folder.file("share/pelmo"));
    ASSERT_TRUE(fresh.createFolders());
    for (const std::string& made :
         {folder.file("share"), fresh.path(), fresh.profileFolder(), fresh.macroFilesFolder()})
        EXPECT_EQ(modeOf(made), 0700u) << made;

    // A data folder an older version made open to everyone: its own
    // subfolders are closed, the folder itself (perhaps the program's) is
    // left as it is.
    const std::string old = folder.file("program");
    // Builds a folder with both subfolders already present, and opens all three to 0755 before
    // createFolders sees them.
    for (const char* sub : {"", "/profile", "/macro_files"})
        ASSERT_TRUE(std::filesystem::create_directory(old + sub));
    for (const char* sub : {"", "/profile", "/macro_files"})
        ::chmod((old + sub).c_str(), 0755);
    ASSERT_TRUE(DataFolder(old).createFolders());
    EXPECT_EQ(modeOf(old), 0755u);
    EXPECT_EQ(modeOf(old + "/profile"), 0700u);
    EXPECT_EQ(modeOf(old + "/macro_files"), 0700u);
    ::umask(savedMask);
}

} // namespace
} // namespace pelmo::app
