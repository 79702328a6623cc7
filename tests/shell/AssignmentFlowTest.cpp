#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/keys/ButtonFunction.h"
#include "app/link/ProfileConversion.h"
#include "app/macros/MacroPlayOption.h"
#include "app/popups/SkinnedPopupWnd.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoredText.h"
#include "app/texts/AssignmentMenuTexts.h"
#include "pelmo_api.h"
#include "platform/window/WindowMessages.h"
#include "tests/shell/ShellTestSupport.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListUI.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/CMenuUI.h"

using namespace pelmo;
using namespace pelmo::platform;
namespace n = pelmo::app::names;
using app::ButtonFunction;

namespace {

// The program with the mouse's profiles shown, and the means to give a
// button a function: through its menu, or by the command the menu posts.
class Assignment : public test::ProgramTest {
public:
    void SetUp() override
    {
        test::ProgramTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(settle());
    }

    app::AppProfile& profile(int index = 0) { return program->Store().profiles[index]; }
    // The stored fields by value: the packed record leaves them unaligned.
    std::int32_t function(std::size_t button, int index = 0) { return profile(index).buttonFunction[button]; }
    std::int32_t param(std::size_t button) { return profile().buttonParam[button]; }
    std::int32_t repeat(std::size_t button) { return profile().macroRepeat[button]; }
    std::string caption(std::size_t button)
    {
        return control(n::kAssignmentButtons[button].name)->GetText();
    }
    // The command a menu row posts, for the button, as a choice would.
    void choose(std::size_t button, unsigned command)
    {
        click(n::kAssignmentButtons[button].name);
        ASSERT_TRUE(window().assignMenuOpen());
        display->pressKey(VK_ESCAPE);
        ASSERT_FALSE(window().assignMenuOpen());
        windows().postMessage(window().GetHWND(), WM_COMMAND, makeWParam(command, 0), 0);
        display->runUntilIdle();
    }
    // A macro in the next free slot that types the key.
    void addMacro(std::string_view name, std::string_view key = " A ")
    {
        app::SettingsStore& store = program->Store();
        app::MacroRecord& macro = store.macros[store.macroCount];
        app::storeFieldText(macro.name, name);
        macro.eventCount = 2;
        for (int i = 0; i < 2; ++i) {
            app::storeFieldText(macro.events[i].kind, "k");
            app::storeFieldText(macro.events[i].text, key);
            app::storeFieldText(macro.events[i].action, i == 0 ? "down" : "up");
        }
        ++store.macroCount;
    }
    // Gives the button a macro and answers the play-option popup.
    void chooseMacro(std::size_t button, unsigned command, int item, std::string_view count = "")
    {
        choose(button, command);
        app::SkinnedPopupWnd* options = popup("MacroPlayOptionWnd");
        ASSERT_NE(options, nullptr);
        in<ui::CComboUI>(options, n::kMacroPlaybackCombo.name)->SelectItemAt(item);
        in<ui::CEditUI>(options, n::kMacroRepeatTimesEdit.name)->SetText(count);
        clickIn(options, n::kMacroPlayOkBtn.name);
    }

