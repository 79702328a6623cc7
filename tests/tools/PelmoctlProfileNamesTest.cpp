// Profile names on the command line: set with profile-name, taken wherever a
// profile number is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PelmoctlFixture.h"

namespace pelmo::test {
namespace {

class PelmoctlProfileNames : public PelmoctlFixture {
protected:
    void SetUp() override
    {
        // Runs in each child before pelmoctl starts, so every run finds its configuration folder
        // inside the temporary home rather than the caller's.
        inChild = [this] { ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1); };
    }
};

TEST_F(PelmoctlProfileNames, ANameStandsWhereverAProfileNumberDoes)
{
    ASSERT_EQ(run({"profile-name", "4", "Jeu vidéo"}).status, 0);
    ASSERT_EQ(run({"profile-name", "2", "Drawing"}).status, 0);
    // Names are matched without regard to case: "drawing" finds "Drawing", and one argument prints
    // the name.
    EXPECT_EQ(run({"profile-name", "drawing"}).out, "Drawing\n");
    EXPECT_EQ(run({"profile-name", "--json", "4"}).out, "{\"profile\":4,\"name\":\"Jeu vidéo\"}\n");

    ASSERT_EQ(run({"profile", "jeu vidéo"}).status, 0);
    EXPECT_EQ(run({"profile"}).out, "profile: 4\n");
    ASSERT_EQ(run({"apps", "add", "gimp", "DRAWING"}).status, 0);
    // The rule keeps profile 2 and shows its current name beside the number; "no match\tstay" is
    // the line for applications without a rule.
    EXPECT_EQ(run({"apps", "list"}).out, "gimp\t2 (Drawing)\nno match\tstay\n");

    const ProgramOutcome unknown = run({"profile", "Painting"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "pelmoctl: profile takes a profile number from 1 to 5 or a profile's name "
                           "(\"Drawing\", \"Jeu vidéo\"), not 'Painting'\n");
    EXPECT_EQ(run({"set", "--profile", "Painting", "rate=500"}).status, 1);
    // The refused selection and the refused set both left the active profile at 4.
    EXPECT_EQ(run({"profile"}).out, "profile: 4\n");

    // Renaming keeps the rules: they hold numbers.
    ASSERT_EQ(run({"profile-name", "2", "Painting"}).status, 0);
    EXPECT_EQ(run({"apps", "list", "--json"}).out,
              "{\"rules\":[{\"application\":\"gimp\",\"profile\":2,\"name\":\"Painting\"}],\"no_match\":\"stay\"}\n");
}

TEST_F(PelmoctlProfileNames, ANameThatCouldNotStandForOneProfileIsRefusedAndChangesNothing)
{
    ASSERT_EQ(run({"profile-name", "1", "Work"}).status, 0);
    // Refused in turn: a name read as profile number 2, profile 1's name in other case, one over
    // 32 characters, and one with a leading space.
    for (const char* name : {"2", "work", "a name that is longer than thirty-two characters", " Work2"}) {
        const ProgramOutcome refused = run({"profile-name", "3", name});
        EXPECT_EQ(refused.status, 1) << name;
        EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
    }
    // Every profile from 1 to 5 is listed, with an empty name where none was set.
    EXPECT_EQ(run({"profile-name"}).out, "1 Work\n2 \n3 \n4 \n5 \n");
    EXPECT_EQ(run({"profile-name", "1", ""}).status, 0);
    EXPECT_EQ(run({"profile-name", "1"}).out, "\n");
}

TEST_F(PelmoctlProfileNames, ADamagedNamesFileIsNamedAndLeftAsItIs)
{
    std::filesystem::create_directories(home.file("profile"));
    // Six lines for five profiles: a names file the program cannot take.
    const std::string damaged = "a\nb\nc\nd\ne\nf\n";
    std::ofstream(home.file("profile/Names")) << damaged;
    const ProgramOutcome listed = run({"profile-name"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.err.find(home.file("profile/Names")), std::string::npos) << listed.err;
    EXPECT_EQ(run({"profile-name", "1", "Work"}).status, 1);
    // The refused rename leaves the damaged file byte for byte as it was.
    EXPECT_EQ(slurp(home.file("profile/Names")), damaged);
    EXPECT_EQ(run({"profile", "Work"}).status, 1);
    // Selecting by number never reads the names file, so the damage does not stop it.
    EXPECT_EQ(run({"profile", "2"}).status, 0) << "a number needs no names";
}

} // namespace
} // namespace pelmo::test
