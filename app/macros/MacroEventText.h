#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/macros/MacroEvent.h"

namespace pelmo::app {

// The `kind` and `action` texts an event of `kind` is stored with.
std::string_view kindText(MacroEventKind kind);
std::string_view actionText(MacroEventKind kind);

// The longest pause the mouse keeps after one macro event: its delay field
// has 24 bits of milliseconds (4 h 39 min 37.215 s). Delays one after the
// other are one pause to the mouse, their sum, which the macro page keeps
// as one delay no longer than this.
inline constexpr std::uint32_t kLongestDelayMs = 0xFFFFFF;

// A delay as stored: "%d.%d%d%d" of whole seconds, then tenths, hundredths
// and thousandths, so 50 ms is "0.050" and 100000 ms "100.000".
std::string delaySecondsText(std::int64_t milliseconds);

// Seconds text ("4.205") as whole milliseconds, read exactly in decimal;
// digits past the thousandths are dropped. None when the text is not a
// number; values beyond what the mouse keeps are capped at kLongestDelayMs.
[[nodiscard]] std::optional<std::uint32_t> delayMilliseconds(std::string_view secondsText);

// A number of milliseconds as the user typed it into a delay edit: the whole
// text must be a decimal number (a sign allowed), else none. A number too
// large to hold reads as the largest one, which every limit then refuses.
[[nodiscard]] std::optional<std::int64_t> typedMilliseconds(std::string_view text);

// What a stored event shows as on the macro page: key down or up, mouse down
// or up (the wheel's direction is in its name), or a delay. None for any
// other combination of texts, which the page does not show.
[[nodiscard]] std::optional<MacroEventKind> storedEventKind(const MacroEvent& event);

// The macro list's line for a stored event in the language `languageIndex`:
// a key's name, a mouse button's name and direction, or a delay's seconds
// text and the delay word. None for an event the page does not show.
[[nodiscard]] std::optional<std::string> eventListText(const MacroEvent& event, std::uint8_t languageIndex);

} // namespace pelmo::app
