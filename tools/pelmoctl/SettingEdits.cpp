/*
 * Parses one KEY=VALUE assignment from the command line and writes the value into one profile of
 * the settings store. Each setting's parser checks the whole value before it stores anything, so a
 * rejected value leaves the profile unchanged. Each parser returns no value on success, or a
 * message that applySetting prefixes with the key. Record fields are written with memcpy because
 * the records are packed.
 */
#include "SettingEdits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SettingsJson.h"
#include "app/keys/ButtonFunction.h"
#include "app/keys/KeyTable.h"

namespace pelmo::tools {

namespace {

// Play modes are repeat codes beyond the 1 to 99 range of play counts.
constexpr std::int32_t kPlayWhilePressed = 241;
constexpr std::int32_t kPlayToggle = 242;

// A value from the command line, in quotes, cut short when long.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    // A 50-character value shows as its first 40 characters in quotes followed by "...".
    return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "\"..." : "\"");
}

std::string trimmed(std::string_view text)
{
    // Only spaces are trimmed, not tabs. This lets padded key-table names compare with typed
    // names.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

[[nodiscard]] bool sameWords(std::string_view a, std::string_view b)
{
    // An ASCII case-insensitive comparison; strings of different lengths never match.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A whole decimal number, nothing before or after it.
[[nodiscard]] std::optional<std::int32_t> number(std::string_view text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus sign, so "-3" parses here and fails the later range
    // checks. "+3", " 3" and "3x" are rejected, and so is a value that overflows int32.
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        // Every separator yields a part, so "a,,b" gives "a", "" and "b", and an empty text gives
        // one empty part, which number() rejects.
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Record fields are packed and may be unaligned, so they are written through
// memcpy and never bound to a reference.
void store32(std::int32_t* field, std::int32_t value) { std::memcpy(field, &value, sizeof value); }

[[nodiscard]] std::optional<std::string> level(std::string_view value, std::int32_t* field)
{
    auto n = number(value);
    // For example, "10" is stored, while "0", "11" and "5.5" are refused with the value quoted.
    if (!n || *n < 1 || *n > 10)
        return "must be a level from 1 to 10, not " + quoted(value);
    store32(field, *n);
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> oneOf(std::string_view value, std::initializer_list<std::int32_t> allowed,
                                 const char* words, std::int32_t* field)
{
    auto n = number(value);
    if (!n || std::find(allowed.begin(), allowed.end(), *n) == allowed.end())
        return std::string("must be ") + words + ", not " + quoted(value);
    store32(field, *n);
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> gridDpi(std::string_view value, std::int32_t* levels)
{
    const auto parts = split(value, ',');
    if (parts.size() != 4)
        return "takes four DPI levels separated by commas, not " + quoted(value);
    std::array<std::int32_t, 4> dpi{};
    // All four levels are checked before any is stored, so "400,800,1600,999" changes nothing.
    for (std::size_t i = 0; i < 4; ++i) {
        auto n = number(parts[i]);
        if (!n || (*n != 400 && *n != 800 && *n != 1600 && *n != 3200 && *n != 4800))
            return "level " + std::to_string(i + 1) + " must be 400, 800, 1600, 3200 or 4800, not " + quoted(parts[i]);
        dpi[i] = *n;
    }
    for (std::size_t i = 0; i < 4; ++i)
        store32(levels + i, dpi[i]);
    return std::nullopt;
}

// `levels` holds X then Y of each level.
[[nodiscard]] std::optional<std::string> laserDpi(std::string_view value, std::int32_t* levels)
{
    const auto parts = split(value, ',');
    if (parts.size() != 4)
        return "takes four DPI levels separated by commas (X or XxY), not " + quoted(value);
    std::array<std::array<std::int32_t, 2>, 4> dpi{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto axes = split(parts[i], 'x');
        auto x = number(axes[0]);
        // "900" sets both axes to 900, and "900x1800" sets X to 900 and Y to 1800. "900x" fails,
        // because its empty Y part is not a number.
        auto y = axes.size() == 2 ? number(axes[1]) : x;
        const auto valid = [](std::optional<std::int32_t> n) { return n && *n >= 90 && *n <= 6030 && *n % 90 == 0; };
        if (axes.size() > 2 || !valid(x) || !valid(y))
            return "level " + std::to_string(i + 1) + " must be a multiple of 90 from 90 to 6030 (or XxY), not "
                + quoted(parts[i]);
        dpi[i] = {*x, *y};
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // The levels are laid out as X1, Y1, X2, Y2 and so on, matching the [level][axis] array
        // the caller passes.
        store32(levels + 2 * i, dpi[i][0]);
        store32(levels + 2 * i + 1, dpi[i][1]);
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> onOff(std::string_view value, std::uint8_t* field)
{
    // The accepted words must match exactly: "On" or "ON" is refused.
    if (value == "on" || value == "1" || value == "yes")
        *field = 1;
    else if (value == "off" || value == "0" || value == "no")
        *field = 0;
    else
        return "must be on or off, not " + quoted(value);
    return std::nullopt;
}

// The key a command line names: the key table's name without its padding,
// in any case ("a", "space", "F5", "page down").
[[nodiscard]] std::optional<app::KeyIndex> keyNamed(std::string_view name)
{
    // A linear scan of the key table, where the first row whose trimmed name matches wins.
    for (std::size_t row = 0; row < app::kKeyCount; ++row)
        if (sameWords(trimmed(app::keyName(static_cast<app::KeyIndex>(row))), trimmed(name)))
            return static_cast<app::KeyIndex>(row);
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> button(std::string_view value, app::SettingsStore& store, app::AppProfile& profile,
                                  std::size_t b)
{
    std::int32_t function = 0, param = 0;
    std::optional<std::int32_t> repeat;
    // A single key stores the key's virtual-key code as its parameter and leaves the macro repeat
    // as it was.
    if (value.starts_with("key:")) {
        auto key = keyNamed(value.substr(4));
        if (!key)
            return "unknown key " + quoted(value.substr(4));
        function = app::code(app::ButtonFunction::SingleKey);
        param = app::KeyTable[*key].vk;
    } else if (value.starts_with("macro:")) {
        // For example, "macro:3:toggle" splits into "3" and "toggle". The number must lie from 1
        // to 15 and also be no more than the macros the store holds.
        const auto parts = split(value.substr(6), ':');
        auto macro = number(parts[0]);
        const std::int32_t macros = store.macroCount;
        if (!macro || *macro < 1 || *macro > 15)
            return "the macro's number must be from 1 to 15, not " + quoted(parts[0]);
        if (*macro > macros)
            return "there is no macro " + std::to_string(*macro) + "; the settings hold " + std::to_string(macros)
                + (macros == 1 ? " macro" : " macros");
        // Without an option, a macro plays once.
        repeat = 1;
        if (parts.size() == 2) {
            if (parts[1] == "play-while-pressed" || parts[1] == "while-pressed")
                repeat = kPlayWhilePressed;
            else if (parts[1] == "toggle")
                repeat = kPlayToggle;
            else if (auto times = number(parts[1]); times && *times >= 1 && *times <= 99)
                repeat = *times;
            else
                return "the play option must be a number of times from 1 to 99, play-while-pressed or toggle, not "
                    + quoted(parts[1]);
        } else if (parts.size() > 2) {
            return "takes macro:N or macro:N:OPTION, not " + quoted(value);
        }
        function = app::code(app::ButtonFunction::Macro);
        param = *macro;
    } else if (value == "default") {
        // The button's default function comes with parameter 0; the repeat value stays as it was.
        function = app::code(app::ButtonDefaultTable[b]);
    } else if (auto named = functionCode(value);
               named && *named != app::code(app::ButtonFunction::SingleKey) && *named != app::code(app::ButtonFunction::Macro)) {
        function = *named;
    } else if (named) {
        return "give the key as key:NAME or the macro as macro:N, not " + quoted(value);
    } else {
        return "unknown function " + quoted(value);
    }
    // Only now, after every check has passed, is the profile changed.
    store32(&profile.buttonFunction[b], function);
    store32(&profile.buttonParam[b], param);
    if (repeat)
        store32(&profile.macroRepeat[b], *repeat);
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> edit(std::string_view key, std::string_view value, app::SettingsStore& store,
                                app::AppProfile& p)
{
    if (key == "enabled")
        return onOff(value, &p.enabled);
    if (key == "rate")
        return oneOf(value, {125, 250, 500, 1000}, "125, 250, 500 or 1000 (Hz)", &p.pollingRateHz);
    if (key == "power-saving") {
        // "off" is accepted only for power saving, where it means 0 seconds.
        if (value == "off")
            value = "0";
        return oneOf(value, {0, 60, 120}, "off, 60 or 120 (seconds)", &p.powerSaveSeconds);
    }
    if (key == "dpi.optical")
        return gridDpi(value, &p.opticalDpi[0]);
    if (key == "dpi.duvo")
        return gridDpi(value, &p.duvoDpi[0]);
    if (key == "dpi.laser")
        return laserDpi(value, &p.laserDpi[0][0]);
    if (key == "lift-off")
        return level(value, &p.liftOffLevel);
    if (key == "angle-snapping")
        return level(value, &p.angleSnapLevel);
    if (key == "wheel")
        return level(value, &p.wheelLevel);
    if (key == "double-click")
        return level(value, &p.doubleClickLevel);
    if (key == "pointer-speed")
        return level(value, &p.pointerSpeedLevel);
    if (key.starts_with("button")) {
        // "button3" gives index 2. "button0", "buttonx" and a number past the button count get the
        // range message.
        auto n = number(key.substr(6));
        if (n && *n >= 1 && *n <= static_cast<std::int32_t>(app::kButtonCount))
            return button(value, store, p, static_cast<std::size_t>(*n - 1));
        return "there are buttons 1 to " + std::to_string(app::kButtonCount);
    }
    return "unknown setting; see 'pelmoctl set --help'";
}

} // namespace

[[nodiscard]] std::optional<std::string> applySetting(std::string_view assignment, app::SettingsStore& store, std::size_t profile)
{
    // The split is at the first '=', so a value may itself contain '='.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos)
        return quoted(assignment) + ": must be KEY=VALUE";
    const std::string_view key = assignment.substr(0, equals);
    // `profile` is used as an index without a check, so the caller must pass an index within
    // store.profiles.
    if (auto problem = edit(key, assignment.substr(equals + 1), store, store.profiles[profile]))
        return std::string(key.substr(0, 40)) + ": " + *problem;
    return std::nullopt;
}

} // namespace pelmo::tools
