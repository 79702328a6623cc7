#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// The main control page (the main window's first tab): the profile bar, the
// eleven button assignments and the sensor panels, which its layout names and
// which it therefore builds with the program's builder callback.
// It is an ordinary container filled from its own layout; its controls are
// found by name through the main window's manager.
class PelmoMainControlUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 134;

    PelmoMainControlUI();

    std::string_view GetClass() const override;
};

} // namespace pelmo::app
