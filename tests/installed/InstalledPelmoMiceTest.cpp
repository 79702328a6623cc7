#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ChildProcess.h"
#include "DumpDriver.h"
#include "XvfbTest.h"
#include "app/pages/ControlNames.h"
#include "platform/window/WindowMessages.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::test;
namespace n = pelmo::app::names;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kPrefix = PELMO_INSTALLED_PREFIX;
const std::string kOutput = PELMO_TEST_OUTPUT;

// A file as it is now: replaced (an atomic write makes a new file) or
// changed, it differs.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    std::int64_t modified = 0;

    static FileStamp of(const std::string& path)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return {};
        return {true, info.st_ino, std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
    }
    bool operator==(const FileStamp&) const = default;
};

// Every file under a folder with its size, to see that a run left it alone.
std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code failure;
    for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        std::string entry = fs::relative(it->path(), folder).string();
        if (it->is_regular_file())
            entry += " " + std::to_string(it->file_size());
        files.push_back(entry);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The installed PelmoMice as a user starts it: from the staged prefix's
// bin/, with a home and XDG folders of its own and nothing of the build in
// its environment, under Xvfb against the emulated mouse. It is driven
// through its automation dump with XTest clicks and keys, and the mouse is
// checked with the installed pelmoctl after every step that changes it.
class InstalledPelmoMice : public XvfbTest<> {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const std::string& folder : {home, dataHome, configHome, runtime, ctlScratch})
            fs::create_directories(folder);
        ::chmod(runtime.c_str(), 0700);
        fs::create_directories(kOutput);
        fs::remove(kOutput + "/failure.png");
        prefixBefore = listing(kPrefix);
        driver.emplace(dump, *input, xvfb.display());
        ASSERT_TRUE(fs::exists(program())) << program() << " is not installed";
    }

    void TearDown() override
    {
        // What the screen and the program showed when a step failed, for
        // whoever looks at the failure.
        if (HasFailure()) {
            std::string error;
            if (driver && !driver->saveScreen(kOutput + "/failure.png", &error))
                std::cout << "no picture of the failure: " << error << "\n";
            if (driver)
                std::cout << driver->describeLast();
            if (running)
                std::cout << "PelmoMice's standard error:\n" << running->err();
        }
        running.reset();
        XvfbTest::TearDown();
    }

    static std::string program() { return kPrefix + "/bin/PelmoMice"; }
    static std::string pelmoctl() { return kPrefix + "/bin/pelmoctl"; }

    // A login's environment and nothing else (no library path, no
    // variables of the build), set in the child before it starts.
    std::function<void()> userEnvironment(bool withDump)
    {
        std::vector<std::pair<std::string, std::string>> variables = {
            {"PATH", "/usr/local/bin:/usr/bin:/bin"}, {"HOME", home}, {"XDG_DATA_HOME", dataHome},
            {"XDG_CONFIG_HOME", configHome},          {"XDG_RUNTIME_DIR", runtime}, {"DISPLAY", xvfb.display()},
        };
        if (withDump)
            variables.emplace_back("PELMO_UI_DUMP", dump);
        // The sanitizer build's settings reach its programs too.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                variables.emplace_back(name, value);
        return [variables, where = home] {
            ::clearenv();
            for (const auto& [name, value] : variables)
                ::setenv(name.c_str(), value.c_str(), 1);
            if (::chdir(where.c_str()) != 0)
                ::_exit(126);
        };
    }

    void start()
    {
        running = std::make_unique<RunningProgram>(std::vector<std::string>{program(), "--emulate=" + mouseState},
                                                   scratch.path(), userEnvironment(true));
    }

    // The emulated mouse's five profiles as the installed pelmoctl reads
    // them, as JSON; none, with the reason added to the test's failures,
    // when it cannot.
    std::optional<json> readMouse()
    {
        const std::string out = ctlScratch + "/read-settings";
        const ProgramOutcome read =
            runProgram({pelmoctl(), "--emulate=" + mouseState, "read", "--out", out}, ctlScratch, userEnvironment(false));
        if (read.status != 0 || read.out.rfind("read 5 profiles and ", 0) != 0
            || read.out.find(" into " + out + "\n") == std::string::npos) {
            ADD_FAILURE() << "pelmoctl read: exit " << read.status << "\n" << read.out << read.err;
            return std::nullopt;
        }
        const ProgramOutcome shown = runProgram({pelmoctl(), "show", "--json", out}, ctlScratch, userEnvironment(false));
        json settings = json::parse(shown.out, nullptr, false);
        if (shown.status != 0 || settings.is_discarded() || !settings.contains("profiles")) {
            ADD_FAILURE() << "pelmoctl show --json: exit " << shown.status << "\n" << shown.out << shown.err;
            return std::nullopt;
        }
        // The pointer levels are the session's, not the mouse's: a read
        // takes them from the session.
        json profiles = settings["profiles"];
        for (json& profile : profiles)
            for (const char* level : {"wheelLevel", "doubleClickLevel", "pointerSpeedLevel"})
                profile.erase(level);
        return profiles;
    }

    // Clicks the apply or master-reset button, confirms, and waits until the
    // program has saved what the mouse took: it saves only after a transfer
    // that reached the mouse whole, and the mouse is free again by then.
    void confirmTransfer(std::string_view button)
    {
        const FileStamp before = FileStamp::of(settingsFile());
        ASSERT_TRUE(driver->clickUntil(button, [](const Dump& read) {
            return read.shown("PopupWnd") == 1 && DumpDriver::shownControl(read, n::kPopupOkBtn.name);
        })) << "no confirmation after " << button;
        ASSERT_TRUE(driver->clickUntil(n::kPopupOkBtn.name, [](const Dump& read) { return read.shown("PopupWnd") == 0; }))
            << "the confirmation stayed";
        // The program ends the apply with a box that says it was applied,
        // or what failed instead.
        std::string told;
        ASSERT_TRUE(driver->waitForApplied(&told)) << "the program told: " << told;
        ASSERT_FALSE(FileStamp::of(settingsFile()) == before) << settingsFile() << " was not written";
    }

    std::string dataFolder() const { return dataHome + "/pelmo"; }
    std::string settingsFile() const { return dataFolder() + "/profile/AllProfile"; }

    static bool shown(const Dump& dump, std::string_view name) { return DumpDriver::shownControl(dump, name); }
    static bool selected(const Dump& dump, std::string_view name)
    {
        const DumpedControl* control = DumpDriver::shownControl(dump, name);
        return control && control->selected;
    }
    static std::string text(const Dump& dump, std::string_view name)
    {
        const DumpedControl* control = DumpDriver::shownControl(dump, name);
        return control ? control->text : std::string();
    }

    TemporaryFolder scratch, user;
    const std::string home = user.file("home"), dataHome = user.file("data"), configHome = user.file("config"),
                      runtime = user.file("runtime"), ctlScratch = scratch.file("pelmoctl");
    const std::string mouseState = scratch.file("mouse.state"), dump = scratch.file("dump.json");
    std::vector<std::string> prefixBefore;
    std::unique_ptr<RunningProgram> running;
    // Made once the server runs.
    std::optional<DumpDriver> driver;
};

} // namespace

