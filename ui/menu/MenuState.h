#pragma once

#include <vector>

#include "platform/window/WindowTypes.h"

namespace pelmo::ui {

class CMenuUI;

// The menus open now, top-level first, and the window their commands go to.
// The application object owns it; only menus use it, on the UI thread.
struct MenuState {
    std::vector<CMenuUI*> open;
    platform::WindowHandle owner = platform::NoWindow;
};

} // namespace pelmo::ui