    // The popup of a window class that is up, if any.
    app::SkinnedPopupWnd* popup(std::string_view className)
    {
        for (WindowHandle each : windows().topLevelWindows())
            if (windows().className(each) == className && windows().isVisible(each))
                return dynamic_cast<app::SkinnedPopupWnd*>(reinterpret_cast<ui::CWindowWnd*>(windows().userData(each)));
        return nullptr;
    }
    template <typename Control>
    Control* in(app::SkinnedPopupWnd* window, std::string_view name)
    {
        return window ? dynamic_cast<Control*>(window->Manager().LookupControl(name)) : nullptr;
    }
    void clickIn(app::SkinnedPopupWnd* window, std::string_view name)
    {
        ui::CControlUI* target = in<ui::CControlUI>(window, name);
        ASSERT_TRUE(target) << name;
        const Rect at = target->GetPos();
        const Point screen =
            windows().clientToScreen(window->GetHWND(), Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
        display->click(screen.x, screen.y);
    }
};

constexpr std::size_t kButton4 = 3;  // "button_4_btn", DPI Up by default

} // namespace

TEST_F(Assignment, EachCommandStoresItsFunctionAndCaptionsTheButton)
{
    struct Case {
        unsigned command;
        ButtonFunction stored;
        const char* caption;
    } cases[] = {
        {2011, ButtonFunction::RightClick, "Right Click"},
        {2013, ButtonFunction::BrowserForward, "Browser Forward "},
        {2016, ButtonFunction::ScrollDown, "Scroll Down"},
        {2021, ButtonFunction::DpiDown, "DPI Down"},
        {2026, ButtonFunction::SniperSwitch, "Sniper Switch"},
        {2031, ButtonFunction::Disable, "Disable"},
        {2032, ButtonFunction::DpiUp, "DPI Up"},  // this button's default
        {2010, ButtonFunction::LeftClick, "Left Click"},
        {2033, ButtonFunction::LeftClick, "Left Click"},  // no function: nothing changes
        {2017, ButtonFunction::LeftClick, "Left Click"},
    };
    profile().buttonParam[kButton4] = 77;
    for (const Case& c : cases) {
        choose(kButton4, c.command);
        EXPECT_EQ(function(kButton4), app::code(c.stored)) << c.command;
        EXPECT_EQ(caption(kButton4), c.caption) << c.command;
    }
    EXPECT_EQ(param(kButton4), 77);  // functions keep the parameter

    // Default follows the button: the fifth is DPI Down.
    choose(4, 2031);
    choose(4, 2032);
    EXPECT_EQ(function(4), app::code(ButtonFunction::DpiDown));
    EXPECT_EQ(caption(4), "DPI Down");
}

TEST_F(Assignment, TheLastLeftClickOfAProfileCannotBeTakenAway)
{
    ASSERT_EQ(function(0), app::code(ButtonFunction::LeftClick));
    choose(0, 2031);
    EXPECT_EQ(function(0), app::code(ButtonFunction::LeftClick));
    EXPECT_TRUE(window().leftWarningShown());
    auto* warning = dynamic_cast<ui::CLabelUI*>(control(n::kLeftWarningLabels[0].name));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetText(), app::LeftButtonWarningText[0]);

    // The next click on an assignment button takes the warning away.
    click(n::kAssignmentButtons[1].name);
    EXPECT_FALSE(window().leftWarningShown());
    EXPECT_EQ(warning->GetText(), "");
    display->pressKey(VK_ESCAPE);

    // A macro or a single key is refused alike; Left Click and Default,
    // which keep the left click, are not.
    addMacro("Fire");
    choose(0, 2041);
    choose(0, 2030);
    EXPECT_EQ(function(0), app::code(ButtonFunction::LeftClick));
    EXPECT_EQ(shown("KeysPopupWnd") + shown("MacroPlayOptionWnd"), 0);
    choose(0, 2010);
    choose(0, 2032);
    EXPECT_EQ(function(0), app::code(ButtonFunction::LeftClick));
    EXPECT_FALSE(window().leftWarningShown());

    // With a second left click the first may go; another profile is apart.
    choose(1, 2010);
    choose(0, 2031);
    EXPECT_EQ(function(0), app::code(ButtonFunction::Disable));
    EXPECT_FALSE(window().leftWarningShown());
    EXPECT_EQ(function(0, 1), app::code(ButtonFunction::LeftClick));
}

