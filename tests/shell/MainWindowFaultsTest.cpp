#include <gtest/gtest.h>

#include "app/settings/SettingsStore.h"
#include "ui/controls/COptionUI.h"
#include "ui/resources/ResourceModule.h"
#include "ui/resources/UIResources.h"
#include "PackedField.h"
#include "tests/shell/ShellTestSupport.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

using MainWindowFaults = test::ProgramTest;

// The ways a mouse refuses a lighting command.
const struct LightingFault {
    const char* fault;
    void (*set)(emulator::MouseFaults&);
} kLightingFaults[] = {
    {"unplugged", [](emulator::MouseFaults& f) { f.unplugged = 1; }},
    {"a failed report", [](emulator::MouseFaults& f) { f.failSetAt = 1; }},
};

TEST_F(MainWindowFaults, ALightingSwitchTheMouseRefusesIsReportedAndTheSwitchShowsTheLightingAsItIs)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    auto* lights = dynamic_cast<ui::COptionUI*>(control(n::kLedLightOnOffOption.name));
    ASSERT_NE(lights, nullptr);
    ASSERT_TRUE(lights->IsSelected());
    for (const LightingFault& c : kLightingFaults) {
        messages.shown.clear();
        c.set(faults());
        click(n::kLedLightOnOffOption.name);
        ASSERT_TRUE(windows().loop().runUntil([&] { return !messages.shown.empty(); }, 5000)) << c.fault;
        EXPECT_NE(messages.shown[0].text.find("mouse"), std::string::npos) << messages.shown[0].text;
        EXPECT_EQ(messages.shown[0].caption, "Notice by App");
        EXPECT_TRUE(lights->IsSelected()) << c.fault;
        EXPECT_EQ(program->Store().lightsOn, 1) << c.fault;
        faults() = {};
    }
    EXPECT_EQ(mouseState().lightsOn, 1);
}

// Showing another profile, or settings read back, can want the lighting
// otherwise than the mouse has it; the window then tells the mouse. A mouse
// that refuses is reported as a refused switch is, and keeps its lighting:
// the switch and the store, which the next apply saves, say so.
TEST_F(MainWindowFaults, ALightingChangeARefreshSendsThatTheMouseRefusesIsReportedAndTheStoreFollowsTheMouse)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    auto* lights = dynamic_cast<ui::COptionUI*>(control(n::kLedLightOnOffOption.name));
    ASSERT_NE(lights, nullptr);
    ASSERT_TRUE(lights->IsSelected());
    int shownProfile = 0;
    for (const LightingFault& c : kLightingFaults) {
        messages.shown.clear();
        c.set(faults());
        program->Store().lightsOn = 0; // as a cancel reads the settings back
        shownProfile = 1 - shownProfile;
        click(n::kProfileOptions[static_cast<std::size_t>(shownProfile)].name);
        ASSERT_TRUE(windows().loop().runUntil([&] { return !messages.shown.empty(); }, 5000)) << c.fault;
        EXPECT_NE(messages.shown[0].text.find("did not switch its lighting off"), std::string::npos)
            << messages.shown[0].text;
        EXPECT_EQ(messages.shown[0].caption, "Notice by App");
        EXPECT_TRUE(lights->IsSelected()) << c.fault;
        EXPECT_EQ(program->Store().lightsOn, 1) << c.fault;
        faults() = {};
    }
    EXPECT_EQ(mouseState().lightsOn, 1);
}

TEST_F(MainWindowFaults, APopupWhoseWindowCannotBeMadeIsNotShownAndTheWindowGoesOn)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    // Without its layout the confirmation could never be answered, so its
    // window is not made.
    const ui::ResourceModule* layouts = ui::UIResources::GetProgramModule();
    ASSERT_NE(layouts, nullptr);
    const ui::ResourceModule withoutLayouts(layouts->fileName(), {});
    ui::UIResources::SetProgramModule(&withoutLayouts);
    click(n::kQuitBtn.name);
    ui::UIResources::SetProgramModule(layouts);
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_FALSE(window().popupOpen());
    EXPECT_EQ(window().popupFlags(), 0u);

    click(n::kQuitBtn.name);
    EXPECT_EQ(shown("PopupWnd"), 1);
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kExitPopup);
}

} // namespace

TEST_F(MainWindowFaults, AConfirmationClosedFromOutsideAnswersCancelAndFreesTheWindow)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    click(n::kQuitBtn.name);
    ASSERT_EQ(shown("PopupWnd"), 1);
    ASSERT_TRUE(window().popupOpen());

    // The window manager's close button, or Alt+F4, closes the popup without
    // either of its buttons.
    for (platform::WindowHandle each : windows().topLevelWindows())
        if (windows().className(each) == "PopupWnd")
            windows().sendMessage(each, platform::WM_CLOSE);
    windows().loop().runUntilIdle();
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_FALSE(window().popupOpen());
    EXPECT_EQ(window().popupFlags(), 0u);
    EXPECT_FALSE(windows().loop().quitReceived());

    click(n::kQuitBtn.name);
    EXPECT_EQ(shown("PopupWnd"), 1);
}

namespace {

// A mouse whose settings cannot be read at start leaves the window as the
// data folder has it (here: nothing), says why, and Apply warns before its
// confirmation that the mouse never held these settings.
TEST_F(MainWindowFaults, AFailedReadAtStartIsToldAndApplyWarnsBeforeWritingSettingsNeverRead)
{
    faults().failGetAt = 3;
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("could not be read"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("while profile 2 was read"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(test::copyOf(program->Store().profiles[0].enabled), 0) << "no factory settings stand in";
    EXPECT_EQ(test::copyOf(program->Store().profiles[0].pollingRateHz), 0);

    // With a profile in use, Apply tells before it asks.
    faults() = {};
    program->Store().profiles[0].enabled = 1;
    click(n::kProfileOkBtn.name);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[1].text.find("never read from this mouse"), std::string::npos) << messages.shown[1].text;
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kApplyPopup);
}

} // namespace
