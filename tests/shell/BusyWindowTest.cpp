#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "app/settings/SettingsStore.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "platform/window/WindowMessages.h"
#include "tests/shell/ShellTestSupport.h"

using namespace pelmo;
using namespace pelmo::platform;
namespace n = pelmo::app::names;

namespace {

// The program while a transfer with the mouse runs. The device worker is
// held on a job of the test's own, so the transfers the window starts wait
// behind it for as long as the test needs; the window cannot tell the
// difference from a slow mouse.
class BusyWindow : public test::ProgramTest {
public:
    void TearDown() override
    {
        release();
        ProgramTest::TearDown();
    }

    void hold()
    {
        gate_ = std::make_unique<std::promise<void>>();
        program->Worker().submit<int>([opened = gate_->get_future().share()] {
            opened.wait();
            return 0;
        }, [](int&) {});
    }
    void release()
    {
        if (gate_)
            std::exchange(gate_, nullptr)->set_value();
    }

    // Starts the program and brings it to a transfer that waits for
    // `release`; false when the window does not show itself busy.
    enum class Transfer { StartUpRead, Apply, MasterReset };
    bool startBusyWith(Transfer transfer)
    {
        if (!start())
            return false;
        if (transfer == Transfer::StartUpRead) {
            // The start-up read's first job is out already; the read itself
            // is submitted when that job ends, behind the hold.
            hold();
        } else {
            if (!settle())
                return false;
            hold();
            click(transfer == Transfer::Apply ? n::kProfileOkBtn.name : n::kMasterResetBtn.name);
            display->pressKey(VK_RETURN);
        }
        windows().loop().runUntilIdle();
        return window().busy();
    }

    std::string storeBytes()
    {
        const app::SettingsStore& store = program->Store();
        return std::string(reinterpret_cast<const char*>(&store.profiles), sizeof store.profiles)
               + char(store.lightsOn) + char(store.activeProfile);
    }
    bool enabled(std::string_view name) { return control(name)->IsEnabled(); }
    std::string text(app::MainWindowText row) { return std::string(app::text(app::MainWindowTextTable, row, 0)); }
    // A point on the screen outside the main window.
    Point outside()
    {
        const Rect at = windows().windowRect(window().GetHWND());
        return Point{at.right + 20, at.bottom + 20};
    }

private:
    std::unique_ptr<std::promise<void>> gate_;
};

const struct {
    const char* what;
    BusyWindow::Transfer transfer;
} kTransfers[] = {
    {"the start-up read", BusyWindow::Transfer::StartUpRead},
    {"an apply", BusyWindow::Transfer::Apply},
    {"a master reset", BusyWindow::Transfer::MasterReset},
};

} // namespace

// While the mouse is read or written the window says so with the wait
// cursor, even where the pointer has not been yet, and with a dimmed Apply;
// the page tabs and the language box answer as ever, and whatever would
// edit the settings being transferred stays still until the end.
TEST_F(BusyWindow, DuringATransferThePageTabsAndTheLanguageBoxWorkAndNothingElseDoes)
{
    for (const auto& each : kTransfers) {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(startBusyWith(each.transfer));
        const WindowHandle main = window().GetHWND();
        const Point away = outside();
        display->mouseMove(away.x, away.y);
        EXPECT_EQ(display->cursorOf(main), CursorShape::Wait);
        EXPECT_FALSE(enabled(n::kProfileOkBtn.name));
        EXPECT_FALSE(enabled(n::kPerfProfileOkBtn.name));

        const struct {
            std::string_view tab;
            int page;
        } tabs[] = {{n::kPerformanceBtn.name, 1}, {n::kMacroManageBtn.name, 2}, {n::kTechSupportBtn.name, 3},
                    {n::kMainControlBtn.name, 0}};
        for (const auto& tab : tabs) {
            click(tab.tab);
            EXPECT_EQ(window().currentPage(), tab.page) << tab.tab;
        }
        click(n::kSelectLanguageCmb.name);
        ASSERT_EQ(shown("ComboWnd"), 1);
        display->pressKey(VK_DOWN);
        display->pressKey(VK_RETURN);
        EXPECT_EQ(shown("ComboWnd"), 0);
        EXPECT_EQ(program->LanguageIndex(), 1);

        const std::string before = storeBytes();
        for (std::string_view still : {n::kLedLightOnOffOption.name, n::kSensorLaserBtn.name,
                                       n::kProfileOptions[2].name, n::kProfileLoadBtn.name, n::kQuitBtn.name}) {
            click(still);
            EXPECT_EQ(storeBytes(), before) << still;
            EXPECT_EQ(shown("PopupWnd"), 0) << still;
        }
        EXPECT_EQ(window().sensorMode(), 0);
        EXPECT_EQ(window().currentProfile(), 0);
        EXPECT_EQ(display->cursorOf(main), CursorShape::Wait);

        release();
        ASSERT_TRUE(settle());
        EXPECT_NE(display->cursorOf(main), CursorShape::Wait);
        EXPECT_TRUE(enabled(n::kProfileOkBtn.name));
        EXPECT_TRUE(enabled(n::kPerfProfileOkBtn.name));
        EXPECT_EQ(program->LanguageIndex(), 1) << "the language chosen meanwhile stays";

        // The next transfer starts from a new program on a data folder as new.
        program.reset();
        display = nullptr;
        std::filesystem::remove_all(home.path());
        std::filesystem::create_directories(home.path());
    }
}

// Apply pressed again before the running apply has ended is answered, on
// either page that has it, and asks for no second confirmation; the first
// apply then ends as it would have, and says so.
TEST_F(BusyWindow, ASecondApplyDuringARunningOneIsToldToWaitAndTheFirstSaysWhenItIsDone)
{
    ASSERT_TRUE(startBusyWith(Transfer::Apply));
    messages.shown.clear();
    click(n::kProfileOkBtn.name);
    click(n::kPerformanceBtn.name);
    click(n::kPerfProfileOkBtn.name);
    EXPECT_EQ(shown("PopupWnd"), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& told : messages.shown) {
        EXPECT_EQ(told.text, text(app::MainWindowText::ApplyWhileBusy));
        EXPECT_EQ(told.caption, "Notice by App");
    }

    messages.shown.clear();
    release();
    ASSERT_TRUE(settle());
    windows().loop().runUntilIdle();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, text(app::MainWindowText::ApplyDone));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_TRUE(std::filesystem::exists(program->Data().allProfilePath()));
}