TEST_F(Assignment, TheMenuOpensBelowTheButtonAndAnEmptyMacroMenuChoosesNothing)
{
    // The first button, the profile's only left click: the empty row is no
    // choice, so it is no reason for the warning either.
    click(n::kAssignmentButtons[0].name);
    const auto& menus = ui::CMenuUI::OpenMenus();
    ASSERT_EQ(menus.size(), 1u);
    const Rect button = control(n::kAssignmentButtons[0].name)->GetPos();
    const Rect menu = windows().windowRect(menus[0]->GetHWND());
    EXPECT_EQ((Point{menu.left, menu.top}), windows().clientToScreen(window().GetHWND(), Point{button.left, button.bottom}));
    EXPECT_EQ(menu.width(), 180);
    // Six entries, each with its line.
    EXPECT_EQ(menus[0]->GetCount(), 12);

    // Down to "Macro", then into its sub-menu: one empty row.
    for (int i = 0; i < 3; ++i)
        display->pressKey(VK_DOWN);
    display->pressKey(VK_RIGHT);
    ASSERT_EQ(ui::CMenuUI::OpenMenus().size(), 2u);
    ui::CMenuUI* macros = ui::CMenuUI::OpenMenus()[1];
    ASSERT_EQ(macros->GetCount(), 1);
    EXPECT_EQ(static_cast<ui::CMenuElementUI*>(macros->GetList()->GetItemAt(0))->GetLabel()->GetText(), "");
    const app::AppProfile before = profile();
    display->pressKey(VK_RETURN);
    EXPECT_FALSE(window().assignMenuOpen());
    EXPECT_EQ(std::memcmp(&before, &profile(), sizeof before), 0);
    EXPECT_EQ(shown("MacroPlayOptionWnd"), 0);
    EXPECT_FALSE(window().leftWarningShown());
}

// The row whose sub-menu is open stays marked on the skin's dark surface,
// where its white label reads; so does the row under the pointer.
TEST_F(Assignment, TheOpenMenuRowsAreMarkedInTheSkinsDarkColours)
{
    click(n::kAssignmentButtons[3].name);
    ASSERT_EQ(ui::CMenuUI::OpenMenus().size(), 1u);
    const WindowHandle top = ui::CMenuUI::OpenMenus()[0]->GetHWND();
    const Rect topRect = windows().windowRect(top);
    display->mouseMove(topRect.left + 40, topRect.top + 12);  // "Mouse Function"
    ASSERT_EQ(ui::CMenuUI::OpenMenus().size(), 2u);
    const WindowHandle sub = ui::CMenuUI::OpenMenus()[1]->GetHWND();
    const Rect subRect = windows().windowRect(sub);
    display->mouseMove(subRect.left + 40, subRect.top + 12);
    display->runUntilIdle();

    auto dark = [](std::uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
    };
    const Surface* topPixels = windows().surface(top);
    const Surface* subPixels = windows().surface(sub);
    ASSERT_TRUE(topPixels && subPixels);
    // Right of the texts, inside the rows.
    const std::uint32_t openRow = topPixels->pixel(topRect.width() - 6, 8);
    const std::uint32_t hotRow = subPixels->pixel(subRect.width() - 6, 8);
    EXPECT_TRUE(dark(openRow)) << std::hex << openRow;
    EXPECT_TRUE(dark(hotRow)) << std::hex << hotRow;
    EXPECT_NE(openRow, topPixels->pixel(topRect.width() - 6, 30)) << "the open row is not marked";
}

