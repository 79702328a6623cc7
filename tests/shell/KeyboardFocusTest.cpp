#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings/SettingsStore.h"
#include "platform/window/WindowMessages.h"
#include "tests/shell/ShellTestSupport.h"
#include "ui/controls/CEditUI.h"

using namespace pelmo;
using namespace pelmo::platform;
namespace n = pelmo::app::names;

namespace {

// The skin's accent, in which the keyboard's focus ring is drawn.
constexpr std::uint32_t kAccent = 0xFFFF3C3C;

class KeyboardFocus : public test::ProgramTest {
protected:
    void SetUp() override
    {
        test::ProgramTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(settle());
    }

    std::string focusName()
    {
        ui::CControlUI* focus = window().Manager().GetFocus();
        return focus ? focus->GetName() : std::string();
    }
    // Tab until `name` has the focus; false when a whole round never
    // reaches it.
    bool tabTo(std::string_view name)
    {
        for (int i = 0; i < 80 && focusName() != name; ++i)
            display->pressKey(VK_TAB);
        return focusName() == name;
    }
    // The names Tab visits in one round, from the first stop.
    std::vector<std::string> round()
    {
        std::vector<std::string> visited;
        display->pressKey(VK_TAB);
        const std::string first = focusName();
        do {
            visited.push_back(focusName());
            display->pressKey(VK_TAB);
        } while (focusName() != first && visited.size() < 200);
        return visited;
    }
    // Whether the focused control's left edge, halfway down, is drawn in
    // the accent on screen.
    bool ringShown()
    {
        ui::CControlUI* focus = window().Manager().GetFocus();
        if (!focus)
            return false;
        const Rect at = focus->GetPos();
        const Point screen = windows().clientToScreen(window().GetHWND(), Point{at.left, (at.top + at.bottom) / 2});
        return display->screenshot().pixel(screen.x, screen.y) == kAccent;
    }
};

} // namespace

TEST_F(KeyboardFocus, TabVisitsOnlyControlsInSightAndMarksTheFocusInTheAccent)
{
    const n::ControlName tabs[] = {n::kMainControlBtn, n::kPerformanceBtn, n::kMacroManageBtn, n::kTechSupportBtn};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        click(tabs[page].name);
        ASSERT_EQ(window().currentPage(), page);
        const std::vector<std::string> visited = round();
        ASSERT_GT(visited.size(), 5u);
        // The header first, in the order it is seen, then the page, then
        // the footer.
        std::vector<std::string> order = visited;
        const auto first = std::find(order.begin(), order.end(), n::kSelectLanguageCmb.name);
        ASSERT_NE(first, order.end());
        std::rotate(order.begin(), first, order.end());
        const std::vector<std::string_view> header{n::kSelectLanguageCmb.name, n::kLedLightOnOffOption.name,
                                              n::kCloseBtn.name,          n::kMainControlBtn.name,
                                              n::kPerformanceBtn.name,    n::kMacroManageBtn.name,
                                              n::kTechSupportBtn.name};
        EXPECT_TRUE(std::equal(header.begin(), header.end(), order.begin()));
        EXPECT_EQ(order.back(), n::kQuitBtn.name);
        for (const std::string& name : visited) {
            ASSERT_TRUE(tabTo(name));
            ui::CControlUI* focus = window().Manager().GetFocus();
            EXPECT_FALSE(focus->GetPos().isEmpty()) << name << " takes the focus out of sight";
            auto* edit = dynamic_cast<ui::CEditUI*>(focus);
            EXPECT_FALSE(edit && edit->IsReadOnly()) << name << " cannot be typed into";
            EXPECT_TRUE(ringShown()) << name << " has no focus ring";
        }
        // Shift+Tab goes back the way it came.
        const std::string here = focusName();
        display->pressKey(VK_TAB);
        display->keyDown(VK_SHIFT);
        display->pressKey(VK_TAB);
        display->keyUp(VK_SHIFT);
        EXPECT_EQ(focusName(), here);
    }
    // A click puts the ring away.
    click(n::kMainControlBtn.name);
    EXPECT_FALSE(window().Manager().FocusMarkShown());
}

TEST_F(KeyboardFocus, EnterAndSpaceActivateTheFocusedTabSwitchAndButton)
{
    ASSERT_TRUE(tabTo(n::kPerformanceBtn.name));
    display->pressKey(VK_RETURN);
    EXPECT_EQ(window().currentPage(), 1);

    ASSERT_TRUE(tabTo(n::kMacroManageBtn.name));
    display->pressKey(VK_SPACE);
    EXPECT_EQ(window().currentPage(), 2);

    const int lights = program->Store().lightsOn;
    ASSERT_TRUE(tabTo(n::kLedLightOnOffOption.name));
    display->pressKey(VK_SPACE);
    EXPECT_NE(int{program->Store().lightsOn}, lights);

    // A box Tab reaches takes the keys typed, in place of its text.
    ASSERT_TRUE(tabTo(n::kDefaultDelayTimeEdit.name));
    display->typeText("75");
    display->pressKey(VK_TAB);
    EXPECT_EQ(control(n::kDefaultDelayTimeEdit.name)->GetText(), "75");

    ASSERT_TRUE(tabTo(n::kQuitBtn.name));
    display->pressKey(VK_RETURN);
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kExitPopup);
}

// In a popup Return is OK, unless Tab has put the focus on another button.
TEST_F(KeyboardFocus, ReturnOnTheFocusedCancelOfAPopupCancels)
{
    click(n::kQuitBtn.name);
    ASSERT_EQ(shown("PopupWnd"), 1);
    display->pressKey(VK_TAB);
    display->pressKey(VK_TAB);
    display->pressKey(VK_RETURN);
    windows().loop().runUntilIdle();
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_FALSE(display->quitReceived()) << "Return answered OK with Cancel focused";

    click(n::kQuitBtn.name);
    display->pressKey(VK_RETURN);
    windows().loop().runUntil([&] { return display->quitReceived(); }, 2000);
    EXPECT_TRUE(display->quitReceived());
}
