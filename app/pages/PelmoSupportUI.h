#pragma once

#include <string_view>

#include "ui/core/CContainerUI.h"

namespace pelmo::app {

// The support page (the main window's fourth tab): the version labels and the
// links to the product's pages.
// It is an ordinary container filled from its own layout; its controls are
// found by name through the main window's manager.
class PelmoSupportUI : public ui::CContainerUI {
public:
    static constexpr int kLayoutResource = 137;

    PelmoSupportUI();

    std::string_view GetClass() const override;
};

} // namespace pelmo::app
