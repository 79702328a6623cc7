#pragma once

#include <string_view>

#include "ui/builder/IDialogBuilderCallback.h"

namespace pelmo::app {

// Creates the program's pages and panels for the element names of the main
// window's and the main control page's layouts. Names are compared exactly,
// case included; any other name gives none, so the builder skips that
// element with everything inside it. The callback has no state: one object
// can serve any number of builds.
class CDialogBuilderCallbackEx : public ui::IDialogBuilderCallback {
public:
    ui::CControlUI* CreateCustomControl(std::string_view elementName) override;
};

} // namespace pelmo::app
