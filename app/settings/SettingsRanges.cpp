/*
 * Checks the records of the settings store field by field and turns each value out of range into
 * one readable line. A Problems collector builds the lines and starts each one with the record's
 * place. profileRangeProblems and macroRangeProblems feed it. storeRangeProblems joins the store's
 * own fields, the five profiles and the macros, in that order. summarizeProblems then reduces the
 * whole list to the first line and a count, for a single error message.
 */
#include "app/settings/SettingsRanges.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "app/keys/ButtonFunction.h"
#include "app/keys/KeyTable.h"

namespace pelmo::app {

namespace {

constexpr std::int32_t kLowestLevel = 0; // the level sliders store 0 at their lowest position
constexpr std::int32_t kHighestLevel = 10;
// Laser resolutions are stored per axis in steps of 90, from 90 (one step) up to 6030 (67 steps).
constexpr std::int32_t kLaserStep = 90;
constexpr std::int32_t kLaserHighest = 6030;
constexpr std::int32_t kSignedAdjustLimit = 30;
// The mouse keeps a macro button's playback in one byte.
constexpr std::int32_t kRepeatHighest = 255;

// Collects the problem lines for one record; every check only appends, so the lines keep the order
// in which fields are checked.
class Problems {
public:
    explicit Problems(std::string where) : where_(std::move(where)) {}

    // Values are taken by value: the records' fields are packed and unaligned.
    void range(const std::string& field, std::int64_t value, std::int64_t lowest, std::int64_t highest)
    {
        // Both ends are allowed: a value of 2 against 0 and 1 gives "enabled is 2; it must be
        // between 0 and 1".
        if (value < lowest || value > highest)
            add(field, value, "between " + std::to_string(lowest) + " and " + std::to_string(highest));
    }

    void oneOf(const std::string& field, std::int64_t value, std::initializer_list<std::int64_t> allowed)
    {
        if (std::find(allowed.begin(), allowed.end(), value) != allowed.end())
            return;
        std::string list;
        std::size_t i = 0;
        for (std::int64_t each : allowed) {
            // Joins the allowed values as "a, b or c": {125, 250, 500, 1000} reads "125, 250, 500
            // or 1000", and a single value stands alone.
            list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + std::to_string(each);
            ++i;
        }
        add(field, value, list);
    }

    void text(const std::string& field, const char* bytes, std::size_t size)
    {
        // A text is usable when a zero byte ends it somewhere within its array; the bytes after
        // that zero are not looked at.
        if (std::memchr(bytes, 0, size) == nullptr)
            lines_.push_back(prefix() + field + " is not a text: it has no end within its " + std::to_string(size)
                             + " bytes");
    }

    void line(const std::string& field, const std::string& what) { lines_.push_back(prefix() + field + " " + what); }

    void add(const std::string& field, std::int64_t value, const std::string& allowed)
    {
        lines_.push_back(prefix() + field + " is " + std::to_string(value) + "; it must be " + allowed);
    }

    // Moves the lines out, so it is called once, after the last check.
    std::vector<std::string> take() { return std::move(lines_); }

private:
    std::string prefix() const { return where_.empty() ? std::string() : where_ + ": "; }

