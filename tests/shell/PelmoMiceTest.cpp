#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "app/settings/DataFolder.h"
#include "ChildProcess.h"
#include "app/settings/SettingsStore.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/COptionUI.h"
#include "tests/shell/ShellTestSupport.h"

using namespace pelmo;
using namespace pelmo::platform;
namespace n = pelmo::app::names;

namespace {

using PelmoMice = test::ProgramTest;

// A window that repaints itself on every tick of a timer, to show whether
// the loop keeps running.
LResult ticker(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_TIMER) {
        windows.setProperty(window, "ticks", windows.property(window, "ticks") + 1);
        windows.invalidateRect(window, nullptr, false);
        return 0;
    }
    if (message == WM_PAINT) {
        PaintStruct paint = windows.beginPaint(window);
        windows.endPaint(window, paint);
        return 0;
    }
    return windows.defWindowProc(window, message, wParam, lParam);
}

} // namespace

TEST_F(PelmoMice, StartsWithItsShapedWindowAndShowsWhatTheMouseHolds)
{
    ASSERT_TRUE(start());
    const WindowHandle main = window().GetHWND();
    EXPECT_EQ(windows().className(main), "MSUIMainFrame");
    EXPECT_EQ(windows().windowRect(main).width(), 1025);
    EXPECT_EQ(windows().windowRect(main).height(), 701);
    ASSERT_NE(windows().windowRegion(main), nullptr);  // the mask's outline
    ASSERT_TRUE(settle());
    EXPECT_FALSE(window().notDetected());
    // Without a settings file the profiles come from the mouse; nothing is saved.
    auto* first = dynamic_cast<ui::COptionUI*>(control(n::kProfileOptions[0].name));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(program->Store().profiles[0].enabled, 1);
    EXPECT_FALSE(std::filesystem::exists(program->Data().allProfilePath()));
    EXPECT_TRUE(messages.shown.empty());
}

// Without a mouse the not-detected popup shows as soon as the window has
// looked, not only at the first click; clicks then reach only Quit.
TEST_F(PelmoMice, WithoutAMouseTheNotDetectedPopupShowsAtOnceAndOnlyQuitPasses)
{
    faults().unplugged = 1;
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(window().notDetected());
    EXPECT_EQ(shown("PopupWnd"), 1);
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kNotDetectedPopup);
    click(n::kPerformanceBtn.name);
    EXPECT_EQ(shown("PopupWnd"), 1);
    EXPECT_EQ(window().currentPage(), 0);  // the click went nowhere
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kNotDetectedPopup);

    // Quit still works: its confirmation opens, and Return confirms it.
    click(n::kQuitBtn.name);
    EXPECT_EQ(shown("PopupWnd"), 2);
    display->pressKey(VK_RETURN);
    windows().loop().runUntil([&] { return display->quitReceived(); }, 2000);
    EXPECT_TRUE(display->quitReceived());
}

// The window manager's close (its button, Alt+F4) asks as the Quit button
// does: cancelled, the program goes on; confirmed, it ends.
TEST_F(PelmoMice, ClosingTheWindowFromOutsideAsksFirstAsQuitDoes)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    windows().nativeCloseRequested(window().GetHWND());
    windows().loop().runUntilIdle();
    EXPECT_EQ(shown("PopupWnd"), 1);
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kExitPopup);
    EXPECT_FALSE(display->quitReceived());

    windows().nativeCloseRequested(window().GetHWND()); // a second request asks nothing more
    windows().loop().runUntilIdle();
    EXPECT_EQ(shown("PopupWnd"), 1);
    display->pressKey(VK_ESCAPE);
    windows().loop().runUntilIdle();
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_FALSE(display->quitReceived());

    windows().nativeCloseRequested(window().GetHWND());
    windows().loop().runUntilIdle();
    display->pressKey(VK_RETURN);
    windows().loop().runUntil([&] { return display->quitReceived(); }, 2000);
    EXPECT_TRUE(display->quitReceived());
}

