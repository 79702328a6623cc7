#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmo::ui {
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

struct AppProfile;
struct SettingsStore;

// What the sensor section works with; all of it outlives the controller.
struct SensorPageContext {
    ui::CUIManager& manager;
    SettingsStore& store;
    // The profile the pages edit: the main window's current profile.
    const std::uint8_t& currentProfile;
};

// The sensor section of the main control page: the optical and DUVO DPI
// grids and the laser X/Y values with their sliders, labels and step
// buttons. Edits go to the current profile in the store; nothing reaches the
// mouse before an apply. Every control is optional: a missing one is
// skipped, and a laser value without its label takes no edits at all.
class SensorPageController {
public:
    // The laser sliders' positions: position p stands for 90 + 45p DPI, and
    // only even positions (whole 90 DPI steps) are ever chosen.
    static constexpr int kLaserTopPosition = 132;
    static constexpr int kLaserStepDpi = 90;

    explicit SensorPageController(SensorPageContext context);

    // True when the notification came from one of the section's controls.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);

    // Shows `profile`'s DPI values on both grids and the laser controls,
    // without notifying and without changing the sensor tab shown.
    void refresh(const AppProfile& profile);

    // The position a dragged laser slider snaps to: up to the next even
    // position, within 0..132.
    static int snapLaserPosition(int position);
    // The position a laser step button moves to from `position`: the next
    // even position up or down, within 0..132.
    static int stepLaserPosition(int position, bool up);
    static int laserDpiAt(int evenPosition) { return kLaserStepDpi + evenPosition * kLaserStepDpi / 2; }
    // Where the slider shows a stored DPI value, which need not be a step.
    static int laserPositionOf(std::int32_t dpi);

private:
    [[nodiscard]] bool OnGridOption(std::string_view name);
    [[nodiscard]] bool OnLaserSlider(std::string_view name);
    [[nodiscard]] bool OnLaserStep(std::string_view name);
    // Moves laser value `index` (level * 2 + axis) to an even position and
    // stores its DPI.
    void SetLaser(std::size_t index, int position);

    AppProfile& Profile();

    SensorPageContext context_;
};

} // namespace pelmo::app
