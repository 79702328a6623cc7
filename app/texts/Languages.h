#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings/Language.h"

namespace pelmo::app {

// What each language selects besides the columns of the text tables: its
// entry in the main window's language box, the default font of the main
// window (an index into the font list of its layout) and the skin folder its
// pictures are read from.
struct LanguageInfo {
    std::string_view boxName;
    int defaultFont = 0;
    std::string_view skinFolder;
};
extern const std::array<LanguageInfo, kLanguageCount> LanguageTable;

// The language box offers English and the two Chinese languages, in index
// order; German is reached only through the settings file.
inline constexpr std::size_t kOfferedLanguageCount = 3;
// The box's items are drawn in the small font of the main window's font list.
inline constexpr int kLanguageBoxFont = 4;
// The main window's outline comes from this skin whatever the language.
inline constexpr std::string_view kWindowShapeSkinFolder = "PelmoSkin";

// The entry of a language index; a value outside 0..3 reads as English.
const LanguageInfo& languageInfo(std::uint8_t languageIndex);

} // namespace pelmo::app
