#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The entries of the button-assignment menu that open a sub-menu (marked by
// their trailing ">>"): the three function groups, then the five mouse
// buttons of the mouse-function group.
enum class AssignmentMenuText : std::size_t {
    MouseFunctions,
    GameFunctions,
    Macros,
    LeftButton,
    RightButton,
    WheelButton,
    BrowserForward,
    BrowserBackward,
};
inline constexpr std::size_t kAssignmentMenuTextRows = 8;
extern const std::array<LanguageTexts, kAssignmentMenuTextRows> AssignmentMenuTextTable;

// The warning the main control page shows beside a button when the last
// left click would be taken away, as markup text (underlined).
extern const LanguageTexts LeftButtonWarningText;

} // namespace pelmo::app
