// The profiles' names, kept beside the settings and taken wherever a profile
// number is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings/ProfileNames.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::app {
namespace {

// Names are matched without regard to case but otherwise exactly, so a trailing space finds
// nothing. Numbers count only from 1 to 5 and only without a leading zero. Every miss answers 0.
TEST(ProfileNames, ANameOrANumberMeansItsProfile)
{
    ProfileNames names;
    // setName answers with nothing when it accepts and with a reason when it refuses, so
    // ASSERT_FALSE means the name was taken.
    ASSERT_FALSE(names.setName(2, "Gimp"));
    ASSERT_FALSE(names.setName(4, "Jeu vidéo"));
    struct Case {
        const char* text;
        int profile;
    };
    for (const Case& c : std::vector<Case>{{"1", 1}, {"5", 5}, {"Gimp", 2}, {"gIMP", 2}, {"Jeu vidéo", 4},
                                           {"0", 0}, {"6", 0}, {"02", 0}, {"", 0}, {"Gimp ", 0}, {"Inkscape", 0}})
        EXPECT_EQ(names.profileFor(c.text), c.profile) << '"' << c.text << '"';
}

TEST(ProfileNames, NamesThatCouldNotStandForOneProfileAreRefused)
{
    ProfileNames names;
    ASSERT_FALSE(names.setName(1, "Work"));
    struct Case {
        std::string name;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {std::string(33, 'x'), "at most 32"},
        {"3", "profile number"},
        {"work", "profile 1 has that name"},
        {"new\nline", "control characters"},
        {" padded", "space"},
        {"\xc3\x28", "UTF-8"},
    };
    for (const Case& c : cases) {
        // Each bad name is offered to profile 2; the reason must contain the fragment from the
        // table.
        const auto problem = names.setName(2, c.name);
        ASSERT_TRUE(problem) << c.name;
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    }
    // After every refusal, profile 2 still has no name, so a refused name is never kept.
    EXPECT_EQ(names.name(2), "");
    // 32 characters of two bytes each fit; a profile keeps its own name.
    std::string accented;
    for (int i = 0; i < 32; ++i)
        accented += "é";
    // 32 "é" make 64 bytes, so the limit counts characters, not bytes.
    EXPECT_FALSE(names.setName(2, accented));
    // A name differing only in case from profile 1's own does not clash with itself; the empty
    // name then clears it, so "work" finds nothing.
    EXPECT_FALSE(names.setName(1, "WORK"));
    EXPECT_FALSE(names.setName(1, ""));
    EXPECT_EQ(names.profileFor("work"), 0);
}

TEST(ProfileNames, TheFileKeepsTheNamesAndADamagedOneChangesNothing)
{
    test::TemporaryFolder folder;
    const std::string path = folder.file("Names");
    ProfileNames names;
    ASSERT_FALSE(names.setName(1, "Work"));
    ASSERT_FALSE(names.setName(5, "Game"));
    ASSERT_TRUE(names.write(path)) << names.lastError();
    ProfileNames read;
    ASSERT_EQ(read.read(path), ReadResult::Ok) << read.lastError();
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(read.name(p), names.name(p));

    // In turn: six lines for five profiles, a name that is a profile number, two names equal but
    // for case, and one 4096-byte line.
    for (const std::string& damaged : {std::string("a\nb\nc\nd\ne\nf\n"), std::string("3\n"),
                                       std::string("same\nSAME\n"), std::string(4096, 'x')}) {
        std::ofstream(path, std::ios::trunc) << damaged;
        EXPECT_EQ(read.read(path), ReadResult::Unusable) << damaged.substr(0, 20);
        EXPECT_NE(read.lastError().find(path), std::string::npos) << read.lastError();
        // Each refused file leaves the names from the last good read in place.
        EXPECT_EQ(read.name(1), "Work");
    }
    std::filesystem::remove(path);
    // A missing file is not an error, so lastError stays empty.
    EXPECT_EQ(read.read(path), ReadResult::NotOpened);
    EXPECT_EQ(read.lastError(), "");
}

} // namespace
} // namespace pelmo::app
