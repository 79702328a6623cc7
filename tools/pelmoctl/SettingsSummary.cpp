/*
 * Turns a loaded settings store into plain text for a terminal. settingsSummary chooses by kind: a
 * profile file prints its record from profiles[0], a macro file prints only the macros, and a
 * whole store prints the stored active profile, every profile in turn and then the macros.
 * profileSummary and macrosSummary append to one output string and use small helpers for DPI
 * levels, button functions, macro names, play options and events. Packed record fields are copied
 * into locals or read through memcpy before use, since they may be unaligned.
 */
#include "SettingsSummary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/keys/ButtonFunction.h"
#include "app/keys/KeyTable.h"
#include "app/macros/MacroEventText.h"
#include "app/settings/StoredText.h"

namespace pelmo::tools {

namespace {

// A field's value. Record fields are packed and may be unaligned; values are
// copied out, never bound to a reference.
template <typename T>
T valueOf(T field)
{
    // Taking the field by value makes the copy at the call, so std::to_string is handed a plain
    // temporary rather than a reference into the packed record.
    return field;
}

// Only spaces are dropped, from both ends; other white space stays. Key names and event texts go
// through this before being set between other words.
std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// Four DPI levels from a packed field, read through memcpy.
std::string levels(const std::int32_t* values)
{
    // The four values are joined with ", ", so levels {400, 800, 1600, 3200} give "400, 800, 1600,
    // 3200". Each value is copied with memcpy because the pointer into the packed record may be
    // unaligned.
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        std::int32_t value;
        std::memcpy(&value, values + i, sizeof value);
        text += (i ? ", " : "") + std::to_string(value);
    }
    return text;
}

std::string macroName(const app::SettingsStore& store, std::int32_t number)
{
    // A number outside 1..kMacroSlots names no slot and prints, for example, "macro 0 (none)".
    // Number N reads slot N-1; an empty name leaves just "macro 3", otherwise the name follows in
    // quotes.
    if (number < 1 || number > static_cast<std::int32_t>(app::kMacroSlots))
        return "macro " + std::to_string(number) + " (none)";
    const std::string name = app::displayText(app::fieldText(store.macros[number - 1].name));
    return "macro " + std::to_string(number) + (name.empty() ? "" : " \"" + name + "\"");
}

std::string playOption(std::int32_t repeat)
{
    // Two codes name play modes; any other value is taken as a count, so 1 gives "once" and 5
    // gives "5 times".
    if (repeat == 241)
        return "while pressed";
    if (repeat == 242)
        return "toggle";
    if (repeat == 1)
        return "once";
    return std::to_string(repeat) + " times";
}

std::string buttonWords(const app::SettingsStore& store, const app::AppProfile& profile, std::size_t b)
{
    const std::int32_t function = profile.buttonFunction[b];
    const std::int32_t param = profile.buttonParam[b];
    // A single-key button keeps a virtual key code in its parameter; a code the key table lacks is
    // shown as a number rather than dropped.
    if (function == app::code(app::ButtonFunction::SingleKey)) {
        auto key = app::findKeyByVirtualKey(param);
        return "key " + (key ? trimmed(app::keyName(*key)) : "(unknown code " + std::to_string(param) + ")");
    }
    // For a macro button the parameter is the macro number, and macroRepeat at the same button
    // index holds its play option.
    if (function == app::code(app::ButtonFunction::Macro))
        return macroName(store, param) + ", " + playOption(profile.macroRepeat[b]);
    // Every other code goes through functionName; one it does not know is printed as a bare number
    // marked unknown.
    if (auto name = functionName(function))
        return std::string(*name);
    return "function " + std::to_string(function) + " (unknown)";
}

std::string eventWords(const app::MacroEvent& event)
{
    // Kinds "k" and "m" print the event's trimmed text followed by its action, "t" prints the text
    // with an "s" unit, and any other kind is printed after a question mark.
    const std::string_view kind = app::fieldText(event.kind);
    const std::string action = app::displayText(app::fieldText(event.action));
    if (kind == "k")
        return trimmed(app::displayText(app::fieldText(event.text))) + " " + action;
    if (kind == "m")
        return trimmed(app::displayText(app::fieldText(event.text))) + " " + action;
    if (kind == "t")
        return app::displayText(app::fieldText(event.text)) + " s";
    return "?" + app::displayText(kind);
}

void profileSummary(std::string& out, const app::SettingsStore& store, const app::AppProfile& p)
{
    const std::int32_t powerSave = p.powerSaveSeconds;
    // Only the value 1 reads as enabled; any other stored value prints "no".
    out += "  enabled: " + std::string(p.enabled == 1 ? "yes" : "no") + "\n";
    out += "  report rate: " + std::to_string(valueOf(p.pollingRateHz)) + " Hz\n";
    // A power-saving time of 0 is shown as "off"; any other value as seconds.
    out += "  power saving: " + (powerSave == 0 ? std::string("off") : std::to_string(powerSave) + " s") + "\n";
    out += "  DPI optical: " + levels(&p.opticalDpi[0]) + "\n";
    out += "  DPI DUVO: " + levels(&p.duvoDpi[0]) + "\n";
    out += "  DPI laser: ";
    // Laser levels are X,Y pairs; an equal pair prints once and an unequal one as XxY, so {800,
    // 800} gives "800" and {800, 1600} gives "800x1600".
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t x = p.laserDpi[i][0], y = p.laserDpi[i][1];
        out += (i ? ", " : "") + std::to_string(x) + (x == y ? "" : "x" + std::to_string(y));
    }
    out += "\n";
    out += "  lift-off: " + std::to_string(valueOf(p.liftOffLevel)) + "\n";
    out += "  angle snapping: " + std::to_string(valueOf(p.angleSnapLevel)) + "\n";
    out += "  wheel: " + std::to_string(valueOf(p.wheelLevel)) + ", double-click: "
        + std::to_string(valueOf(p.doubleClickLevel)) + ", pointer speed: "
        + std::to_string(valueOf(p.pointerSpeedLevel)) + "\n";
    // Buttons are numbered from 1; numbers 1 to 9 get an extra space so their texts line up with
    // those of the two-digit buttons.
    for (std::size_t b = 0; b < app::kButtonCount; ++b)
        out += "  button " + std::to_string(b + 1) + (b < 9 ? ":  " : ": ") + buttonWords(store, p, b) + "\n";
}

