/*
 * Serves macro event words from two tables as one row space: suffix rows first, then button-name
 * rows shifted down.
 */
#include "app/texts/MacroEventTexts.h"

#include "app/keys/MouseEventNames.h"
#include "app/texts/TextTable.h"

namespace pelmo::app {

static_assert(kFirstMouseButtonNameRow == kMouseEventSuffixCount);
static_assert(kMacroEventTextRows == kMouseEventSuffixCount + kMouseButtonCount);

std::string_view macroEventText(std::size_t row, std::uint8_t languageIndex)
{
    if (row < kFirstMouseButtonNameRow)
        return text(MouseEventSuffixTable, row, languageIndex);
    // Row 5, for example, reads button name 1.
    return text(MouseEventNameTable, row - kFirstMouseButtonNameRow, languageIndex);
}

} // namespace pelmo::app
