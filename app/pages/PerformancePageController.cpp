/*
 * Ties the performance page's controls to the current profile's fields. Notifications arrive by
 * control name: an option writes the value its index stands for in a parallel table, and a level
 * slider is snapped to an even position while its level, plus the slider's offset, goes to the
 * profile. refresh runs the other way, from a profile to the controls, and marks the session
 * sliders whose setting the desktop does not take. Controls are looked up by name on every call,
 * so a missing control only makes its step do nothing.
 */
#include "app/pages/PerformancePageController.h"

#include <algorithm>
#include <array>

#include "app/pages/ControlNames.h"
#include "app/settings/SettingsStore.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/UINotification.h"

namespace pelmo::app {

namespace n = names;

namespace {

// Option i of kUsbRateOptions stands for kUsbRates[i]; the static_asserts keep each value list as
// long as its option list.
constexpr std::array<std::int32_t, 4> kUsbRates = {125, 250, 500, 1000};
// Option i of kPowerSaveOptions stands for this many seconds, the first standing for zero.
constexpr std::array<std::int32_t, 3> kPowerSaveSeconds = {0, 60, 120};
static_assert(kUsbRates.size() == n::kUsbRateOptions.size());
static_assert(kPowerSaveSeconds.size() == n::kPowerSaveOptions.size());

// The highest level a slider shows; its position is twice the level, so level 10 sits at position
// 20.
constexpr int kTopLevel = 10;

// A level slider and the field it edits. The scroll wheel's slider has no
// level 0: it stores its level plus one, so that its ten positions give one
// to ten lines.
struct LevelSlider {
    n::ControlName control;
    // The stored value minus the level: 1 for the scroll wheel, 0 for the others.
    int offset;
    std::int32_t (*read)(const AppProfile&);
    void (*write)(AppProfile&, std::int32_t);
};

// The lambdas capture nothing, so they turn into the plain function pointers of LevelSlider and
// the table can be constexpr.
constexpr std::array<LevelSlider, 5> kLevelSliders = {{
    {n::kScrollWheelSpeedSlider, 1, [](const AppProfile& p) -> std::int32_t { return p.wheelLevel; },
     [](AppProfile& p, std::int32_t v) { p.wheelLevel = v; }},
    {n::kDoubleClickSpeedSlider, 0, [](const AppProfile& p) -> std::int32_t { return p.doubleClickLevel; },
     [](AppProfile& p, std::int32_t v) { p.doubleClickLevel = v; }},
    {n::kPointerAccelerationSlider, 0, [](const AppProfile& p) -> std::int32_t { return p.pointerSpeedLevel; },
     [](AppProfile& p, std::int32_t v) { p.pointerSpeedLevel = v; }},
    {n::kLiftOffDistanceSlider, 0, [](const AppProfile& p) -> std::int32_t { return p.liftOffLevel; },
     [](AppProfile& p, std::int32_t v) { p.liftOffLevel = v; }},
    {n::kAngleSnappingSlider, 0, [](const AppProfile& p) -> std::int32_t { return p.angleSnapLevel; },
     [](AppProfile& p, std::int32_t v) { p.angleSnapLevel = v; }},
}};

// The sliders whose levels become the session's pointer settings.
struct SessionSlider {
    n::ControlName control;
    platform::PointerSetting setting;
};

constexpr std::array<SessionSlider, 3> kSessionSliders = {{
    {n::kScrollWheelSpeedSlider, platform::PointerSetting::WheelLines},
    {n::kDoubleClickSpeedSlider, platform::PointerSetting::DoubleClickTime},
    {n::kPointerAccelerationSlider, platform::PointerSetting::PointerSpeed},
}};

// Null when no control has the name or it is of another type, which is what keeps every control
// optional.
template <typename Control>
Control* find(const ui::CUIManager& manager, std::string_view name)
{
    return dynamic_cast<Control*>(manager.LookupControl(name));
}

} // namespace

PerformancePageController::PerformancePageController(PerformancePageContext context) : context_(context) {}

AppProfile& PerformancePageController::Profile()
{
    // A current profile past the last one edits the last profile rather than indexing past the
    // array.
    return context_.store.profiles[std::min<std::size_t>(context_.currentProfile, kProfileCount - 1)];
}

int PerformancePageController::levelAt(int position)
{
    // The slider's value is read as one byte, as the page always has.
    const int value = static_cast<std::uint8_t>(position);
    // Example: position 7 gives (7 + 1) / 2 = 4, as does 8; position 300 is read as 44, gives 22
    // and is capped at 10.
    return std::min((value + 1) / 2, kTopLevel);
}

bool PerformancePageController::OnNotification(ui::UINotification& notification)
{
    // A notification without a sender has no name to match, so it is never the page's.
    if (!notification.sender)
        return false;
    const std::string& name = notification.sender->GetName();
    if (notification.type == "selectchanged")
        return OnOption(name);
    if (notification.type == "valuechanged")
        return OnSlider(name);
    return false;
}

bool PerformancePageController::OnOption(std::string_view name)
{
    // Read when the notification comes; an option that cannot be found counts as not selected.
    auto selected = [&] {
        auto* option = find<ui::COptionUI>(context_.manager, name);
        return option && option->IsSelected();
    };
    for (std::size_t i = 0; i < n::kUsbRateOptions.size(); ++i)
        if (name == n::kUsbRateOptions[i].name) {
            // An option that is not selected writes nothing, yet its notification still counts as
            // the page's.
            if (selected())
                Profile().pollingRateHz = kUsbRates[i];
            return true;
        }
    for (std::size_t i = 0; i < n::kPowerSaveOptions.size(); ++i)
        if (name == n::kPowerSaveOptions[i].name) {
            if (selected())
                Profile().powerSaveSeconds = kPowerSaveSeconds[i];
            return true;
        }
    return false;
}

bool PerformancePageController::OnSlider(std::string_view name)
{
    for (const LevelSlider& each : kLevelSliders)
        if (name == each.control.name) {
            if (auto* slider = find<ui::CSliderUI>(context_.manager, name)) {
                // Example: the wheel slider at 19 gives level 10, capped at 10 - 1 = 9; it moves
                // to 18 and the profile stores 10. The pointer slider at 7 moves to 8 and stores
                // 4.
                const int level = std::min(levelAt(slider->GetValue()), kTopLevel - each.offset);
                slider->SetValue(2 * level);
                each.write(Profile(), level + each.offset);
            }
            // The name was the page's, so it counts as handled even when the slider cannot be
            // found.
            return true;
        }
    return false;
}

void PerformancePageController::refresh(const AppProfile& profile)
{
    for (std::size_t i = 0; i < n::kUsbRateOptions.size(); ++i)
        if (auto* option = find<ui::COptionUI>(context_.manager, n::kUsbRateOptions[i].name))
            option->Select(profile.pollingRateHz == kUsbRates[i], false);
    for (std::size_t i = 0; i < n::kPowerSaveOptions.size(); ++i)
        if (auto* option = find<ui::COptionUI>(context_.manager, n::kPowerSaveOptions[i].name))
            option->Select(profile.powerSaveSeconds == kPowerSaveSeconds[i], false);
    for (const LevelSlider& each : kLevelSliders)
        if (auto* slider = find<ui::CSliderUI>(context_.manager, each.control.name)) {
            // Example: wheelLevel 10 shows level 9 at position 18; wheelLevel 0 gives -1, which is
            // out of range, so the slider sits at 0.
            const std::int32_t level = each.read(profile) - each.offset;
            slider->SetValue(level >= 0 && level <= kTopLevel - each.offset ? 2 * level : 0);
        }
    // Only these three sliders feed session settings; lift-off and angle snapping never carry the
    // note.
    for (const SessionSlider& each : kSessionSliders)
        if (auto* slider = find<ui::CSliderUI>(context_.manager, each.control.name)) {
            const bool ignored
                = std::any_of(context_.untaken.begin(), context_.untaken.end(),
                              [&](const platform::UntakenSetting& untaken) { return untaken.setting == each.setting; });
            // An empty tooltip replaces a note left by an earlier refresh once the setting is
            // taken again.
            slider->SetToolTip(
                ignored ? text(MainWindowTextTable, MainWindowText::DesktopIgnoresSetting, context_.languageIndex)
                        : std::string_view{});
        }
}

} // namespace pelmo::app
