#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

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

// X buttons as XTest names them.
constexpr unsigned kMiddleButton = 2;
constexpr unsigned kRightButton = 3;
constexpr unsigned kControlKey = 0x11;
constexpr unsigned kReturnKey = 0x0D;

// The real PelmoMice on a private Xvfb against the emulated mouse, driven
// through its automation dump and XTest as a user would drive it; what
// reached the mouse is read back with pelmoctl, from a data folder of its
// own, so the program's files play no part in it.
class MacroEditingOnXvfb : public XvfbTest<> {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ::chmod(runtime.path().c_str(), 0700);
        driver.emplace(scratch.file("dump.json"), *input, xvfb.display());
    }

    void TearDown() override
    {
        if (HasFailure() && driver) {
            std::string error;
            if (!driver->saveScreen(PELMO_BUILD_FOLDER "/e2e-MacroEditing-failure.png", &error))
                std::cout << "no picture of the failure: " << error << "\n";
            std::cout << driver->describeLast();
            if (program)
                std::cout << "PelmoMice's standard error:\n" << program->err();
        }
        program.reset();
        XvfbTest::TearDown();
    }

    std::function<void()> environment(bool withDump) const
    {
        const std::string display = xvfb.display(), dump = scratch.file("dump.json"), runtimeFolder = runtime.path();
        return [display, dump, runtimeFolder, withDump] {
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
            if (withDump)
                ::setenv("PELMO_UI_DUMP", dump.c_str(), 1);
            else
                ::unsetenv("PELMO_UI_DUMP");
            ::unsetenv("PELMO_DISPLAY");
        };
    }

    void start()
    {
        program = std::make_unique<RunningProgram>(
            std::vector<std::string>{PELMO_MICE, "--emulate=" + mouseState(), "--home", home.path()}, scratch.path(),
            environment(true));
    }

    std::string mouseState() const { return scratch.file("mouse.state"); }

    // The macros the emulated mouse holds, as pelmoctl reads them into a
    // settings file of its own and shows them as JSON; none, with the reason
    // added to the failures, when it cannot.
    std::optional<json> macrosOnTheMouse()
    {
        const std::string out = ctlHome.file("read-settings");
        const ProgramOutcome read = runProgram(
            {PELMOCTL, "--emulate=" + mouseState(), "--home", ctlHome.path(), "--quiet", "read", "--out", out},
            ctlHome.path(), environment(false));
        if (read.status != 0) {
            ADD_FAILURE() << "pelmoctl read: exit " << read.status << "\n" << read.out << read.err;
            return std::nullopt;
        }
        const ProgramOutcome shown =
            runProgram({PELMOCTL, "--home", ctlHome.path(), "show", "--json", out}, ctlHome.path(), environment(false));
        json settings = json::parse(shown.out, nullptr, false);
        if (shown.status != 0 || settings.is_discarded() || !settings.contains("macros")) {
            ADD_FAILURE() << "pelmoctl show --json: exit " << shown.status << "\n" << shown.out << shown.err;
            return std::nullopt;
        }
        return settings;
    }

    static const DumpedControl* shown(const Dump& dump, std::string_view name)
    {
        return DumpDriver::shownControl(dump, name);
    }
    static std::string text(const Dump& dump, std::string_view name)
    {
        const DumpedControl* control = shown(dump, name);
        return control ? control->text : std::string();
    }
    // The shown rows of the main window whose text is `wanted`, the blanks
    // around it aside.
    static int rows(const Dump& dump, std::string_view wanted)
    {
        const DumpedWindow* main = dump.window("MSUIMainFrame");
        int count = 0;
        if (main)
            for (const DumpedControl& control : main->controls) {
                const std::size_t first = control.text.find_first_not_of(' ');
                const std::size_t last = control.text.find_last_not_of(' ');
                if (control.visible && first != std::string::npos
                    && std::string_view(control.text).substr(first, last - first + 1) == wanted)
                    ++count;
            }
        return count;
    }
    // The first shown control in a window of that class whose text starts
    // with `prefix` after its leading blanks (menu rows end in arrows).
    static DumpDriver::Finder startingWith(std::string_view windowClass, std::string prefix)
    {
        return [windowClass = std::string(windowClass), prefix](const Dump& dump) -> const DumpedControl* {
            for (const DumpedWindow& window : dump.windows)
                if (window.visible && window.className == windowClass)
                    for (const DumpedControl& control : window.controls) {
                        const std::size_t first = control.text.find_first_not_of(' ');
                        if (control.visible && first != std::string::npos
                            && std::string_view(control.text).substr(first).starts_with(prefix))
                            return &control;
                    }
            return nullptr;
        };
    }

    // Replaces an edit's text with `typed`, as a user does: click into it,
    // select all, type, and end the editing with Return. Keys typed before
    // the edit has taken the focus go elsewhere, so a try that did not take
    // is made again.
    void type(std::string_view edit, const std::string& typed)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            ASSERT_TRUE(driver->waitFor([&](const Dump& read) { return shown(read, edit) != nullptr; })) << edit;
            const DumpedControl* control = shown(*driver->last(), edit);
            ASSERT_TRUE(driver->click(control->centreX(), control->centreY()));
            ASSERT_TRUE(input->key(kControlKey, true));
            ASSERT_TRUE(input->tap('A'));
            ASSERT_TRUE(input->key(kControlKey, false));
            for (char digit : typed)
                ASSERT_TRUE(input->tap(static_cast<unsigned>(digit)));
            ASSERT_TRUE(input->tap(kReturnKey));
            if (driver->waitFor([&](const Dump& read) { return text(read, edit) == typed; }, 2000))
                return;
        }
        FAIL() << edit << " holds \"" << text(*driver->last(), edit) << "\"";
    }

    TemporaryFolder scratch, home, runtime, ctlHome;
    std::unique_ptr<RunningProgram> program;
    // Made once the server runs.
    std::optional<DumpDriver> driver;
};

} // namespace

