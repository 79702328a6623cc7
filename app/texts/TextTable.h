#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "app/settings/Language.h"

namespace pelmo::app {

// The text of `row` of a four-language table in the language
// `languageIndex`, exactly as the table holds it (blanks and line feeds
// included). A row past the end of the table is no text (empty) rather than
// a read beyond it, and a language index outside 0..3 reads English.
constexpr std::string_view text(std::span<const LanguageTexts> table, std::size_t row, std::uint8_t languageIndex)
{
    return row < table.size() ? table[row][languageColumn(languageIndex)] : std::string_view{};
}

// The same for tables whose rows are named by an enumeration.
template <class Row>
    requires std::is_enum_v<Row>
constexpr std::string_view text(std::span<const LanguageTexts> table, Row row, std::uint8_t languageIndex)
{
    return text(table, static_cast<std::size_t>(row), languageIndex);
}

} // namespace pelmo::app
