// pelmo-snapshots as scripts/update-images runs it: which pictures it takes,
// what they show outside the window, and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "tests/platform/TemporaryFolder.h"
#include "ui/resources/ImageDecoder.h"

namespace pelmo::test {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing folder yield an empty set instead of throwing, which the
// refusal test relies on.
std::set<std::string> filesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// Reads the whole file into memory and decodes it with a mask of 0.
std::unique_ptr<ui::LoadedImage> decode(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ui::ImageDecoder::decode(bytes, 0);
}

// Two languages times two scenes must give exactly four files, each named language-scene.png, and
// nothing else.
TEST(SnapshotsTool, TakesOnlyTheChosenLanguagesAndScenesAndLeavesTheDesktopOut)
{
    TemporaryFolder folder;
    const std::string out = folder.file("pictures");
    ProgramOutcome run = runProgram(
        {PELMO_SNAPSHOTS, "--language", "en,zh-hans", "--scene", "page-support,notice-no-profile", out},
        folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"en-notice-no-profile.png", "en-page-support.png",
                                                   "zh-hans-notice-no-profile.png", "zh-hans-page-support.png"}));

    auto english = decode(out + "/en-page-support.png");
    auto chinese = decode(out + "/zh-hans-page-support.png");
    ASSERT_TRUE(english && chinese);
    // Sizes are asserted equal first, so std::equal below stays within the Chinese picture's
    // pixels.
    ASSERT_EQ(english->width, chinese->width);
    ASSERT_EQ(english->height, chinese->height);
    EXPECT_FALSE(std::equal(english->bitmap.pixels().begin(), english->bitmap.pixels().end(),
                            chinese->bitmap.pixels().begin()))
        << "the Simplified Chinese picture shows the English window";
    // The top-left corner is bevelled off the window's outline; the middle is
    // the page, drawn opaque.
    EXPECT_EQ(english->bitmap.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(english->bitmap.pixel(english->width / 2, english->height / 2) >> 24, 0xFFu);
}

// Every bad command line must end with status 2, print its reason and create no output; "en,"
// splits into "en" and an empty name, and a second --scene is a usage error rather than an
// addition.
TEST(SnapshotsTool, RefusesACommandLineItCannotUnderstandBeforeTakingAnything)
{
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{}, "usage:"},
        {{"--language", "fr", "OUT"}, "unknown language \"fr\""},
        {{"--language", "en,", "OUT"}, "unknown language \"\""},
        {{"--scene", "page-nothing", "OUT"}, "unknown scene \"page-nothing\""},
        {{"--scene", "page-support", "--scene", "page-macro", "OUT"}, "usage:"},
        {{"--language"}, "usage:"},
        {{"OUT", "OTHER"}, "usage:"},
        {{"--frobnicate", "OUT"}, "usage:"},
    };
    TemporaryFolder folder;
    for (const Case& each : cases) {
        std::vector<std::string> argv{PELMO_SNAPSHOTS};
        for (const std::string& arg : each.args)
            argv.push_back(arg == "OUT" || arg == "OTHER" ? folder.file(arg) : arg);
        ProgramOutcome run = runProgram(argv, folder.path());
        EXPECT_EQ(run.status, 2) << each.says;
        EXPECT_NE(run.err.find(each.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder.file("OUT"))) << each.says;
    }
}

// Copied elsewhere, the tool finds no skins beside it, so it must fail with status 1, name both
// PelmoSkin and pelmo_skins, and write no picture.
TEST(SnapshotsTool, RefusesToPictureTheProgramWithoutItsSkin)
{
    // A copy of the tool in a folder without the skins beside it.
    TemporaryFolder folder;
    const std::string tool = folder.file("pelmo-snapshots");
    // copy_file takes the built tool's path as its source.
    fs::copy_file(PELMO_SNAPSHOTS, tool);
    const std::string out = folder.file("pictures");
    ProgramOutcome run = runProgram({tool, "--language", "en", "--scene", "page-support", out}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("PelmoSkin"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pelmo_skins"), std::string::npos) << run.err;
    EXPECT_TRUE(filesIn(out).empty());
}

} // namespace
} // namespace pelmo::test
