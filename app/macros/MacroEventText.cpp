/*
 * Converts macro events between their MacroEventKind and the short texts stored in each event, and
 * converts delays between milliseconds and the seconds text a delay event stores. kindText and
 * actionText give the two fields an event is written with, and storedEventKind reads them back; it
 * knows only delay, key and mouse pairs, so a wheel event, stored as "m", reads back as mouse down
 * or up. delaySecondsText and delayMilliseconds undo each other for values up to kLongestDelayMs.
 * typedMilliseconds parses an edit's text before any limit applies, and eventListText builds the
 * macro list's line from the stored fields.
 */
#include "app/macros/MacroEventText.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <limits>
#include <cinttypes>
#include <cstdio>

#include "app/keys/MouseEventNames.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {

std::string_view kindText(MacroEventKind kind)
{
    switch (kind) {
    case MacroEventKind::EventDelay:
        return "t";
    case MacroEventKind::EventKeyDown:
    case MacroEventKind::EventKeyUp:
        return "k";
    case MacroEventKind::EventMouseDown:
    case MacroEventKind::EventMouseUp:
    case MacroEventKind::EventWheelDown:
    case MacroEventKind::EventWheelUp:
        return "m";
    }
    // Reached only for a value outside the enumerators, which gets an empty text.
    return {};
}

std::string_view actionText(MacroEventKind kind)
{
    switch (kind) {
    case MacroEventKind::EventDelay:
        return {};
    case MacroEventKind::EventKeyDown:
    case MacroEventKind::EventMouseDown:
    case MacroEventKind::EventWheelDown:
        return "down";
    case MacroEventKind::EventKeyUp:
    case MacroEventKind::EventMouseUp:
    case MacroEventKind::EventWheelUp:
        return "up";
    }
    return {};
}

std::string delaySecondsText(std::int64_t milliseconds)
{
    assert(milliseconds >= 0 && "a delay cannot be negative");
    // With asserts off, a negative delay is written as "0.000".
    if (milliseconds < 0)
        milliseconds = 0;
    char text[32];
    // Each fraction digit is printed on its own so leading zeros stay: 4205 gives 4, 2, 0, 5 as
    // "4.205", and 50 gives "0.050".
    std::snprintf(text, sizeof text, "%" PRId64 ".%d%d%d", milliseconds / 1000,
                  static_cast<int>(milliseconds % 1000 / 100), static_cast<int>(milliseconds % 100 / 10),
                  static_cast<int>(milliseconds % 10));
    return text;
}

[[nodiscard]] std::optional<std::uint32_t> delayMilliseconds(std::string_view text)
{
    std::uint64_t milliseconds = 0;
    std::size_t at = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Whole seconds stop growing at 2^40, so the later multiplication by 1000 and the fraction
        // sums cannot overflow 64 bits; the cap at kLongestDelayMs comes at the end.
        milliseconds = std::min<std::uint64_t>(milliseconds * 10 + static_cast<unsigned>(text[at] - '0'), 1ull << 40);
        digits = true;
    }
    milliseconds *= 1000;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::uint64_t scale = 100;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            milliseconds += static_cast<unsigned>(text[at] - '0') * scale;
            // The scale runs 100, 10, 1, then 0, so "4.2057" still reads every digit but adds
            // nothing past the 5, giving 4205.
            scale /= 10;
            digits = true;
        }
    }
    // "." alone has no digits and gives none; ".5" gives 500 and "5." gives 5000; a sign, space or
    // trailing letter leaves text unread and gives none.
    if (!digits || at != text.size())
        return std::nullopt;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(milliseconds, kLongestDelayMs));
}

[[nodiscard]] std::optional<std::int64_t> typedMilliseconds(std::string_view text)
{
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars still moves past all the digits, so an over-long number passes this
    // check and is caught by the range test below.
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    // Both a too-large and a too-negative number reach this line, and both read as the largest
    // value.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::int64_t>::max();
    if (error != std::errc())
        return std::nullopt;
    return value;
}

[[nodiscard]] std::optional<MacroEventKind> storedEventKind(const MacroEvent& event)
{
    std::string_view kind = fieldText(event.kind);
    std::string_view action = fieldText(event.action);
    if (kind == "t")
        return MacroEventKind::EventDelay;
    if (kind == "k" && action == "down")
        return MacroEventKind::EventKeyDown;
    if (kind == "k" && action == "up")
        return MacroEventKind::EventKeyUp;
    if (kind == "m" && action == "down")
        return MacroEventKind::EventMouseDown;
    if (kind == "m" && action == "up")
        return MacroEventKind::EventMouseUp;
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> eventListText(const MacroEvent& event, std::uint8_t languageIndex)
{
    auto kind = storedEventKind(event);
    if (!kind)
        return std::nullopt;
    std::string_view text = fieldText(event.text);
    switch (*kind) {
    case MacroEventKind::EventDelay:
        return delayListText(text, languageIndex);
    case MacroEventKind::EventKeyDown:
    case MacroEventKind::EventKeyUp:
        return displayText(text);
    case MacroEventKind::EventMouseDown:
        return mouseEventListText(text, MouseEventSuffix::Down, languageIndex);
    // Only EventMouseUp can get here, since storedEventKind returns no wheel kind.
    default:
        return mouseEventListText(text, MouseEventSuffix::Up, languageIndex);
    }
}

} // namespace pelmo::app
