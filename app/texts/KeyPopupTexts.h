#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The titles and prompts of the single-key popup and of the macro list's key
// and delay editing.
enum class KeyPopupText : std::size_t {
    SingleKeyTitle,
    SingleKeyPrompt,
    EditMacroKeyTitle,
    EditMacroDelayTitle,
    DelayPrompt,
};
inline constexpr std::size_t kKeyPopupTextRows = 5;
extern const std::array<LanguageTexts, kKeyPopupTextRows> KeyPopupTextTable;

} // namespace pelmo::app