TEST_F(PelmoMice, ApplyReachesTheMouseAndTheFilesWhileTheWindowKeepsRunning)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    program->Store().profiles[1].pollingRateHz = 250;  // an edit the mouse must receive
    windows().registerClass(WindowClass{"Ticker", 0, &ticker, CursorShape::Arrow});
    CreateStruct params;
    params.className = "Ticker";
    params.style = WS_POPUP | WS_VISIBLE;
    params.width = 10;
    params.height = 10;
    const WindowHandle ticking = windows().createWindow(params);
    windows().setTimer(ticking, 1, 20);

    click(n::kProfileOkBtn.name);
    ASSERT_EQ(shown("PopupWnd"), 1);
    display->pressKey(VK_RETURN);
    display->clearPresented();
    windows().setProperty(ticking, "ticks", 0);
    EXPECT_TRUE(window().busy());
    ASSERT_TRUE(settle());
    // The apply takes over a second of protocol pauses; the loop ran all along.
    EXPECT_GT(windows().property(ticking, "ticks"), 20);
    EXPECT_GT(display->presentedCount(), 20u);
    EXPECT_EQ(told(), std::vector{applied()});
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(std::filesystem::exists(program->Data().allProfilePath()));
    EXPECT_TRUE(std::filesystem::exists(program->Data().macroStorePath()));
}

TEST_F(PelmoMice, AFailedApplySavesNothingAndSaysWhichProfilesDidNotReachTheMouse)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    faults().failSetAt = 3;  // the second profile's first report
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("profile 2"), std::string::npos) << messages.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(program->Data().allProfilePath()));
    EXPECT_FALSE(std::filesystem::exists(program->Data().macroStorePath()));
}

// An apply that failed after a profile's first half went out leaves the mouse
// holding a mix of old and new settings: the user is told so and asked to
// apply again, and confirming sends everything once more. A failure that
// left every profile as it was asks nothing.
TEST_F(PelmoMice, AnApplyThatMayHaveLeftAProfilePartlyWrittenOffersToApplyAgain)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    program->Store().profiles[0].pollingRateHz = 250;
    faults().failSetAt = 2; // the second half of profile 1
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(windows().loop().runUntil([&] { return shown("PopupWnd") == 1; }, 5000));
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& told = messages.shown[0].text;
    EXPECT_NE(told.find("profile 1 may be partly written: apply again"), std::string::npos) << told;
    EXPECT_NE(told.find("Confirm in the next window"), std::string::npos) << told;
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kApplyPopup);
    EXPECT_EQ(mouseState().images[0][21], 3) << "the first half took the new rate";
    EXPECT_FALSE(std::filesystem::exists(program->Data().allProfilePath()));

    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    windows().loop().runUntilIdle();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, applied());
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_TRUE(std::filesystem::exists(program->Data().allProfilePath()));
    EXPECT_EQ(mouseState().images[0][21], 3);

    // The library refuses nothing here; a mouse that cannot be opened took
    // nothing, and there is nothing to mend.
    faults().unplugged = 1;
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    windows().loop().runUntil([] { return false; }, 300);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text.find("may be partly written"), std::string::npos) << messages.shown[2].text;
    EXPECT_EQ(shown("PopupWnd"), 0);
}

// The lighting is the user's choice like any setting: switched off and
// applied, it stays off when the program starts again, on the mouse and on
// the switch.
TEST_F(PelmoMice, TheLightingSwitchedOffAndAppliedStaysOffAfterARestart)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    auto* lights = dynamic_cast<ui::COptionUI*>(control(n::kLedLightOnOffOption.name));
    ASSERT_NE(lights, nullptr);
    ASSERT_TRUE(lights->IsSelected());
    click(n::kLedLightOnOffOption.name);
    ASSERT_TRUE(windows().loop().runUntil([&] { return mouseState().lightsOn == 0; }, 2000));
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_EQ(told(), std::vector{applied()});

    program.reset();
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    windows().loop().runUntilIdle();
    lights = dynamic_cast<ui::COptionUI*>(control(n::kLedLightOnOffOption.name));
    ASSERT_NE(lights, nullptr);
    EXPECT_FALSE(lights->IsSelected());
    EXPECT_EQ(program->Store().lightsOn, 0);
    EXPECT_EQ(mouseState().lightsOn, 0);
    EXPECT_EQ(told(), std::vector{applied()}) << "the restart says nothing";
}

// A config.ini that cannot be written (here a folder stands in its place):
// the user hears of it once, and the program goes on in the language chosen.
TEST_F(PelmoMice, ALanguageThatCannotBeSavedIsToldOnceAndTheChosenLanguageStays)
{
    const std::string config = app::DataFolder::forThisProgram(home.path()).configPath();
    std::filesystem::create_directories(config);
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Notice by App");
    EXPECT_NE(messages.shown[0].text.find("language could not be saved"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find(config), std::string::npos) << messages.shown[0].text;

    auto* languages = dynamic_cast<ui::CComboUI*>(control(n::kSelectLanguageCmb.name));
    ASSERT_NE(languages, nullptr);
    languages->SelectItemAt(2);
    windows().loop().runUntilIdle();
    EXPECT_EQ(program->LanguageIndex(), 2);
    languages->SelectItemAt(1);
    windows().loop().runUntilIdle();
    EXPECT_EQ(program->LanguageIndex(), 1);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(config));
}

