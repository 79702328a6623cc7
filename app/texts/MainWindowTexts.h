#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The main window's own texts: the hint shown while no profile is selected
// (two lines), the prefixes of the support page's version labels, the notice
// that an apply has reached the mouse, and the answer to Apply while the
// mouse is still being read or written.
enum class MainWindowText : std::size_t {
    NoProfileHint,
    SoftwareVersionPrefix,
    FirmwareVersionPrefix,
    ApplyDone,
    ApplyWhileBusy,
};
inline constexpr std::size_t kMainWindowTextRows = 5;
extern const std::array<LanguageTexts, kMainWindowTextRows> MainWindowTextTable;

} // namespace pelmo::app
