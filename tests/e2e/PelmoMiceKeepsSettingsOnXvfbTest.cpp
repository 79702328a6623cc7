// The real PelmoMice on a private Xvfb against the emulated mouse, in the
// situations where a user's settings used to be lost or replaced: the mouse
// unplugged and plugged in again while the window holds edits not yet
// applied, and a start that meets damaged settings files. What reached the
// mouse is read back with pelmoctl.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "DumpDriver.h"
#include "XvfbTest.h"
#include "app/pages/ControlNames.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::test;
namespace n = pelmo::app::names;
using nlohmann::json;

namespace {

// Each test gets four private folders: scratch holds the dump file and the emulated mouse's state
// file, home is the program's data folder, runtime is the XDG_RUNTIME_DIR that the program and
// pelmoctl share, and ctlHome is pelmoctl's own data folder. Both processes reach the same mouse
// through the one state file in scratch.
class PelmoMiceKeepsSettings : public XvfbTest<> {
protected:
    // The runtime folder is made owner-only, as an XDG_RUNTIME_DIR is expected to be.
    void SetUp() override
    {
        XvfbTest::SetUp();
        ::chmod(runtime.path().c_str(), 0700);
    }

    void TearDown() override
    {
        // screen is null when start was never called, as in the damaged-files test's first read,
        // so the failure report is printed only once a dump exists.
        if (HasFailure() && screen)
            std::cout << screen->describeLast() << (program ? "PelmoMice's standard error:\n" + program->err() : "");
        // The program is released before the base fixture's own teardown runs.
        program.reset();
        XvfbTest::TearDown();
    }

    void start()
    {
        // The values are copied into strings so that the lambda captures only copies, not the
        // fixture.
        const std::string display = xvfb.display(), dump = scratch.file("dump.json"), runtimeFolder = runtime.path();
        // The lambda sets the program's environment: the private display, the dump path and the
        // shared runtime folder. PELMO_DISPLAY is removed so that no value inherited from the
        // test's environment remains.
        program = std::make_unique<RunningProgram>(
            std::vector<std::string>{PELMO_MICE, "--emulate=" + mouseState(), "--home", home.path()}, scratch.path(),
            [display, dump, runtimeFolder] {
                ::setenv("DISPLAY", display.c_str(), 1);
                ::setenv("PELMO_UI_DUMP", dump.c_str(), 1);
                ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
                ::unsetenv("PELMO_DISPLAY");
            });
        // The driver reads the same dump path the program was told to write.
        screen = std::make_unique<DumpDriver>(dump, *input, xvfb.display());
    }

    // pelmoctl on the same emulated mouse, with a data folder of its own, so
    // that it never touches the program's files.
    ProgramOutcome pelmoctl(std::vector<std::string> args)
    {
        // The fixed options come first, and the command and its arguments are appended after them.
        std::vector<std::string> argv = {PELMOCTL, "--quiet", "--home", ctlHome.path(), "--emulate=" + mouseState()};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string runtimeFolder = runtime.path();
        // pelmoctl runs with DISPLAY and PELMO_TRACE removed, but with the same runtime folder as
        // the program.
        return runProgram(argv, ctlHome.path(), [runtimeFolder] {
            ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("PELMO_TRACE");
        });
    }

    // The five profiles the mouse holds, as pelmoctl reads and shows them.
    json mouseProfiles()
    {
        // read writes the mouse's settings to a file in ctlHome, and show --json prints that file.
        const std::string out = ctlHome.file("read");
        const ProgramOutcome read = pelmoctl({"read", "--out", out});
        // These are non-fatal expectations, so a failed read still reaches the parse below and is
        // reported there too.
        EXPECT_EQ(read.status, 0) << read.err;
        const ProgramOutcome shown = pelmoctl({"show", "--json", out});
        EXPECT_EQ(shown.status, 0) << shown.err;
        // Parsing without exceptions yields a discarded value on bad output. That value is not an
        // object, so callers get null rather than a thrown error.
        const json settings = json::parse(shown.out, nullptr, false);
        return settings.is_object() ? settings["profiles"] : json();
    }

    static std::string boxText(const Dump& dump) { return DumpDriver::messageBoxText(dump); }
    bool waitForBox(const std::string& part)
    {
        // Waits up to 30000 ms for any message box whose text contains part.
        return screen->waitFor([&](const Dump& read) { return boxText(read).find(part) != std::string::npos; }, 30000);
    }
    bool closeBox() { return screen->closeMessageBox(); }
    bool connected()
    {
        // Connected means exactly one main window is shown and the first assignment button has
        // text. An empty label counts as not yet filled from the mouse.
        return screen->waitFor(
            [](const Dump& read) {
                const DumpedControl* button = DumpDriver::shownControl(read, n::kAssignmentButtons[0].name);
                return read.shown("MSUIMainFrame") == 1 && button && !button->text.empty();
            },
            30000);
    }
    // Apply (the page's own button) and its confirmation; waits until the
    // program said it saved what the mouse took.
    bool apply(std::string_view button = n::kProfileOkBtn.name)
    {
        // Apply takes three steps: click the button until the confirmation popup and its OK show,
        // click OK until the popup is gone, then wait for the program's report. On failure, told
        // holds what the program said.
        if (!screen->clickUntil(button, [](const Dump& read) {
                return read.shown("PopupWnd") == 1 && DumpDriver::shownControl(read, n::kPopupOkBtn.name);
            }))
            return false;
        if (!screen->clickUntil(n::kPopupOkBtn.name, [](const Dump& read) { return read.shown("PopupWnd") == 0; }))
            return false;
        std::string told;
        const bool applied = screen->waitForApplied(&told);
        EXPECT_TRUE(applied) << told;
        return applied;
    }

