/*
 * Supplies the localized names and suffixes that macro lists show for mouse events, and turns a
 * stored event name back into display text. The name and suffix lookups index their tables by the
 * enum value modulo its count, and by the column that languageColumn picks for the language index.
 * findMouseButtonByStoredName maps stored text back to a button. mouseEventDisplayName and the two
 * list-text builders join that name, or the stored text passed through displayText, with a suffix.
 */
#include "app/keys/MouseEventNames.h"

#include "app/settings/StoredText.h"

namespace pelmo::app {

const std::array<LanguageTexts, kMouseButtonCount> MouseEventNameTable = {{
    {{"Left Click        ", "左鍵   ", "左键   ", "Linke Maustaste   "}}, // left
    {{"Right Click       ", "右鍵   ", "右键   ", "Rechte Maustaste   "}}, // right
    {{"Scroll Wheel Click", "滾輪鍵  ", "滚轮键  ", "Mausrad-Taste   "}}, // middle
    {{"Browser Forward   ", "下一頁按鍵   ", "下一页按键   ", "Browser vor   "}}, // forward
    {{"Browser Backward  ", "上一頁按鍵   ", "上一页按键   ", "Browser zurück   "}}, // backward
    {{"Scroll Wheel Up   ", "向上捲動滾輪鍵  ", "向上卷动滚轮键  ", "Einzeln hochscrollen   "}}, // wheel up
    {{"Scroll Wheel Down ", "向下捲動滾輪鍵  ", "向下卷动滚轮键  ", "Einzeln runterscrollen   "}}, // wheel down
}};

const std::array<LanguageTexts, kMouseEventSuffixCount> MouseEventSuffixTable = {{
    {{" Up   ", " 向上   ", " 向上   ", " Hoch   "}}, // up
    {{" Down ", " 向下   ", " 向下   ", " Runter   "}}, // down
    {{" Click", " 點擊   ", " 点击   ", " Klick   "}}, // click
    {{" Sec Delay ", " 秒延時 ", " 秒延时 ", " Sec einfügen   "}}, // delay
}};

const std::array<std::string_view, kMouseButtonCount> CanonicalMouseName = {
    "Left Click     ", "Right Click    ", "Middle Click   ", "Browser Forward",
    "Browser Back   ", "Wheel Up       ", "Wheel Down     ",
};

namespace {

// Lowers only A to Z. Bytes of UTF-8 sequences lie outside that range, so the Chinese names still
// compare byte for byte.
char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lengths must match first, so trailing spaces count: "Left Click" without its padding matches no
// row.
[[nodiscard]] bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

} // namespace

std::string_view mouseButtonName(MouseButton button, std::uint8_t languageIndex)
{
    // The modulo keeps an out-of-range button inside the table. For example, a value of 9 reads
    // row 9 % 7 = 2, the middle button.
    return MouseEventNameTable[static_cast<std::size_t>(button) % kMouseButtonCount][languageColumn(languageIndex)];
}

std::string_view mouseEventSuffix(MouseEventSuffix suffix, std::uint8_t languageIndex)
{
    return MouseEventSuffixTable[static_cast<std::size_t>(suffix) % kMouseEventSuffixCount][languageColumn(languageIndex)];
}

[[nodiscard]] std::optional<MouseButton> findMouseButtonByStoredName(std::string_view stored)
{
    // The German column is not a stored form and is not compared.
    constexpr std::size_t kStoredColumns = 3;
    // Buttons are scanned in enum order, so the first matching button wins. Because padding
    // counts, a canonical name such as "Wheel Up       " differs in length from "Scroll Wheel Up
    // " and finds nothing.
    for (std::size_t button = 0; button < kMouseButtonCount; ++button)
        for (std::size_t language = 0; language < kStoredColumns; ++language)
            if (equalIgnoringAsciiCase(stored, MouseEventNameTable[button][language]))
                return static_cast<MouseButton>(button);
    return std::nullopt;
}

std::string mouseEventDisplayName(std::string_view stored, std::uint8_t languageIndex)
{
    if (auto button = findMouseButtonByStoredName(stored))
        return std::string(mouseButtonName(*button, languageIndex));
    return displayText(stored);
}

// No separator is added here, because each suffix text starts with its own space.
std::string mouseEventListText(std::string_view stored, MouseEventSuffix suffix, std::uint8_t languageIndex)
{
    return mouseEventDisplayName(stored, languageIndex) + std::string(mouseEventSuffix(suffix, languageIndex));
}

std::string delayListText(std::string_view secondsText, std::uint8_t languageIndex)
{
    return displayText(secondsText) + std::string(mouseEventSuffix(MouseEventSuffix::Delay, languageIndex));
}

} // namespace pelmo::app
