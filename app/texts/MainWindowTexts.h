#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The main window's own texts: the hint shown while no profile is selected
// (two lines), the prefixes of the support page's version labels, and the
// note on a performance slider whose setting the desktop ignores.
enum class MainWindowText : std::size_t {
    NoProfileHint,
    SoftwareVersionPrefix,
    FirmwareVersionPrefix,
    DesktopIgnoresSetting,
};
inline constexpr std::size_t kMainWindowTextRows = 4;
extern const std::array<LanguageTexts, kMainWindowTextRows> MainWindowTextTable;

} // namespace pelmo::app