    std::string mouseState() const { return scratch.file("mouse.state"); }

    TemporaryFolder scratch, home, runtime, ctlHome;
    std::unique_ptr<RunningProgram> program;
    std::unique_ptr<DumpDriver> screen;
};

// The generator is seeded, so each run writes the same bytes. Each byte keeps only the low 8 bits
// of a 32-bit output.
std::vector<char> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

} // namespace

TEST_F(PelmoMiceKeepsSettings, EditsMadeBeforeAnUnplugSurviveThePlugAndReachTheMouseOnApply)
{
    start();
    ASSERT_TRUE(connected());
    // The emulated mouse starts at 500 Hz on profile 1, so a later 125 Hz can only have come from
    // the edit.
    ASSERT_EQ(mouseProfiles()[0]["pollingRateHz"], 500);

    // Profile 1 at 125 Hz, not applied.
    ASSERT_TRUE(screen->clickUntil(n::kPerformanceBtn.name, [](const Dump& read) {
        return DumpDriver::shownControl(read, n::kUsbRateOptions[0].name) != nullptr;
    }));
    ASSERT_TRUE(screen->clickUntil(n::kUsbRateOptions[0].name, [](const Dump& read) {
        const DumpedControl* option = DumpDriver::shownControl(read, n::kUsbRateOptions[0].name);
        return option && option->selected;
    }));

    // The unplug must bring up a popup before the plug, so that the program really saw the mouse
    // go away while the edit was pending.
    ASSERT_EQ(pelmoctl({"unplug"}).status, 0);
    ASSERT_TRUE(screen->waitFor([](const Dump& read) { return read.shown("PopupWnd") == 1; }, 30000));
    ASSERT_EQ(pelmoctl({"plug"}).status, 0);
    ASSERT_TRUE(waitForBox("The mouse is back"));
    EXPECT_NE(boxText(*screen->last()).find("not been applied"), std::string::npos);
    // The mouse is read while the box is still open, so this proves the replug itself sent
    // nothing.
    EXPECT_EQ(mouseProfiles()[0]["pollingRateHz"], 500) << "nothing was sent yet";
    ASSERT_TRUE(closeBox());

    const DumpedControl* option = DumpDriver::shownControl(*screen->last(), n::kUsbRateOptions[0].name);
    ASSERT_TRUE(option && option->selected) << "the window still shows the edit";
    // The performance page's own OK applies it, not the default profile button.
    ASSERT_TRUE(apply(n::kPerfProfileOkBtn.name));
    EXPECT_EQ(mouseProfiles()[0]["pollingRateHz"], 125);
}

TEST_F(PelmoMiceKeepsSettings, DamagedSettingsFilesAreSetAsideAndTheMouseKeepsItsOwnSettings)
{
    // The mouse's profiles are read before the program ever starts, so they are what the mouse
    // itself holds.
    const json factory = mouseProfiles();
    ASSERT_TRUE(factory.is_array());
    std::filesystem::create_directories(home.file("profile"));
    // Distinct seeds give the two files different contents, so each copy set aside can be matched
    // to its source.
    const std::vector<char> settings = randomBytes(5000, 1), macros = randomBytes(3000, 2);
    std::ofstream(home.file("profile/AllProfile"), std::ios::binary).write(settings.data(), settings.size());
    std::ofstream(home.file("profile/Macros"), std::ios::binary).write(macros.data(), macros.size());

    start();
    ASSERT_TRUE(waitForBox("A settings file is damaged"));
    const std::string told = boxText(*screen->last());
    EXPECT_NE(told.find("AllProfile.damaged-"), std::string::npos) << told;
    EXPECT_NE(told.find("Macros.damaged-"), std::string::npos) << told;
    EXPECT_NE(told.find("The mouse's own settings were read instead"), std::string::npos) << told;
    ASSERT_TRUE(closeBox());
    ASSERT_TRUE(connected());

    // Both files are kept beside, byte for byte.
    std::size_t setAside = 0;
    // Only names with the .damaged- prefix are counted, and each must equal its source byte for
    // byte. Exactly two copies means one per damaged file.
    for (const auto& entry : std::filesystem::directory_iterator(home.file("profile"))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("AllProfile.damaged-") || name.starts_with("Macros.damaged-")) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
            EXPECT_TRUE(bytes == (name.starts_with("AllProfile") ? settings : macros)) << name;
            ++setAside;
        }
    }
    EXPECT_EQ(setAside, 2u);

    // An apply sends what the mouse held, and saves it as the new files.
    ASSERT_TRUE(apply());
    const json after = mouseProfiles();
    ASSERT_TRUE(after.is_array());
    // All five profiles must match the mouse's values in these fields after the apply, so nothing
    // from the damaged files reached the mouse.
    for (std::size_t p = 0; p < 5; ++p) {
        SCOPED_TRACE("profile " + std::to_string(p + 1));
        for (const char* field : {"enabled", "buttons", "pollingRateHz", "powerSaveSeconds", "optical", "laser"})
            EXPECT_EQ(after[p][field], factory[p][field]) << field;
    }
}
