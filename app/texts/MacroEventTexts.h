#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmo::app {

// The words of macro event lists as one table of eleven rows: rows 0-3 the
// suffixes (up, down, click, delay), rows 4-10 the seven mouse-button names
// in their fixed order. The texts themselves live with the mouse-event names
// of app/keys, which the recorder and the macro files use as well.
inline constexpr std::size_t kMacroEventTextRows = 11;
inline constexpr std::size_t kFirstMouseButtonNameRow = 4;

// The text of `row` in the language `languageIndex`; none past the table,
// English for a language index outside 0..3.
std::string_view macroEventText(std::size_t row, std::uint8_t languageIndex);

} // namespace pelmo::app
