/*
 * Checks how SessionFolder picks and prepares the folder for per-session files. path() prefers an
 * absolute XDG_RUNTIME_DIR with "pelmo" appended, and otherwise uses a per-user folder under
 * TMPDIR. prepare() returns an empty string for a usable folder, which it leaves with mode 0700,
 * or else a message naming what is wrong.
 */
#include "platform/system/SessionFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ScopedVariable.h"
#include "TemporaryFolder.h"

namespace pelmo::platform {
namespace {

TEST(SessionFolder, WithoutAnAbsoluteRuntimeFolderTheTemporaryFolderHoldsOnePerUser)
{
    test::TemporaryFolder temporary;
    test::ScopedVariable tmpdir("TMPDIR", temporary.path());
    const std::string perUser = temporary.path() + "/pelmo-" + std::to_string(::getuid());
    {
        test::ScopedVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
        EXPECT_EQ(SessionFolder::path(), perUser);
    }
    {
        // A relative value is treated like an unset one.
        test::ScopedVariable relative("XDG_RUNTIME_DIR", "relative/run");
        EXPECT_EQ(SessionFolder::path(), perUser);
    }
    test::ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    // Only the path is computed here; nothing is made under /run/user/1000.
    EXPECT_EQ(SessionFolder::path(), "/run/user/1000/pelmo");
}

TEST(SessionFolder, OnlyAFolderOfTheUsersOwnIsTakenAndItIsClosedToOthers)
{
    test::TemporaryFolder temporary;
    const std::string open = temporary.file("open"), file = temporary.file("file"), link = temporary.file("link");
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ::chmod(open.c_str(), 0777);
    std::ofstream(file) << "x";
    // A link to a good folder is still refused, so the check must not follow links, as the lstat
    // below does not.
    std::filesystem::create_directory_symlink(open, link);
    const uid_t me = ::getuid();
    const struct {
        std::string folder;
        uid_t owner;
        const char* problem; // empty: usable
    } cases[] = {
        {temporary.file("new"), me, ""},
        {open, me, ""},
        {open, me + 1, "belongs to user"},
        {file, me, "is not a folder"},
        {link, me, "is not a folder"},
        {temporary.file("missing/new"), me, "cannot create"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.folder);
        const std::string problem = SessionFolder::prepare(row.folder, row.owner);
        // An empty problem marks a row that must succeed.
        if (*row.problem == '\0') {
            EXPECT_EQ(problem, "");
            struct stat info {};
            ASSERT_EQ(::lstat(row.folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        } else {
            EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        }
    }
}

} // namespace
} // namespace pelmo::platform
