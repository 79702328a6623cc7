#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// The laser sensor's panel of the main control page: its four DPI levels.
// It is an ordinary container filled from its own layout; its controls are
// found by name through the main window's manager.
class MC_SensorLaserUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 140;

    MC_SensorLaserUI();

    std::string_view GetClass() const override;
};

} // namespace pelmo::app
