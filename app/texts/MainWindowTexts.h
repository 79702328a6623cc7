#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The main window's own texts: the hint shown while no profile is selected
// (two lines), the prefixes of the support page's version labels, the notice
// that an apply has reached the mouse, the answer to Apply while the mouse is
// still being read or written, and the note on a performance slider whose
// setting the desktop ignores.
enum class MainWindowText : std::size_t {
    NoProfileHint,
    SoftwareVersionPrefix,
    FirmwareVersionPrefix,
    ApplyDone,
    ApplyWhileBusy,
    DesktopIgnoresSetting,
};
inline constexpr std::size_t kMainWindowTextRows = 6;
extern const std::array<LanguageTexts, kMainWindowTextRows> MainWindowTextTable;

} // namespace pelmo::app
