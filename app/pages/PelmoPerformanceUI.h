#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// The performance page (the main window's second tab): polling rate, power
// saving, lift-off, angle snapping and the pointer levels.
// It is an ordinary container filled from its own layout; its controls are
// found by name through the main window's manager.
class PelmoPerformanceUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 135;

    PelmoPerformanceUI();

    std::string_view GetClass() const override;
    // Mouse input that reaches the page while it does not take the mouse
    // belongs to its parent. A button release or a wheel turn that reaches
    // the page itself goes nowhere, so the wheel over the page scrolls
    // nothing. Everything else is handled as by any container.
    void HandleEvent(ui::UIEvent& event) override;
};

} // namespace pelmo::app
