#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// The macro page (the main window's third tab): the macro list, the event list
// and the recorder's buttons.
// It is an ordinary container filled from its own layout; its controls are
// found by name through the main window's manager.
class PelmoMacroManageUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 136;

    PelmoMacroManageUI();

    std::string_view GetClass() const override;
};

} // namespace pelmo::app