TEST_F(Assignment, ASingleKeyIsChosenByPressingItAndShownByNameUntilTheNextLoad)
{
    // Through the menu with the keyboard: Mouse, Game, Macro, Single Key.
    click(n::kAssignmentButtons[kButton4].name);
    for (int i = 0; i < 4; ++i)
        display->pressKey(VK_DOWN);
    display->pressKey(VK_RETURN);
    app::SkinnedPopupWnd* keys = popup("KeysPopupWnd");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(window().popupOpen());
    auto* edit = in<ui::CEditUI>(keys, n::kKeysNameEdit.name);
    auto* ctrl = in<ui::CLabelUI>(keys, n::kKeysCtrlLabel.name);
    ASSERT_TRUE(edit && ctrl);

    // Right Ctrl is the table's Ctrl and lights its label; a key the table
    // lacks chooses nothing; Return is a key like any other.
    display->keyDown(VK_RCONTROL);
    EXPECT_EQ(edit->GetText(), " Ctrl ");
    EXPECT_EQ(ctrl->GetTextColor(), 0x00FFFFFFu);
    display->keyUp(VK_RCONTROL);
    display->pressKey(0x7C);  // F13
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(ctrl->GetTextColor(), 0u);
    display->pressKey(VK_RETURN);
    EXPECT_EQ(edit->GetText(), " Enter ");
    EXPECT_NE(popup("KeysPopupWnd"), nullptr);
    display->pressKey('A');
    EXPECT_EQ(edit->GetText(), " A ");

    clickIn(keys, n::kKeysOkBtn.name);
    EXPECT_EQ(popup("KeysPopupWnd"), nullptr);
    EXPECT_FALSE(window().popupOpen());
    EXPECT_EQ(function(kButton4), app::code(ButtonFunction::SingleKey));
    EXPECT_EQ(param(kButton4), 0x41);
    EXPECT_EQ(caption(kButton4), "  A  Key ");

    click(n::kProfileOptions[1].name);
    click(n::kProfileOptions[0].name);
    EXPECT_EQ(caption(kButton4), "Single Key");
}

TEST_F(Assignment, OkWithoutAKeyAndCancelLeaveTheButtonAsItWas)
{
    choose(kButton4, 2030);
    display->pressKey(0x7C);  // F13: no key of the table
    clickIn(popup("KeysPopupWnd"), n::kKeysOkBtn.name);
    choose(kButton4, 2030);
    display->pressKey('B');
    clickIn(popup("KeysPopupWnd"), n::kKeysCancelBtn.name);
    EXPECT_EQ(shown("KeysPopupWnd"), 0);
    EXPECT_FALSE(window().popupOpen());
    EXPECT_EQ(function(kButton4), app::code(ButtonFunction::DpiUp));
    EXPECT_EQ(caption(kButton4), "DPI Up");
}

TEST_F(Assignment, AMacroIsGivenWithThePlayOptionTheUserConfirms)
{
    addMacro("Fire");
    addMacro("Reload");
    profile().macroRepeat[kButton4] = 5;
    choose(kButton4, 2042);
    EXPECT_EQ(function(kButton4), app::code(ButtonFunction::Macro));
    EXPECT_EQ(param(kButton4), 2);
    EXPECT_EQ(caption(kButton4), "Reload");

    // It opens on the stored option: five times.
    app::SkinnedPopupWnd* options = popup("MacroPlayOptionWnd");
    ASSERT_NE(options, nullptr);
    auto* combo = in<ui::CComboUI>(options, n::kMacroPlaybackCombo.name);
    auto* count = in<ui::CEditUI>(options, n::kMacroRepeatTimesEdit.name);
    ASSERT_TRUE(combo && count);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetItemAt(1)->GetText(), " Play N times:");
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(count->GetText(), "5");

    // Cancel keeps the macro and the option it had.
    clickIn(options, n::kMacroPlayCancelBtn.name);
    EXPECT_EQ(repeat(kButton4), 5);
    EXPECT_EQ(function(kButton4), app::code(ButtonFunction::Macro));
    EXPECT_FALSE(window().popupOpen());

    // While pressed is stored whatever the count holds; a macro past the
    // last one in use is no choice.
    choose(kButton4, 2041);
    options = popup("MacroPlayOptionWnd");
    in<ui::CComboUI>(options, n::kMacroPlaybackCombo.name)->SelectItemAt(2);
    in<ui::CEditUI>(options, n::kMacroRepeatTimesEdit.name)->SetText("x");
    clickIn(options, n::kMacroPlayOkBtn.name);
    EXPECT_EQ(repeat(kButton4), app::kPlayWhilePressed);
    EXPECT_EQ(param(kButton4), 1);
    choose(kButton4, 2043);
    EXPECT_EQ(param(kButton4), 1);
    EXPECT_EQ(shown("MacroPlayOptionWnd"), 0);
    // A loaded profile names the macro a button plays.
    click(n::kProfileOptions[1].name);
    click(n::kProfileOptions[0].name);
    EXPECT_EQ(caption(kButton4), "Fire");

    // A stored value above 99 that is no option opens as play once.
    profile().macroRepeat[kButton4] = 150;
    choose(kButton4, 2041);
    EXPECT_EQ(in<ui::CComboUI>(popup("MacroPlayOptionWnd"), n::kMacroPlaybackCombo.name)->GetCurSel(), 0);
    clickIn(popup("MacroPlayOptionWnd"), n::kMacroPlayOkBtn.name);
    EXPECT_EQ(repeat(kButton4), 1);
}