// Clicks of the right and middle buttons made over the program's own window
// are recorded press and release, so no button stays held when the mouse
// plays the macro; a delay inserted right after a recorded one becomes one
// pause of their sum, and the mouse gets exactly that.
TEST_F(MacroEditingOnXvfb, ClicksRecordedOverTheWindowAndAJoinedDelayReachTheMouseAsShown)
{
    start();
    ASSERT_TRUE(driver->waitFor([](const Dump& read) { return shown(read, n::kMacroManageBtn.name) != nullptr; }))
        << program->err();
    ASSERT_TRUE(driver->clickUntil(n::kMacroManageBtn.name,
                                   [](const Dump& read) { return shown(read, n::kMacroNewBtn.name) != nullptr; }));
    ASSERT_TRUE(driver->clickUntil(n::kMacroNewBtn.name,
                                   [](const Dump& read) { return text(read, "macro_file_name_1") == "Macro_1"; }));
    // The new macro is chosen by a click on its row, beside its name.
    const DumpedControl* name = shown(*driver->last(), "macro_file_name_1");
    ASSERT_TRUE(name);
    ASSERT_TRUE(driver->click(name->x + name->width + 20, name->centreY()));

    // Every delay recorded is the default one: 6 ms.
    ASSERT_TRUE(driver->clickUntil(n::kInsertDefaultDelayOption.name, [](const Dump& read) {
        const DumpedControl* option = shown(read, n::kInsertDefaultDelayOption.name);
        return option && option->selected;
    }));
    ASSERT_NO_FATAL_FAILURE(type(n::kDefaultDelayTimeEdit.name, "6"));

    // A delay in the macro before recording shows when recording has
    // started, and the raw input with it: starting empties the list.
    // Each click inserts a delay: one click, then wait.
    ASSERT_NO_FATAL_FAILURE(type(n::kInsertDelayTimeEdit.name, "6"));
    const DumpedControl* insert = shown(*driver->last(), n::kInsertDelayTimeBtn.name);
    ASSERT_TRUE(insert);
    ASSERT_TRUE(driver->click(insert->centreX(), insert->centreY()));
    ASSERT_TRUE(driver->waitFor([](const Dump& read) { return rows(read, "0.006 Sec Delay") == 1; }));
    ASSERT_TRUE(driver->clickUntil(n::kMacroRecordBtn.name,
                                   [](const Dump& read) { return rows(read, "0.006 Sec Delay") == 0; }))
        << "recording did not start";
    // Over the event list, which does nothing with these buttons.
    const DumpedControl* list = shown(*driver->last(), n::kMacroItemList.name);
    ASSERT_TRUE(list);
    for (unsigned button : {kRightButton, kMiddleButton}) {
        ASSERT_TRUE(input->motion(list->centreX(), list->centreY()));
        ASSERT_TRUE(input->button(button, true));
        ASSERT_TRUE(input->button(button, false));
    }
    ASSERT_TRUE(driver->waitFor([](const Dump& read) { return rows(read, "Scroll Wheel Click Up") == 1; }))
        << "the middle button's release was not recorded";
    const DumpedControl* stop = shown(*driver->last(), n::kMacroRecordStopBtn.name);
    ASSERT_TRUE(stop);
    ASSERT_TRUE(driver->click(stop->centreX(), stop->centreY()));
    ASSERT_TRUE(driver->waitFor([](const Dump& read) {
        return rows(read, "Right Click        Down") == 1 && rows(read, "Right Click        Up") == 1
            && rows(read, "Scroll Wheel Click Down") == 1 && rows(read, "Scroll Wheel Click Up") == 1
            && rows(read, "0.006 Sec Delay") == 3;
    }));

    // 1500 ms inserted after the first delay joins it.
    ASSERT_NO_FATAL_FAILURE(type(n::kInsertDelayTimeEdit.name, "1500"));
    const DumpedControl* firstDelay = DumpDriver::shownText(*driver->last(), "MSUIMainFrame", "0.006 Sec Delay");
    ASSERT_TRUE(firstDelay);
    ASSERT_TRUE(driver->click(firstDelay->centreX(), firstDelay->centreY()));
    insert = shown(*driver->last(), n::kInsertDelayTimeBtn.name);
    ASSERT_TRUE(insert);
    ASSERT_TRUE(driver->click(insert->centreX(), insert->centreY()));
    ASSERT_TRUE(driver->waitFor([](const Dump& read) {
        return rows(read, "1.506 Sec Delay") == 1 && rows(read, "0.006 Sec Delay") == 2;
    }));

    // The macro on the fourth button, played once; then applied.
    ASSERT_TRUE(driver->clickUntil(n::kMainControlBtn.name,
                                   [](const Dump& read) { return shown(read, n::kAssignmentButtons[3].name) != nullptr; }));
    ASSERT_TRUE(driver->clickUntil(n::kAssignmentButtons[3].name, [](const Dump& read) { return read.shown("MenuUI") > 0; }));
    ASSERT_TRUE(driver->clickUntil(startingWith("MenuUI", "Macro "),
                                   [](const Dump& read) { return DumpDriver::shownText(read, "MenuUI", "Macro_1"); }));
    ASSERT_TRUE(driver->clickUntil(DumpDriver::byText("MenuUI", "Macro_1"),
                                   [](const Dump& read) { return read.shown("MacroPlayOptionWnd") == 1; }));
    ASSERT_TRUE(driver->clickUntil(n::kMacroPlayOkBtn.name, [](const Dump& read) {
        return read.shown("MacroPlayOptionWnd") == 0 && text(read, n::kAssignmentButtons[3].name).find("Macro_1") != std::string::npos;
    }));
    ASSERT_TRUE(driver->clickUntil(n::kProfileOkBtn.name, [](const Dump& read) {
        return read.shown("PopupWnd") == 1 && shown(read, n::kPopupOkBtn.name);
    }));
    ASSERT_TRUE(driver->clickUntil(n::kPopupOkBtn.name, [](const Dump& read) { return read.shown("PopupWnd") == 0; }));
    // The program saves once the mouse took everything, and says so or what failed.
    std::string told;
    ASSERT_TRUE(driver->waitForApplied(&told)) << told;

    const std::optional<json> mouse = macrosOnTheMouse();
    ASSERT_TRUE(mouse);
    const json& button = (*mouse)["profiles"][0]["buttons"][3];
    EXPECT_EQ(button["function"], "Macro") << button.dump();
    ASSERT_EQ((*mouse)["macros"].size(), 1u) << (*mouse)["macros"].dump(1);
    const json expected = json::parse(R"([
        {"mouse": "Right Click    ", "action": "down"}, {"delay": "1.506"},
        {"mouse": "Right Click    ", "action": "up"}, {"delay": "0.006"},
        {"mouse": "Middle Click   ", "action": "down"}, {"delay": "0.006"},
        {"mouse": "Middle Click   ", "action": "up"}
    ])");
    const json& events = (*mouse)["macros"][0]["events"];
    EXPECT_EQ(events, expected) << json::diff(expected, events).dump(1);
}
