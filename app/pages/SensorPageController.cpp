/*
 * Keeps the sensor section's controls and the current profile's DPI values in step. OnNotification
 * sorts notifications by type into grid options, slider moves and step clicks. Each handler looks
 * up the sender's name in a name array, and that name's position says which value to change.
 * refresh goes the other way and sets every control from a profile. Grid options are numbered
 * level * kColumns + column, and laser controls level * 2 + axis.
 */
#include "app/pages/SensorPageController.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/pages/ControlNames.h"
#include "app/settings/SettingsStore.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/UINotification.h"

namespace pelmo::app {

namespace n = names;

namespace {

// refresh walks kLevels * kColumns options per grid and kLevels DPI values in each profile array.
constexpr std::size_t kLevels = 4;
constexpr std::size_t kColumns = n::kDpiColumns.size();

template <typename Control>
Control* find(const ui::CUIManager& manager, std::string_view name)
{
    // Null both when no control has the name and when the control is of another type.
    return dynamic_cast<Control*>(manager.LookupControl(name));
}

template <std::size_t N>
[[nodiscard]] std::optional<std::size_t> indexOf(const std::array<n::ControlName, N>& controls, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i].name == name)
            return i;
    return std::nullopt;
}

} // namespace

SensorPageController::SensorPageController(SensorPageContext context) : context_(context) {}

AppProfile& SensorPageController::Profile()
{
    // An out-of-range currentProfile edits the last profile instead of reading past the array.
    return context_.store.profiles[std::min<std::size_t>(context_.currentProfile, kProfileCount - 1)];
}

int SensorPageController::snapLaserPosition(int position)
{
    // Zero and below give 0, and 132 and above give 132. Between them, odd positions round up: 1
    // gives 2, 3 gives 4, and 4 stays 4.
    if (position < 1)
        return 0;
    if (position > kLaserTopPosition - 1)
        return kLaserTopPosition;
    return (position + 1) / 2 * 2;
}

int SensorPageController::stepLaserPosition(int position, bool up)
{
    // A slider shows an odd position only for a stored value between two
    // steps; a step from there lands on the neighbouring step, so the value
    // shown is always one the mouse can take.
    const int even = up ? (position + 2) / 2 * 2 : (position - 1) / 2 * 2;
    // Up from 5 gives 6, up from 6 gives 8, and down from 5 or from 6 gives 4. Down from 0 and up
    // from 132 stay where they are.
    return std::clamp(even, 0, kLaserTopPosition);
}

int SensorPageController::laserPositionOf(std::int32_t dpi)
{
    // Each position is 45 DPI: 90 shows at 0, 135 at odd position 1 and 180 at 2. Anything past 90
    // + 45 * 132 = 6030 shows at 132.
    if (dpi < kLaserStepDpi)
        return 0;
    return static_cast<int>(std::min<std::int64_t>((std::int64_t{dpi} - kLaserStepDpi) / 45, kLaserTopPosition));
}

bool SensorPageController::OnNotification(ui::UINotification& notification)
{
    if (!notification.sender)
        return false;
    const std::string& name = notification.sender->GetName();
    if (notification.type == "selectchanged")
        return OnGridOption(name);
    if (notification.type == "valuechanged")
        return OnLaserSlider(name);
    if (notification.type == "click")
        return OnLaserStep(name);
    return false;
}

bool SensorPageController::OnGridOption(std::string_view name)
{
    const auto optical = indexOf(n::kOpticalDpiOptions, name);
    const auto duvo = optical ? std::nullopt : indexOf(n::kDuvoDpiOptions, name);
    if (!optical && !duvo)
        return false;
    // The group deselects the level's other options; only the option now
    // selected says what the level is.
    auto* option = find<ui::COptionUI>(context_.manager, name);
    // A missing or deselected option still belongs to the section, so the notification is consumed
    // with no change.
    if (!option || !option->IsSelected())
        return true;
    const std::size_t index = optical ? *optical : *duvo;
    // The column gives the DPI; the level, index / kColumns, gives the slot it is stored in.
    const std::int32_t dpi = n::kDpiColumns[index % kColumns];
    AppProfile& profile = Profile();
    if (optical)
        profile.opticalDpi[index / kColumns] = dpi;
    else
        profile.duvoDpi[index / kColumns] = dpi;
    return true;
}

bool SensorPageController::OnLaserSlider(std::string_view name)
{
    const auto index = indexOf(n::kLaserSliders, name);
    if (!index)
        return false;
    // A missing slider stores nothing, but the notification is still consumed.
    if (auto* slider = find<ui::CSliderUI>(context_.manager, name))
        SetLaser(*index, snapLaserPosition(slider->GetValue()));
    return true;
}

bool SensorPageController::OnLaserStep(std::string_view name)
{
    const auto up = indexOf(n::kLaserUpButtons, name);
    const auto down = up ? std::nullopt : indexOf(n::kLaserDownButtons, name);
    if (!up && !down)
        return false;
    const std::size_t index = up ? *up : *down;
    // Step buttons share the sliders' numbering. The step starts from the slider's current value,
    // which may be odd.
    if (auto* slider = find<ui::CSliderUI>(context_.manager, n::kLaserSliders[index].name))
        SetLaser(index, stepLaserPosition(slider->GetValue(), up.has_value()));
    return true;
}

void SensorPageController::SetLaser(std::size_t index, int position)
{
    auto* label = find<ui::CLabelUI>(context_.manager, n::kLaserLabels[index].name);
    // Without the label the slider does not move and nothing is stored.
    if (!label)
        return;
    if (auto* slider = find<ui::CSliderUI>(context_.manager, n::kLaserSliders[index].name))
        slider->SetValue(position);
    // Position 4 gives 90 + 4 * 45 = 270; the label and the profile get the same value.
    const int dpi = laserDpiAt(position);
    label->SetText(std::to_string(dpi));
    // Index 5 is level 2, second axis.
    Profile().laserDpi[index / 2][index % 2] = dpi;
}

void SensorPageController::refresh(const AppProfile& profile)
{
    for (std::size_t level = 0; level < kLevels; ++level)
        for (std::size_t column = 0; column < kColumns; ++column) {
            const std::size_t index = level * kColumns + column;
            // Selecting with false stays silent, so refreshing never feeds back through
            // OnGridOption. A stored value that matches no column leaves every option of its level
            // unselected.
            if (auto* option = find<ui::COptionUI>(context_.manager, n::kOpticalDpiOptions[index].name))
                option->Select(profile.opticalDpi[level] == n::kDpiColumns[column], false);
            if (auto* option = find<ui::COptionUI>(context_.manager, n::kDuvoDpiOptions[index].name))
                option->Select(profile.duvoDpi[level] == n::kDpiColumns[column], false);
        }
    for (std::size_t index = 0; index < n::kLaserLabels.size(); ++index) {
        const std::int32_t dpi = profile.laserDpi[index / 2][index % 2];
        if (auto* label = find<ui::CLabelUI>(context_.manager, n::kLaserLabels[index].name))
            label->SetText(std::to_string(dpi));
        if (auto* slider = find<ui::CSliderUI>(context_.manager, n::kLaserSliders[index].name))
            slider->SetValue(laserPositionOf(dpi));
    }
}

} // namespace pelmo::app