TEST_F(Assignment, ARepeatCountOutsideOneTo99AsksAgainAndStoresNothing)
{
    addMacro("Fire");
    struct Case {
        const char* typed;
        int stored;  // 0: the message box
    } cases[] = {{"0", 0}, {"1", 1}, {"99", 99}, {"100", 0}, {"", 0}, {"-", 0}, {"7", 7}};
    for (const Case& c : cases) {
        profile().macroRepeat[kButton4] = 242;
        choose(kButton4, 2041);
        app::SkinnedPopupWnd* options = popup("MacroPlayOptionWnd");
        ASSERT_NE(options, nullptr) << c.typed;
        in<ui::CComboUI>(options, n::kMacroPlaybackCombo.name)->SelectItemAt(1);
        in<ui::CEditUI>(options, n::kMacroRepeatTimesEdit.name)->SetText(c.typed);
        clickIn(options, n::kMacroPlayOkBtn.name);
        if (c.stored != 0) {
            EXPECT_EQ(repeat(kButton4), c.stored) << c.typed;
            EXPECT_EQ(shown("MacroPlayOptionWnd"), 0) << c.typed;
            continue;
        }
        // One box, however often OK is pressed; the popup waits for it.
        EXPECT_EQ(shown("PopupWnd"), 1) << c.typed;
        clickIn(options, n::kMacroPlayOkBtn.name);
        EXPECT_EQ(shown("PopupWnd"), 1) << c.typed;
        clickIn(popup("PopupWnd"), n::kMessageBoxOkBtn.name);
        EXPECT_EQ(shown("PopupWnd"), 0) << c.typed;
        EXPECT_TRUE(window().popupOpen()) << c.typed;
        clickIn(options, n::kMacroPlayCancelBtn.name);
        EXPECT_EQ(repeat(kButton4), 242) << c.typed;
        EXPECT_FALSE(window().popupOpen()) << c.typed;
    }
}

