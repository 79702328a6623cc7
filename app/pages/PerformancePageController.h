#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/session/PointerSettings.h"

namespace pelmo::ui {
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

struct AppProfile;
struct SettingsStore;

// What the performance page works with; all of it outlives the controller.
struct PerformancePageContext {
    ui::CUIManager& manager;
    SettingsStore& store;
    // The profile the pages edit: the main window's current profile.
    const std::uint8_t& currentProfile;
    // The program's language, for the note on a slider the desktop ignores.
    const std::uint8_t& languageIndex;
    // The session's pointer settings that this desktop does not take.
    std::vector<platform::UntakenSetting> untaken = {};
};

// The performance page: the USB report rate, power saving and the five
// level sliders (scroll-wheel speed, double-click speed, pointer speed,
// lift-off distance, angle snapping). Edits go to the current profile in the
// store; the mouse and the session's pointer settings take them when the
// profiles are applied. Every control is optional.
class PerformancePageController {
public:
    explicit PerformancePageController(PerformancePageContext context);

    // True when the notification came from one of the page's controls.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);

    // Shows `profile`'s values without notifying. Values outside the lists
    // leave their options unselected and their sliders at the start; the
    // store keeps them as they are. A slider whose setting the desktop
    // ignores carries a note saying so, in the program's language.
    void refresh(const AppProfile& profile);

    // The level (0..10) a level slider's position stands for: every second
    // position is a level, an odd position counts as the level above.
    static int levelAt(int position);

private:
    [[nodiscard]] bool OnOption(std::string_view name);
    [[nodiscard]] bool OnSlider(std::string_view name);

    AppProfile& Profile();

    PerformancePageContext context_;
};

} // namespace pelmo::app
