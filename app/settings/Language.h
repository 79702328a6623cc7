#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmo::app {

// `languageIndex`: 0 English, 1 Traditional Chinese, 2 Simplified Chinese,
// 3 German. Every text table of the program has one column per language.
inline constexpr std::size_t kLanguageCount = 4;

// One text in every language, UTF-8, in language-index order.
using LanguageTexts = std::array<std::string_view, kLanguageCount>;

// The table column of a language index. A stored value outside 0..3 names no
// language; it reads as English, which is also the skin it starts with.
constexpr std::size_t languageColumn(std::uint8_t languageIndex)
{
    return languageIndex < kLanguageCount ? languageIndex : 0;
}

} // namespace pelmo::app