// The chosen way of playing reads light on the combo's dark face, as the
// rest of the popup's text does.
TEST_F(Assignment, ThePlayOptionComboShowsItsChoiceInLightText)
{
    addMacro("Fire");
    choose(kButton4, 2041);
    app::SkinnedPopupWnd* options = popup("MacroPlayOptionWnd");
    ASSERT_NE(options, nullptr);
    auto* combo = in<ui::CComboUI>(options, n::kMacroPlaybackCombo.name);
    ASSERT_NE(combo, nullptr);
    display->runUntilIdle();
    const Surface* face = windows().surface(options->GetHWND());
    ASSERT_NE(face, nullptr);
    const Rect at = combo->GetPos();
    int light = 0;
    for (int y = at.top; y < at.bottom; ++y)
        for (int x = at.left; x < at.right; ++x) {
            const std::uint32_t pixel = face->pixel(x, y);
            if (((pixel >> 16) & 0xFF) >= 0xC0 && ((pixel >> 8) & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0)
                ++light;
        }
    EXPECT_GT(light, 20) << "the combo's text is too dark to read";
}

// Choosing "Play N times" in the drop-down, by a click on its row or by the
// keys, hands the keyboard to the count, so the digits typed next are the
// count that Return stores.
TEST_F(Assignment, AfterPlayNTimesIsChosenTheTypedDigitsAreTheCount)
{
    addMacro("Fire");
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "chosen by the keys" : "chosen by a click");
        profile().macroRepeat[kButton4] = 1;
        choose(kButton4, 2041);
        app::SkinnedPopupWnd* options = popup("MacroPlayOptionWnd");
        ASSERT_NE(options, nullptr);
        auto* combo = in<ui::CComboUI>(options, n::kMacroPlaybackCombo.name);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCurSel(), 0);
        clickIn(options, n::kMacroPlaybackCombo.name);
        ASSERT_EQ(shown("ComboWnd"), 1);
        if (byKeys) {
            display->pressKey(VK_DOWN);
            display->pressKey(VK_RETURN);
        } else {
            ui::CControlUI* nTimes = combo->GetItemAt(1);
            const Rect row = nTimes->GetPos();
            const Point at = windows().clientToScreen(nTimes->GetManager()->GetPaintWindow(),
                                                      Point{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
            display->click(at.x, at.y);
        }
        ASSERT_EQ(shown("ComboWnd"), 0);
        ASSERT_EQ(combo->GetCurSel(), 1);

        display->typeText(byKeys ? "7" : "42");
        display->pressKey(VK_RETURN);
        EXPECT_EQ(shown("PopupWnd"), 0) << "the count was not typed into its box";
        EXPECT_EQ(shown("MacroPlayOptionWnd"), 0);
        EXPECT_EQ(repeat(kButton4), byKeys ? 7 : 42);
        if (shown("PopupWnd") != 0)
            return;
    }
}

TEST_F(Assignment, EveryKindOfAssignmentReachesTheMouseOnApply)
{
    addMacro("Fire", " A ");
    addMacro("Reload", " R ");
    choose(1, 2026);                // a game function
    choose(2, 2031);                // disabled
    choose(9, 2031);
    choose(9, 2032);                // back to its default, Profile Select
    choose(kButton4, 2030);         // a single key
    display->pressKey('K');
    clickIn(popup("KeysPopupWnd"), n::kKeysOkBtn.name);
    chooseMacro(4, 2041, 0);        // once
    chooseMacro(5, 2041, 1, "5");   // five times
    chooseMacro(6, 2042, 2);        // while pressed
    chooseMacro(7, 2042, 3);        // toggled
    ASSERT_EQ(param(kButton4), 0x4B);
    ASSERT_EQ(repeat(5), 5);

    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_EQ(told(), std::vector{applied()});

    // What the mouse holds now is what the edited profile converts to.
    auto copy = app::SettingsStore::create();
    *copy = program->Store();
    app::DeviceProfiles expected{};
    app::profilesToDevice(*copy, expected);
    ASSERT_EQ(Open_ZR_device(), 1);
    DeviceProfile held{};
    ASSERT_EQ(Read_profile(0, &held), ApiResult::Ok);
    Close_ZR_device();
    for (std::size_t button = 0; button < app::kButtonCount; ++button) {
        EXPECT_EQ(held.buttons[button].kind, expected[0].buttons[button].kind) << button;
        EXPECT_EQ(held.buttons[button].value, expected[0].buttons[button].value) << button;
        EXPECT_EQ(held.buttons[button].macroNumber, expected[0].buttons[button].macroNumber) << button;
    }
    const std::uint8_t playOptions[] = {1, 5, 241, 242};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(held.buttons[4 + i].value, playOptions[i]) << i;
        EXPECT_EQ(held.buttons[4 + i].kind, held.buttons[4].kind) << i;
    }
    EXPECT_EQ(held.buttons[4].macroNumber, 1);
    EXPECT_EQ(held.buttons[6].macroNumber, 2);
    EXPECT_EQ(held.buttons[2].kind, held.buttons[8].kind);  // both disabled
}
