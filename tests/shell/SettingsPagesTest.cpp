/*
 * Exercises the sensor and performance pages by control name. Sliders are moved with `slide`,
 * which sets a position and sends `valuechanged` as a finished drag does; options and buttons are
 * clicked. Each test then checks the snapped slider position, the label text and the field stored
 * in the shown profile. Later tests check four more behaviours. Choosing a profile only displays
 * it. Applied pointer levels reach a MemoryPointerSettings. A setting the desktop ignores gets a
 * tooltip in each language. A refresh sends lighting to the mouse only once the store has it off.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/SettingsStore.h"
#include "platform/session/PointerSettings.h"
#include "platform/window/WindowMessages.h"
#include "tests/shell/ShellTestSupport.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/layout/CTabLayoutUI.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

// A copy of a field of a packed record, which gtest may compare by reference.
std::int32_t stored(std::int32_t field) { return field; }

// The program on its sensor and performance controls, found by name.
class SettingsPages : public test::ProgramTest {
public:
    // A failing ASSERT here returns only from this helper, not from the calling test.
    void startAndSettle(app::SessionServices services = {})
    {
        ASSERT_TRUE(start(std::move(services)));
        ASSERT_TRUE(settle());
    }
    ui::CSliderUI* slider(std::string_view name) { return dynamic_cast<ui::CSliderUI*>(control(name)); }
    // Lets a slider go at `position`, as the end of a drag does.
    void slide(std::string_view name, int position)
    {
        ui::CSliderUI* target = slider(name);
        ASSERT_TRUE(target) << name;
        target->SetValue(position);
        // Without this notification the program never sees the new position, so nothing would snap
        // or be stored.
        window().Manager().DispatchNotification(target, "valuechanged");
    }
    // Gives -1 when the name is missing or is not a slider, so a wrong name fails the comparison
    // instead of dereferencing null.
    int position(std::string_view name) { return slider(name) ? slider(name)->GetValue() : -1; }
    std::string text(std::string_view name) { return control(name) ? control(name)->GetText() : "(missing)"; }
    bool selected(std::string_view name)
    {
        auto* option = dynamic_cast<ui::COptionUI*>(control(name));
        return option && option->IsSelected();
    }
    app::AppProfile& profile(std::size_t index) { return program->Store().profiles[index]; }
};

} // namespace

// The cases fit DPI = 90 + 45 × position, with odd positions rounded up to the next even one. For
// example, 7 snaps to 8 and 90 + 45 × 8 = 450.
TEST_F(SettingsPages, ALaserSliderSnapsToAWholeStepAndStoresItsDpi)
{
    startAndSettle();
    struct Case {
        // Indexes kLaserSliders; for example, 7 is level 3, axis 1, stored in laserDpi[3][1].
        std::size_t value; // level * 2 + axis
        int position;
        int snapped;
        int dpi;
    };
    const std::vector<Case> cases = {
        {0, 7, 8, 450}, {1, 131, 132, 6030}, {2, 0, 0, 90}, {3, 1, 2, 180}, {4, 132, 132, 6030}, {7, 64, 64, 2970},
    };
    for (const Case& each : cases) {
        slide(n::kLaserSliders[each.value].name, each.position);
        EXPECT_EQ(position(n::kLaserSliders[each.value].name), each.snapped) << each.position;
        EXPECT_EQ(text(n::kLaserLabels[each.value].name), std::to_string(each.dpi)) << each.position;
        EXPECT_EQ(stored(profile(0).laserDpi[each.value / 2][each.value % 2]), each.dpi) << each.position;
    }
}

// Up from 130 reaches 132 (6030). A second Up stays there, and Down returns to 130, which is 90 +
// 45 × 130 = 5940.
TEST_F(SettingsPages, TheLaserButtonsStepByWholeStepsAndStopAtTheEnds)
{
    startAndSettle();
    click(n::kSensorLaserBtn.name);
    slide(n::kLaserSliders[0].name, 130);
    click(n::kLaserUpButtons[0].name);
    EXPECT_EQ(position(n::kLaserSliders[0].name), 132);
    EXPECT_EQ(text(n::kLaserLabels[0].name), "6030");
    click(n::kLaserUpButtons[0].name);
    EXPECT_EQ(position(n::kLaserSliders[0].name), 132);
    click(n::kLaserDownButtons[0].name);
    EXPECT_EQ(position(n::kLaserSliders[0].name), 130);
    EXPECT_EQ(stored(profile(0).laserDpi[0][0]), 5940);

    // Stored values between two steps show as stored; a step from there
    // lands on a whole step, which the mouse can take.
    profile(0).laserDpi[1][1] = 100;
    profile(0).laserDpi[2][0] = 135;
    // Choosing profile 0 again refreshes the pages from the store.
    click(n::kProfileOptions[0].name);
    EXPECT_EQ(text(n::kLaserLabels[3].name), "100");
    EXPECT_EQ(position(n::kLaserSliders[3].name), 0);
    EXPECT_EQ(text(n::kLaserLabels[4].name), "135");
    EXPECT_EQ(position(n::kLaserSliders[4].name), 1);
    click(n::kLaserUpButtons[4].name);
    EXPECT_EQ(position(n::kLaserSliders[4].name), 2);
    EXPECT_EQ(stored(profile(0).laserDpi[2][0]), 180);
    click(n::kLaserDownButtons[3].name);
    EXPECT_EQ(position(n::kLaserSliders[3].name), 0);
    EXPECT_EQ(text(n::kLaserLabels[3].name), "90");
    EXPECT_EQ(stored(profile(0).laserDpi[1][1]), 90);
}

// Odd positions round up to the next even one. The wheel stores half the position plus one (8
// stores 5); the other sliders store half the position (10 stores 5).
TEST_F(SettingsPages, ALevelSliderSnapsToALevelAndStoresIt)
{
    startAndSettle();
    using Field = std::int32_t (*)(const app::AppProfile&);
    // Captureless lambdas convert to the plain function pointer `Field`, so the cases can hold
    // them.
    const Field wheel = [](const app::AppProfile& p) -> std::int32_t { return p.wheelLevel; };
    const Field doubleClick = [](const app::AppProfile& p) -> std::int32_t { return p.doubleClickLevel; };
    const Field pointer = [](const app::AppProfile& p) -> std::int32_t { return p.pointerSpeedLevel; };
    const Field liftOff = [](const app::AppProfile& p) -> std::int32_t { return p.liftOffLevel; };
    const Field angle = [](const app::AppProfile& p) -> std::int32_t { return p.angleSnapLevel; };
    struct Case {
        n::ControlName slider;
        int position;
        int snapped;
        Field field;
        std::int32_t stored;
    };
    const std::vector<Case> cases = {
        {n::kScrollWheelSpeedSlider, 18, 18, wheel, 10}, {n::kScrollWheelSpeedSlider, 0, 0, wheel, 1},
        {n::kScrollWheelSpeedSlider, 7, 8, wheel, 5},    {n::kDoubleClickSpeedSlider, 1, 2, doubleClick, 1},
        {n::kPointerAccelerationSlider, 20, 20, pointer, 10}, {n::kLiftOffDistanceSlider, 19, 20, liftOff, 10},
        {n::kAngleSnappingSlider, 0, 0, angle, 0},       {n::kAngleSnappingSlider, 9, 10, angle, 5},
    };
    // Opens the performance page so its sliders can be moved.
    click(n::kPerformanceBtn.name);
    for (const Case& each : cases) {
        slide(each.slider.name, each.position);
        EXPECT_EQ(position(each.slider.name), each.snapped) << each.slider.name << " " << each.position;
        EXPECT_EQ(each.field(profile(0)), each.stored) << each.slider.name << " " << each.position;
    }
}

// DPI options are indexed level × 5 + column, so 1 × 5 + 2 is the third column of the second row.
TEST_F(SettingsPages, TheOptionsStoreTheirValueInTheProfileShown)
{
    startAndSettle();
    click(n::kProfileOptions[2].name);
    click(n::kSensorDuvoBtn.name);
    click(n::kDuvoDpiOptions[1 * 5 + 2].name);  // level 2, 1600
    EXPECT_EQ(stored(profile(2).duvoDpi[1]), 1600);
    // Clicking the option already selected sends nothing.
    profile(2).duvoDpi[1] = 999;
    click(n::kDuvoDpiOptions[1 * 5 + 2].name);
    EXPECT_EQ(stored(profile(2).duvoDpi[1]), 999);
    click(n::kSensorOpticalBtn.name);
    click(n::kOpticalDpiOptions[2 * 5 + 1].name);  // level 3, 800
    EXPECT_EQ(stored(profile(2).opticalDpi[2]), 800);

    click(n::kPerformanceBtn.name);
    click(n::kUsbRateOptions[3].name);
    click(n::kPowerSaveOptions[1].name);
    // USB option 3 stores 1000 Hz, and power-save option 1 stores 60 seconds.
    EXPECT_EQ(stored(profile(2).pollingRateHz), 1000);
    EXPECT_EQ(stored(profile(2).powerSaveSeconds), 60);
    EXPECT_TRUE(messages.shown.empty());
}

// Fills profile 1 with values, some off the sliders' scales, and checks how they display. The
// final memcmp requires that displaying them wrote nothing back.
TEST_F(SettingsPages, ChoosingAProfileShowsItsValuesWithoutEditingIt)
{
    startAndSettle();
    app::AppProfile& shown = profile(1);
    shown.pollingRateHz = 500;
    shown.powerSaveSeconds = 120;
    // Expected at slider position 0 below.
    shown.wheelLevel = 11;  // beyond the slider
    shown.doubleClickLevel = 3;
    shown.pointerSpeedLevel = 10;
    // Also expected at slider position 0.
    shown.liftOffLevel = -1;
    shown.angleSnapLevel = 2;
    const std::int32_t optical[4] = {4800, 400, 800, 1600};
    const std::int32_t duvo[4] = {3200, 1234, 800, 400};
    std::memcpy(shown.opticalDpi, optical, sizeof optical);
    std::memcpy(shown.duvoDpi, duvo, sizeof duvo);
    shown.laserDpi[0][0] = 100;
    shown.laserDpi[2][1] = 100000;  // beyond the slider
    shown.laserDpi[3][1] = 6030;
    std::snprintf(shown.fileName, sizeof shown.fileName, "%s", "Sniper.ZRP");
    // A byte copy, compared with the live record at the end.
    app::AppProfile before;
    std::memcpy(&before, &shown, sizeof before);
    auto* sensorTabs = dynamic_cast<ui::CTabLayoutUI*>(control(n::kSensorTabs.name));
    ASSERT_NE(sensorTabs, nullptr);
    // Selects the laser tab (index 2), so the check below can show that a refresh keeps it.
    click(n::kSensorLaserBtn.name);

    click(n::kPerformanceBtn.name);
    click(n::kPerfProfileOptions[1].name);
    EXPECT_EQ(window().currentProfile(), 1);
    // 500 Hz selects USB option 2 and clears option 0.
    EXPECT_TRUE(selected(n::kUsbRateOptions[2].name));
    EXPECT_FALSE(selected(n::kUsbRateOptions[0].name));
    EXPECT_TRUE(selected(n::kPowerSaveOptions[2].name));
    EXPECT_EQ(position(n::kScrollWheelSpeedSlider.name), 0);
    // Double-click level 3 shows at 6, pointer level 10 at 20 and angle level 2 at 4.
    EXPECT_EQ(position(n::kDoubleClickSpeedSlider.name), 6);
    EXPECT_EQ(position(n::kPointerAccelerationSlider.name), 20);
    EXPECT_EQ(position(n::kLiftOffDistanceSlider.name), 0);
    EXPECT_EQ(position(n::kAngleSnappingSlider.name), 4);
    // The label shows Sniper.ZRP without its extension.
    EXPECT_EQ(text(n::kPerfProfileNameLabel.name), "Sniper");

    click(n::kMainControlBtn.name);
    EXPECT_EQ(sensorTabs->GetCurSel(), 2);  // a refresh leaves the sensor tab alone
    // Level 1's 4800 is selected, and the optical panel never shows it.
    EXPECT_TRUE(selected(n::kOpticalDpiOptions[4].name));
    EXPECT_FALSE(control(n::kOpticalDpiOptions[4].name)->IsVisible());
    for (int column = 0; column < 4; ++column)
        EXPECT_FALSE(selected(n::kOpticalDpiOptions[column].name)) << column;
    // 400 is column 0 of the second row.
    EXPECT_TRUE(selected(n::kOpticalDpiOptions[1 * 5 + 0].name));
    // 3200 is column 3 of the first row.
    EXPECT_TRUE(selected(n::kDuvoDpiOptions[0 * 5 + 3].name));
    for (int column = 0; column < 5; ++column)
        EXPECT_FALSE(selected(n::kDuvoDpiOptions[1 * 5 + column].name)) << column;  // 1234 is no column
    EXPECT_EQ(text(n::kLaserLabels[0].name), "100");
    EXPECT_EQ(position(n::kLaserSliders[0].name), 0);
    EXPECT_EQ(text(n::kLaserLabels[5].name), "100000");
    // Clamped to the slider's end, while the label above keeps the stored 100000.
    EXPECT_EQ(position(n::kLaserSliders[5].name), 132);
    EXPECT_EQ(position(n::kLaserSliders[7].name), 132);
    EXPECT_EQ(text(n::kProfileNameLabel.name), "Sniper");
    EXPECT_EQ(std::memcmp(&before, &shown, sizeof before), 0);
}

TEST_F(SettingsPages, TheShownProfilesPointerLevelsReachTheSessionWhenApplied)
{
    auto pointer = std::make_unique<platform::MemoryPointerSettings>();
    platform::MemoryPointerSettings& pointerSettings = *pointer;
    // The reference is kept before ownership moves into the services, so the test can read what
    // was applied.
    startAndSettle({std::move(pointer), nullptr});
    click(n::kPerformanceBtn.name);
    slide(n::kDoubleClickSpeedSlider.name, 20);
    slide(n::kScrollWheelSpeedSlider.name, 8);
    slide(n::kPointerAccelerationSlider.name, 4);
    // The OK button opens a confirmation popup, and Return confirms it.
    click(n::kPerfProfileOkBtn.name);
    ASSERT_EQ(shown("PopupWnd"), 1);
    display->pressKey(platform::VK_RETURN);
    ASSERT_TRUE(settle());
    // The only message shown must be the English apply-done text.
    EXPECT_EQ(told(), std::vector{applied()});
    EXPECT_EQ(pointerSettings.read(), (platform::PointerValues{150, 5, 4}));
}

TEST_F(SettingsPages, ASliderTheDesktopIgnoresCarriesANoteInTheProgramsLanguage)
{
    auto pointer = std::make_unique<platform::MemoryPointerSettings>();
    // Marks only the double-click time as ignored, with a note of the desktop's own.
    pointer->setDesktop("sway", {{platform::PointerSetting::DoubleClickTime, "sway has none"}});
    startAndSettle({std::move(pointer), nullptr});
    click(n::kPerformanceBtn.name);
    auto* languages = dynamic_cast<ui::CComboUI*>(control(n::kSelectLanguageCmb.name));
    ASSERT_NE(languages, nullptr);
    for (int language : {0, 2, 1}) {
        SCOPED_TRACE(language);
        // Switches language only when it differs from the one in use, then runs the loop so the
        // change takes effect.
        if (language != program->LanguageIndex()) {
            languages->SelectItemAt(language);
            windows().loop().runUntilIdle();
            ASSERT_EQ(program->LanguageIndex(), language);
        }
        // The expected tooltip is the table's note for this language, not the desktop's own text.
        const std::string_view note = app::text(app::MainWindowTextTable, app::MainWindowText::DesktopIgnoresSetting,
                                                static_cast<std::uint8_t>(language));
        ASSERT_FALSE(note.empty());
        EXPECT_EQ(slider(n::kDoubleClickSpeedSlider.name)->GetToolTip(), note);
        // Sliders the desktop does not mark keep an empty tooltip.
        EXPECT_EQ(slider(n::kScrollWheelSpeedSlider.name)->GetToolTip(), "");
        EXPECT_EQ(slider(n::kPointerAccelerationSlider.name)->GetToolTip(), "");
    }
}

// A refresh sends nothing to the mouse while the store still wants it lit. Once the store has
// lightsOn 0, a refresh clears the option and darkens the emulated mouse.
TEST_F(SettingsPages, ARefreshDarkensTheMouseOnlyWhenTheStoreNoLongerWantsItLit)
{
    startAndSettle();
    ASSERT_TRUE(selected(n::kLedLightOnOffOption.name));
    resetTrace();
    click(n::kProfileOptions[1].name);
    // The condition is never true, so this only gives any transfer 200 ms to happen.
    windows().loop().runUntil([] { return false; }, 200);
    EXPECT_TRUE(transfers().empty());  // the lighting shown is the mouse's

    // The settings file read back (a cancel) had the lighting off.
    program->Store().lightsOn = 0;
    click(n::kProfileOptions[0].name);
    EXPECT_FALSE(selected(n::kLedLightOnOffOption.name));
    // Waits up to two seconds for the emulated mouse to report its lights off.
    EXPECT_TRUE(windows().loop().runUntil([this] { return mouseState().lightsOn == 0; }, 2000));
}
