#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// A panel for changing the DPI on the fly. The builder callback knows it, but
// no layout of the program names it, so it is never shown.
// It is an ordinary container filled from its own layout; its controls are
// found by name through the main window's manager.
class MC_OnTheFlyDPIUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 164;

    MC_OnTheFlyDPIUI();

    std::string_view GetClass() const override;
};

} // namespace pelmo::app
