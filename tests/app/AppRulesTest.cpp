// The application rules: which profile follows which application, and the
// rules file that keeps them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/follow/AppRules.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::app {
namespace {

// Each test gets a fresh temporary folder, with the rules file in a "pelmo" subfolder of it.
class AppRulesTest : public ::testing::Test {
protected:
    std::string path() const { return folder.file("pelmo/applications.json"); }
    void writeFile(const std::string& text)
    {
        // The subfolder does not exist in a fresh folder, so it is made before writing.
        std::filesystem::create_directories(folder.file("pelmo"));
        // Binary mode with truncation writes the text's bytes exactly and replaces any earlier
        // content.
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << text;
    }

    test::TemporaryFolder folder;
};

TEST_F(AppRulesTest, TheFirstRuleNamingAnyOfTheWindowsNamesWinsWithoutRegardToCase)
{
    AppRules rules;
    // add returns false when it takes the rule and true when it refuses one, as the loop of
    // invalid adds further down shows.
    ASSERT_FALSE(rules.add("gimp", 2));
    ASSERT_FALSE(rules.add("firefox", 3));
    ASSERT_FALSE(rules.add("Navigator", 4));
    struct Case {
        std::vector<std::string> names;
        std::optional<int> profile;
    };
    // Rule order decides, not window-name order. "Navigator" is the first name, but the firefox
    // rule (3) was added before the Navigator rule (4), so 3 wins. "Gimp" matches the "gimp" rule
    // despite its case.
    for (const Case& c : std::vector<Case>{
             {{"gimp-2.10", "Gimp"}, 2},                  // the class, in another case
             {{"Navigator", "firefox", "firefox-bin"}, 3}, // firefox's rule comes first
             {{"org.gnome.Terminal"}, std::nullopt},       // no rule: stay
             {{}, std::nullopt},                           // no window in front
         })
        EXPECT_EQ(rules.profileFor(c.names), c.profile) << (c.names.empty() ? "" : c.names[0]);

    // A no-match profile applies only to a window that has names. A matching rule still wins over
    // it, and an empty list still yields none.
    rules.setNoMatchProfile(1);
    EXPECT_EQ(rules.profileFor({"org.gnome.Terminal"}), 1);
    EXPECT_EQ(rules.profileFor({"GIMP"}), 2);
    EXPECT_EQ(rules.profileFor({}), std::nullopt) << "the bare desktop is no application";
}

TEST_F(AppRulesTest, AddingAnApplicationAgainChangesItsProfileAndRemovingForgetsIt)
{
    AppRules rules;
    ASSERT_FALSE(rules.add("gimp", 2));
    // Adding "GIMP" after "gimp" replaces the one rule's profile instead of adding a second rule.
    // remove ignores case too, and a second remove reports nothing removed.
    ASSERT_FALSE(rules.add("GIMP", 5));
    ASSERT_EQ(rules.rules().size(), 1u);
    EXPECT_EQ(rules.profileFor({"gimp"}), 5);
    EXPECT_TRUE(rules.remove("Gimp"));
    EXPECT_FALSE(rules.remove("gimp"));
    EXPECT_TRUE(rules.rules().empty());

    // Each of these is refused: an empty name, a 256-character name, a control character, bytes
    // that are not UTF-8, and profiles 0 and 6, which are outside 1 to 5. None of them leaves a
    // rule behind.
    for (const auto& [application, profile] : std::vector<std::pair<std::string, int>>{
             {"", 1}, {std::string(256, 'a'), 1}, {"tab\tname", 1}, {"\xff\xfe", 1}, {"gimp", 0}, {"gimp", 6}})
        EXPECT_TRUE(rules.add(application, profile)) << application.substr(0, 10) << " " << profile;
    EXPECT_TRUE(rules.rules().empty());
}

TEST_F(AppRulesTest, TheRulesComeBackAsWrittenAndTheFileIsTheOwnersOnly)
{
    AppRules rules;
    ASSERT_FALSE(rules.add("gimp", 2));
    // A non-ASCII name checks that UTF-8 text comes back unchanged through write and read.
    ASSERT_FALSE(rules.add("Steam app 570 ünïcode", 4));
    rules.setNoMatchProfile(1);
    ASSERT_TRUE(rules.write(path())) << rules.lastError();

    AppRules read;
    ASSERT_EQ(read.read(path()), ReadResult::Ok) << read.lastError();
    EXPECT_EQ(read.rules(), rules.rules());
    EXPECT_EQ(read.noMatchProfile(), 1);
    // Only the owner's read and write bits may be set; 0777 masks off the file-type bits of
    // st_mode.
    struct stat info{};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // After the no-match profile is cleared and the file written again, it must read back as none,
    // not as the earlier 1.
    read.setNoMatchProfile(std::nullopt);
    ASSERT_TRUE(read.write(path()));
    AppRules again;
    ASSERT_EQ(again.read(path()), ReadResult::Ok);
    EXPECT_EQ(again.noMatchProfile(), std::nullopt);
}

TEST_F(AppRulesTest, NoFileMeansNoRulesWithoutAnError)
{
    AppRules rules;
    // A missing file is the normal first run. It gives NotOpened with an empty error, unlike a
    // file that is present but bad.
    EXPECT_EQ(rules.read(path()), ReadResult::NotOpened);
    EXPECT_EQ(rules.lastError(), "");
}

TEST_F(AppRulesTest, HostileFilesAreRefusedWithTheirReasonAndChangeNothing)
{
    // About 100,000 rules make the text large enough to be refused for its size, with "larger
    // than" in the reason.
    std::string manyRules = R"({"rules": [)";
    for (int i = 0; i < 100000; ++i)
        manyRules += (i ? "," : "") + std::string(R"({"application": "a)") + std::to_string(i) + R"(", "profile": 1})";
    manyRules += "]}";
    std::string tooManyRules = R"({"rules": [)";
    // The loop runs from 0 to kMaxRules inclusive, which is one rule more than allowed.
    for (std::size_t i = 0; i <= AppRules::kMaxRules; ++i)
        tooManyRules += (i ? "," : "") + std::string(R"({"application": "a)") + std::to_string(i) + R"(", "profile": 1})";
    tooManyRules += "]}";

    struct Case {
        const char* what;
        std::string content;
        const char* reason;
    };
    // Every case must give Unusable, and lastError must contain both the reason's words and the
    // path.
    const std::vector<Case> cases = {
        {"empty", "", "not JSON"},
        {"not JSON", "rules: gimp=2", "not JSON"},
        {"cut short", R"({"rules": [{"application": "gimp", "pro)", "not JSON"},
        {"a list at the top", "[]", "JSON object"},
        {"rules not a list", R"({"rules": {"gimp": 2}})", "\"rules\" must be a list"},
        {"a rule not an object", R"({"rules": ["gimp"]})", "rule 1 must be an object"},
        {"application a number", R"({"rules": [{"application": 7, "profile": 2}]})", "\"application\" must be a string"},
        {"application missing", R"({"rules": [{"profile": 2}]})", "\"application\" must be a string"},
        {"profile as text", R"({"rules": [{"application": "gimp", "profile": "2"}]})", "profile number from 1 to 5"},
        {"profile 0", R"({"rules": [{"application": "gimp", "profile": 0}]})", "profile number from 1 to 5"},
        {"profile 6", R"({"rules": [{"application": "gimp", "profile": 6}]})", "profile number from 1 to 5"},
        {"profile 2.5", R"({"rules": [{"application": "gimp", "profile": 2.5}]})", "profile number from 1 to 5"},
        {"profile huge", R"({"rules": [{"application": "gimp", "profile": 1e300}]})", "profile number from 1 to 5"},
        {"empty application", R"({"rules": [{"application": "", "profile": 2}]})", "cannot be empty"},
        {"control characters", R"({"rules": [{"application": "gi\u0007mp", "profile": 2}]})", "control characters"},
        {"the same application twice", R"({"rules": [{"application": "gimp", "profile": 2},
                                                      {"application": "GIMP", "profile": 3}]})", "again"},
        {"no_match unknown", R"({"no_match": "previous"})", "\"no_match\" must be"},
        {"no_match 9", R"({"no_match": 9})", "\"no_match\" must be"},
        {"invalid UTF-8", "{\"rules\": [{\"application\": \"\xff\", \"profile\": 2}]}", "not JSON"},
        {"100,000 rules", manyRules, "larger than"},
        {"one rule too many", tooManyRules, "at most 1000"},
    };

    // A rule and a no-match profile are set first, so each refused read can be seen to leave them
    // as they were.
    AppRules rules;
    ASSERT_FALSE(rules.add("kept", 3));
    rules.setNoMatchProfile(5);
    const std::vector<AppRule> before = rules.rules();
    for (const Case& c : cases) {
        writeFile(c.content);
        EXPECT_EQ(rules.read(path()), ReadResult::Unusable) << c.what;
        EXPECT_NE(rules.lastError().find(c.reason), std::string::npos) << c.what << ": " << rules.lastError();
        EXPECT_NE(rules.lastError().find(path()), std::string::npos) << c.what << ": the file is named";
        EXPECT_EQ(rules.rules(), before) << c.what;
        EXPECT_EQ(rules.noMatchProfile(), 5) << c.what;
    }
}

TEST_F(AppRulesTest, AFifoOrAFolderInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    std::filesystem::create_directories(folder.file("pelmo"));
    // Opening a FIFO that has no writer would make a plain read wait; the read must refuse it
    // rather than hang.
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    AppRules rules;
    ASSERT_FALSE(rules.add("kept", 3));
    EXPECT_EQ(rules.read(path()), ReadResult::Unusable);
    EXPECT_NE(rules.lastError().find("FIFO"), std::string::npos) << rules.lastError();
    EXPECT_FALSE(rules.write(path())) << "the FIFO has no reader, so a write would block";
    std::filesystem::remove(path());

    // After the FIFO is removed, a folder takes its path. Both read and write are refused, and the
    // one rule added earlier remains.
    std::filesystem::create_directories(path());
    EXPECT_EQ(rules.read(path()), ReadResult::Unusable);
    EXPECT_NE(rules.lastError().find("folder"), std::string::npos) << rules.lastError();
    EXPECT_FALSE(rules.write(path()));
    EXPECT_EQ(rules.rules().size(), 1u);
}

} // namespace
} // namespace pelmo::app