void macrosSummary(std::string& out, const app::SettingsStore& store)
{
    const std::int32_t count = store.macroCount;
    out += "macros: " + std::to_string(count) + "\n";
    // The stored count is printed as it stands, but only the first min(count, kMacrosInUseLimit)
    // slots are listed, and a negative count lists none.
    const auto shown =
        static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(app::kMacrosInUseLimit)));
    for (std::size_t slot = 0; slot < shown; ++slot) {
        const app::MacroRecord& record = store.macros[slot];
        const std::int32_t eventCount = record.eventCount; // a copy: the field is unaligned
        // The event count is clamped to kEventsPerMacro so that a damaged count never reads past
        // the record's events array.
        const auto events = static_cast<std::size_t>(
            std::clamp<std::int32_t>(eventCount, 0, static_cast<std::int32_t>(app::kEventsPerMacro)));
        out += "  " + macroName(store, static_cast<std::int32_t>(slot + 1)) + ":";
        for (std::size_t e = 0; e < events; ++e)
            out += (e ? ", " : " ") + eventWords(record.events[e]);
        // A macro whose clamped count is zero ends with "no events" instead of an empty list.
        out += events == 0 ? " no events\n" : "\n";
    }
}

} // namespace

std::string settingsSummary(const app::SettingsStore& store, SettingsKind kind)
{
    std::string out;
    // A profile file's only record was loaded as profile 0, so that profile alone is summarized
    // without a number.
    switch (kind) {
    case SettingsKind::Profile:
        out += "profile\n";
        profileSummary(out, store, store.profiles[0]);
        break;
    case SettingsKind::Macros:
        macrosSummary(out, store);
        break;
    case SettingsKind::Store:
        // The active profile is printed as stored, while the profiles are numbered from 1 in the
        // order of the array.
        out += "active profile: " + std::to_string(valueOf(store.activeProfile)) + "\n";
        for (std::size_t p = 0; p < app::kProfileCount; ++p) {
            out += "profile " + std::to_string(p + 1) + "\n";
            profileSummary(out, store, store.profiles[p]);
        }
        macrosSummary(out, store);
        break;
    }
    return out;
}

} // namespace pelmo::tools
