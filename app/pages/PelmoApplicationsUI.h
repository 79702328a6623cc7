#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// The applications page (the main window's fifth tab): which profile follows
// which application, and the switch of the follower. It is an ordinary
// container filled from its own layout; its controls are found by name
// through the main window's manager.
class PelmoApplicationsUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 141;

    PelmoApplicationsUI();

    std::string_view GetClass() const override;
};

} // namespace pelmo::app