TEST_F(InstalledPelmoMice, AUserSwitchesPagesAppliesDpiAndAKeyResetsChangesLanguageAndQuits)
{
    // A factory mouse, read before the program first talks to it.
    const std::optional<json> factory = readMouse();
    ASSERT_TRUE(factory);
    start();
    ASSERT_TRUE(driver->waitFor([](const Dump& read) { return read.shown("MSUIMainFrame") == 1; }))
        << running->err();

    // Every page in turn shows its own controls.
    struct Page {
        n::ControlName tab;
        n::ControlName control;
    };
    for (const Page& page : {Page{n::kPerformanceBtn, n::kPerfProfileOptions[0]}, Page{n::kMacroManageBtn, n::kMacroNewBtn},
                             Page{n::kTechSupportBtn, n::kApVersionLabel}, Page{n::kMainControlBtn, n::kAssignmentButtons[0]}})
        ASSERT_TRUE(driver->clickUntil(page.tab.name, [&](const Dump& read) {
            return selected(read, page.tab.name) && shown(read, page.control.name);
        })) << page.tab.name;

    // A changed DPI level of the first profile reaches the mouse, and
    // nothing else changes.
    const int level2 = (*factory)[0]["optical"]["dpi"][1].get<int>();
    const std::size_t column = level2 == 3200 ? 2 : 3;
    const n::ControlName dpiOption = n::kOpticalDpiOptions[5 + column];
    ASSERT_TRUE(driver->clickUntil(dpiOption.name, [&](const Dump& read) { return selected(read, dpiOption.name); }));
    ASSERT_NO_FATAL_FAILURE(confirmTransfer(n::kProfileOkBtn.name));
    std::optional<json> mouse = readMouse();
    ASSERT_TRUE(mouse);
    json expected = *factory;
    expected[0]["optical"]["dpi"][1] = n::kDpiColumns[column];
    EXPECT_EQ(*mouse, expected) << json::diff(expected, *mouse).dump(1);

    // A single key for the fourth button, chosen from its menu and typed.
    ASSERT_TRUE(driver->clickUntil(n::kAssignmentButtons[3].name,
                                  [](const Dump& read) { return read.shown("MenuUI") > 0; }));
    ASSERT_TRUE(driver->clickUntil(DumpDriver::byText("MenuUI", "Single Key"),
                                  [](const Dump& read) { return read.shown("KeysPopupWnd") == 1; }));
    ASSERT_TRUE(driver->tapUntil('A', [](const Dump& read) { return text(read, n::kKeysNameEdit.name) == " A "; }));
    ASSERT_TRUE(driver->clickUntil(n::kKeysOkBtn.name, [](const Dump& read) {
        return read.shown("KeysPopupWnd") == 0 && text(read, n::kAssignmentButtons[3].name) == "  A  Key ";
    }));
    ASSERT_NO_FATAL_FAILURE(confirmTransfer(n::kProfileOkBtn.name));
    mouse = readMouse();
    ASSERT_TRUE(mouse);
    expected[0]["buttons"][3] = json{{"function", "Single Key"}, {"key", " A "}};
    EXPECT_EQ(*mouse, expected) << json::diff(expected, *mouse).dump(1);

    // Master reset gives the mouse its factory settings back.
    ASSERT_NO_FATAL_FAILURE(confirmTransfer(n::kMasterResetBtn.name));
    mouse = readMouse();
    ASSERT_TRUE(mouse);
    EXPECT_EQ(*mouse, *factory) << json::diff(*factory, *mouse).dump(1);

    // Another language: the box shows it, the window speaks it, and the
    // choice is kept in the data folder.
    const std::string englishCaption = text(*driver->last(), n::kAssignmentButtons[3].name);
    ASSERT_TRUE(driver->clickUntil(n::kSelectLanguageCmb.name, [](const Dump& read) { return read.shown("ComboWnd") == 1; }));
    ASSERT_TRUE(driver->clickUntil(DumpDriver::byText("ComboWnd", " 简体中文 "), [&](const Dump& read) {
        return read.shown("ComboWnd") == 0 && text(read, n::kSelectLanguageCmb.name) == " 简体中文 "
            && text(read, n::kAssignmentButtons[3].name) != englishCaption;
    }));
    std::string error;
    EXPECT_TRUE(driver->saveScreen(kOutput + "/simplified-chinese.png", &error)) << error;
    EXPECT_NE(slurp(dataFolder() + "/config.ini").find("lang=02"), std::string::npos) << slurp(dataFolder() + "/config.ini");

    // Quit asks first; its OK ends the program.
    ASSERT_TRUE(driver->clickUntil(n::kQuitBtn.name, [](const Dump& read) {
        return read.shown("PopupWnd") == 1 && shown(read, n::kPopupOkBtn.name);
    }));
    const DumpedControl* ok = DumpDriver::shownControl(*driver->last(), n::kPopupOkBtn.name);
    ASSERT_NE(ok, nullptr);
    driver->click(ok->centreX(), ok->centreY());
    EXPECT_EQ(running->waitForExit(10000), 0) << running->err();

    // The program's data went to the user's data folder; the installed tree,
    // the home and the configuration folder were left alone.
    EXPECT_TRUE(fs::is_regular_file(settingsFile()));
    EXPECT_TRUE(fs::is_regular_file(dataFolder() + "/profile/Macros"));
    EXPECT_EQ(listing(kPrefix), prefixBefore);
    EXPECT_EQ(listing(home), std::vector<std::string>{});
    EXPECT_EQ(listing(configHome), std::vector<std::string>{});
}
