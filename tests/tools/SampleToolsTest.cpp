// The UI framework's sample programs as a developer runs them: their command
// lines and the display they choose.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::test {
namespace {

// Runs a sample in `folder` with DISPLAY and PELMO_DISPLAY as given (unset
// when null).
ProgramOutcome runSample(std::vector<std::string> argv, const TemporaryFolder& folder, const char* display,
                         const char* pelmoDisplay)
{
    // The callback changes the working folder and both display variables; when chdir fails it
    // leaves with _exit(126), so a failed chdir shows up as status 126 rather than as a sample run
    // in some other folder.
    return runProgram(argv, folder.path(), [&] {
        if (::chdir(folder.path().c_str()) != 0)
            ::_exit(126);
        // Each variable is either set or removed outright, so nothing from the test's own
        // environment decides which display the sample picks.
        display ? ::setenv("DISPLAY", display, 1) : ::unsetenv("DISPLAY");
        pelmoDisplay ? ::setenv("PELMO_DISPLAY", pelmoDisplay, 1) : ::unsetenv("PELMO_DISPLAY");
    });
}

// Each help spelling must print the usage line and end with status 0, an unknown option must end
// with status 2, and none of the three arguments may turn into a file in the folder.
TEST(SampleTools, UiSampleTakesHelpForAnOptionNotForAFileName)
{
    TemporaryFolder folder;
    for (const char* help : {"--help", "-h"}) {
        ProgramOutcome usage = runSample({UI_SAMPLE, help}, folder, nullptr, nullptr);
        EXPECT_EQ(usage.status, 0) << help;
        // rfind with a start position of 0 only matches at the very beginning, so this checks that
        // the output starts with the usage line.
        EXPECT_EQ(usage.out.rfind("usage: ui-sample [OUTPUT.png]", 0), 0u) << usage.out;
    }
    EXPECT_EQ(runSample({UI_SAMPLE, "--frobnicate"}, folder, nullptr, nullptr).status, 2);
    // The sample takes an optional OUTPUT.png argument, so a missing file of each name shows that
    // the option was not taken as an output path.
    EXPECT_FALSE(std::filesystem::exists(folder.file("--help")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("-h")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("--frobnicate")));
}

TEST(SampleTools, UiWindowSampleHonoursPelmoDisplayAndNamesTheDisplayItCannotReach)
{
    TemporaryFolder folder;
    // No X server listens on display 4711.
    ProgramOutcome headless = runSample({UI_WINDOW_SAMPLE}, folder, ":4711", "headless");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("ui-window-sample.png")));

    // Without PELMO_DISPLAY the sample tries :4711 and ends with status 1; the message must quote
    // the display value itself, not the variable name.
    ProgramOutcome unreachable = runSample({UI_WINDOW_SAMPLE}, folder, ":4711", nullptr);
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_NE(unreachable.err.find(":4711"), std::string::npos) << unreachable.err;
    EXPECT_EQ(unreachable.err.find("$DISPLAY"), std::string::npos) << unreachable.err;

    // With --x11 and DISPLAY removed, the failure must say that the variable is missing rather
    // than name a display.
    ProgramOutcome noDisplay = runSample({UI_WINDOW_SAMPLE, "--x11"}, folder, nullptr, nullptr);
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_NE(noDisplay.err.find("DISPLAY is not set"), std::string::npos) << noDisplay.err;
}

} // namespace
} // namespace pelmo::test