TEST_F(PelmoMice, AfterAnApplyAFileThatCannotBeSavedIsNamedWithTheReason)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    // The macro file cannot be replaced: a folder stands in its place.
    std::filesystem::remove(program->Data().macroStorePath());
    ASSERT_TRUE(std::filesystem::create_directory(program->Data().macroStorePath()));
    messages.shown.clear();
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The settings reached the mouse and were saved, but the macros could not be: "
                                      "cannot write " + program->Data().macroStorePath()
                                          + ": it is a folder, not a regular file");
    EXPECT_TRUE(std::filesystem::exists(program->Data().allProfilePath()));
}

TEST(PelmoMiceCommandLine, ATraceThatCannotBeWrittenStopsTheProgramBeforeItStarts)
{
    test::TemporaryFolder home;
    const std::string fifo = home.file("trace.fifo"), link = home.file("link.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(home.file("elsewhere.log"), link);
    const struct {
        std::string trace;
        const char* reason;
    } cases[] = {
        {home.path(), "Is a directory"},
        {fifo, "it is a FIFO, not a regular file"},
        {link, "it is a symbolic link; name the file itself"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.trace);
        const test::ProgramOutcome outcome = test::runProgram(
            {PELMO_MICE, "--emulate", "--home", home.path(), "--trace", bad.trace, "--snapshot", home.file("p.png")},
            home.path(),
            [&] {
                ::setenv("PELMO_DISPLAY", "headless", 1);
                ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
                ::unsetenv("PELMO_TRACE");
            },
            30);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "PelmoMice: cannot write the protocol trace to " + bad.trace + ": " + bad.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(home.file("p.png")));
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("elsewhere.log")));
}

// A profile file's long name wraps in its box in whole lines, the last one
// ending in an ellipsis, below the box's folder sign.
TEST_F(PelmoMice, ALongProfileNameWrapsInWholeLinesEndingInAnEllipsis)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    ui::CControlUI* label = control(n::kProfileNameLabel.name);
    ASSERT_TRUE(label);
    label->SetText("A_profile_file_whose_name_goes_on_and_on_well_beyond_what_its_box_can_show_at_once.zrp");
    windows().loop().runUntilIdle();

    const Point origin = windows().clientToScreen(window().GetHWND(), Point{0, 0});
    const Rect box = label->GetPos().offset(origin.x, origin.y);
    const Rect below{box.left + 1, box.top + 20, box.right - 1, box.bottom - 1};
    const Surface shot = display->screenshot();
    // The rows and the rightmost column of the letters' grey (the box is
    // near black), and the rows of each line of ink.
    std::vector<int> inkRows;
    int right = -1;
    for (int y = below.top; y < below.bottom; ++y) {
        bool inked = false;
        for (int x = below.left; x < below.right; ++x)
            if (((shot.pixel(x, y) >> 8) & 0xFF) > 0x70) {
                inked = true;
                right = std::max(right, x);
            }
        if (inked)
            inkRows.push_back(y);
    }
    ASSERT_FALSE(inkRows.empty());
    int lines = 1;
    for (std::size_t i = 1; i < inkRows.size(); ++i)
        lines += inkRows[i] > inkRows[i - 1] + 1 ? 1 : 0;
    EXPECT_GE(lines, 2) << "the name wraps";
    EXPECT_LT(inkRows.back(), below.bottom - 1) << "the last line is whole";

    // The last ink of the last line is the ellipsis: low dots, no letter.
    const int lastTop = *std::find_if(inkRows.rbegin(), inkRows.rend(), [&](int y) {
        return std::find(inkRows.begin(), inkRows.end(), y - 1) == inkRows.end();
    });
    bool tallInk = false;
    for (int y = lastTop; y <= lastTop + (inkRows.back() - lastTop) / 2; ++y)
        for (int x = right - 3; x <= right; ++x)
            tallInk = tallInk || ((shot.pixel(x, y) >> 8) & 0xFF) > 0x70;
    EXPECT_FALSE(tallInk) << "the name is cut through a letter";
}
