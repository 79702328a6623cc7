#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "app/keys/ButtonFunction.h"
#include "app/settings/Language.h"

namespace pelmo::app {

// The names of the button functions as the assignment buttons and menus show
// them. A row is the function's position in the assignment list: rows 0-16
// are the functions from "Left Click" to "Default", rows 17-31 the generic
// names of macros 1-15.
inline constexpr std::size_t kFunctionNameRows = 32;
inline constexpr std::size_t kFirstMacroNameRow = 17;
extern const std::array<LanguageTexts, kFunctionNameRows> FunctionNameTable;

// The row that names a stored or chosen function code; none for a macro,
// which shows its own name, and for a code that is no function.
[[nodiscard]] std::optional<std::size_t> functionNameRow(ButtonFunction function);

} // namespace pelmo::app