    std::string where_;
    std::vector<std::string> lines_;
};

// Each of the four levels must be one of five resolutions; memcpy reads each value without
// assuming the packed array is aligned.
void checkDpi(Problems& problems, const std::string& field, const std::int32_t* levels)
{
    for (std::size_t i = 0; i < 4; ++i) {
        std::int32_t value;
        std::memcpy(&value, levels + i, sizeof value);
        problems.oneOf(field + "[" + std::to_string(i) + "]", value, {400, 800, 1600, 3200, 4800});
    }
}

void append(std::vector<std::string>& to, std::vector<std::string> lines)
{
    to.insert(to.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

} // namespace

std::vector<std::string> profileRangeProblems(const AppProfile& profile, const std::string& where,
                                              ProfileFields fields)
{
    // With SentToMouse, the file name, the three session levels, the sensor choices and
    // signedAdjust are skipped.
    const bool all = fields == ProfileFields::All;
    Problems problems(where);
    problems.range("enabled", profile.enabled, 0, 1);
    if (all)
        problems.text("fileName", profile.fileName, sizeof profile.fileName);
    for (std::size_t b = 0; b < kButtonCount; ++b) {
        const std::string button = "buttons[" + std::to_string(b) + "].";
        const std::int32_t function = profile.buttonFunction[b];
        const std::int32_t param = profile.buttonParam[b];
        // Any code from LeftClick to Disable is accepted; the parameter is checked only for the
        // Macro and SingleKey functions.
        problems.range(button + "function", function, code(ButtonFunction::LeftClick), code(ButtonFunction::Disable));
        if (function == code(ButtonFunction::Macro))
            problems.range(button + "macro", param, 0, static_cast<std::int64_t>(kMacrosInUseLimit));
        // A key the mouse does not know is sent as no key; zero is how a read
        // stores one.
        if (function == code(ButtonFunction::SingleKey) && param != 0 && !findKeyByVirtualKey(param))
            problems.add(button + "key", param, "a key of the key table");
        // Repeat is checked for every button, whatever its function.
        problems.range(button + "repeat", profile.macroRepeat[b], 0, kRepeatHighest);
    }
    problems.oneOf("pollingRateHz", profile.pollingRateHz, {125, 250, 500, 1000});
    if (all) {
        problems.range("wheelLevel", profile.wheelLevel, kLowestLevel, kHighestLevel);
        problems.range("doubleClickLevel", profile.doubleClickLevel, kLowestLevel, kHighestLevel);
        problems.range("pointerSpeedLevel", profile.pointerSpeedLevel, kLowestLevel, kHighestLevel);
    }
    problems.oneOf("powerSaveSeconds", profile.powerSaveSeconds, {0, 60, 120});
    problems.range("liftOffLevel", profile.liftOffLevel, kLowestLevel, kHighestLevel);
    problems.range("angleSnapLevel", profile.angleSnapLevel, kLowestLevel, kHighestLevel);
    if (all)
        problems.range("optical.chosen", profile.opticalChosen, 0, 1);
    checkDpi(problems, "optical.dpi", profile.opticalDpi);
    if (all)
        problems.range("duvo.chosen", profile.duvoChosen, 0, 1);
    checkDpi(problems, "duvo.dpi", profile.duvoDpi);
    if (all)
        problems.range("laser.chosen", profile.laserChosen, 0, 1);
    // Both axes of all four levels are checked: 45 and 6120 fail, and so does 100, which is in
    // range but not a multiple of 90.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const std::int32_t value = profile.laserDpi[i][axis];
            const std::string field = "laser.dpi[" + std::to_string(i) + "][" + std::to_string(axis) + "]";
            if (value < kLaserStep || value > kLaserHighest || value % kLaserStep != 0)
                problems.add(field, value, "a multiple of 90 from 90 to 6030");
        }
    if (all)
        problems.range("signedAdjust", profile.signedAdjust, -kSignedAdjustLimit, kSignedAdjustLimit);
    return problems.take();
}

std::vector<std::string> macroRangeProblems(const SettingsStore& store)
{
    Problems problems("");
    const std::int32_t count = store.macroCount;
    problems.range("macroCount", count, 0, static_cast<std::int64_t>(kMacrosInUseLimit));
    // A negative count checks no slots, and a count above the limit is reported once, then only
    // the first kMacrosInUseLimit slots are read.
    const std::size_t inUse = count < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), kMacrosInUseLimit);
    for (std::size_t slot = 0; slot < inUse; ++slot) {
        const MacroRecord& record = store.macros[slot];
        const std::string at = "macros[" + std::to_string(slot) + "].";
        problems.text(at + "name", record.name, sizeof record.name);
        const std::int32_t events = record.eventCount;
        problems.range(at + "eventCount", events, 0, static_cast<std::int64_t>(kEventsPerMacro));
        // An event count out of range was reported above; that macro's events are skipped rather
        // than read past the array.
        if (events < 0 || events > static_cast<std::int32_t>(kEventsPerMacro))
            continue;
        for (std::int32_t e = 0; e < events; ++e) {
            const MacroEvent& event = record.events[e];
            const std::string where = at + "events[" + std::to_string(e) + "].";
            // strnlen keeps the scan inside the array, so a kind with no end fails here too; a bad
            // kind skips that event's text and action checks.
            const std::size_t kindLength = strnlen(event.kind, sizeof event.kind);
            if (kindLength != 1 || std::strchr("kmt", event.kind[0]) == nullptr) {
                problems.line(where + "kind", "is not \"k\", \"m\" or \"t\"");
                continue;
            }
            problems.text(where + "text", event.text, sizeof event.text);
            problems.text(where + "action", event.action, sizeof event.action);
        }
    }
    return problems.take();
}

std::vector<std::string> storeRangeProblems(const SettingsStore& store)
{
    Problems problems("");
    // activeProfile counts from 1, while the profiles array is indexed from 0.
    problems.range("activeProfile", store.activeProfile, 1, static_cast<std::int64_t>(kProfileCount));
    problems.range("lightsOn", store.lightsOn, 0, 1);
    problems.text("appVersion", store.appVersion, sizeof store.appVersion);
    problems.text("firmwareVersion", store.firmwareVersion, sizeof store.firmwareVersion);
    std::vector<std::string> lines = problems.take();
    // Each profile's lines start with its number counted from 1, so store.profiles[1] reports as
    // "profile 2".
    for (std::size_t p = 0; p < kProfileCount; ++p)
        append(lines, profileRangeProblems(store.profiles[p], "profile " + std::to_string(p + 1)));
    append(lines, macroRangeProblems(store));
    return lines;
}

std::string summarizeProblems(const std::vector<std::string>& problems)
{
    if (problems.empty())
        return {};
    std::string text = problems.front();
    // Three problems give "<first> (and 2 more fields out of range)"; with two, "field" stays
    // singular.
    if (problems.size() > 1)
        text += " (and " + std::to_string(problems.size() - 1) + " more " + (problems.size() == 2 ? "field" : "fields")
                + " out of range)";
    return text;
}

} // namespace pelmo::app
