#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "app/settings/SettingsStore.h"
#include "platform/window/WindowMessages.h"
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

TEST_F(PelmoMice, WithoutAMouseTheFirstClickOpensTheNotDetectedPopupAndOnlyQuitPasses)
{
    faults().unplugged = 1;
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(window().notDetected());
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
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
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
