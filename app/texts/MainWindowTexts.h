#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The main window's own texts: the hint shown while no profile is selected
// (two lines) and the prefixes of the support page's version labels.
enum class MainWindowText : std::size_t {
    NoProfileHint,
    SoftwareVersionPrefix,
    FirmwareVersionPrefix,
};
inline constexpr std::size_t kMainWindowTextRows = 3;
extern const std::array<LanguageTexts, kMainWindowTextRows> MainWindowTextTable;

} // namespace pelmo::app
