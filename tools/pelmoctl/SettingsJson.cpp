/*
 * Converts the settings store to and from a JSON document that names its format, version and kind:
 * whole settings, one profile, or the macros. Export walks the packed records and writes function
 * codes by their menu names, key codes by key names, and texts as strings or, when they are not
 * valid UTF-8, as hex. Import first screens the raw bytes in parseSettingsJson (size, NUL bytes,
 * nesting). Then importSettings checks the header and hands the body to an Importer, which writes
 * each field that passes into the store and collects one "path: problem" line for each field that
 * does not. A file's kind on disk is judged by its size, with its extension as the fallback.
 */
#include "SettingsJson.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "app/keys/KeyTable.h"
#include "app/settings/StoredText.h"

namespace pelmo::tools {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// exportSettings writes both values, and import must find them exactly as written; otherwise the
// whole import stops at the header.
constexpr const char* kFormat = "pelmo-settings";
constexpr int kFormatVersion = 1;

// The stored function codes by the names the program's menus give them.
constexpr std::array<const char*, 17> kFunctionNames = {
    "Left Click",   "Right Click", "Scroll Wheel Click", "Browser Forward", "Browser Backward", "Scroll Up",
    "Scroll Down",  "DPI Up",      "DPI Down",           "DPI Level Switch", "Profile Select",  "Double Click",
    "Triple Click", "Sniper Switch", "Macro",            "Single Key",      "Disable",
};
// Stored codes are 1-based positions in kFunctionNames, so code 15 is "Macro" and 16 is "Single
// Key". Code 0 and codes past 17 have no name.
constexpr std::int32_t kMacroFunction = 15;
constexpr std::int32_t kSingleKeyFunction = 16;

// Gives the word written to the JSON "kind" field, and importSettings accepts exactly these three
// words. Store, and any value not listed, gives "settings".
const char* kindName(SettingsKind kind)
{
    switch (kind) {
    case SettingsKind::Profile:
        return "profile";
    case SettingsKind::Macros:
        return "macros";
    default:
        return "settings";
    }
}

// --- export -------------------------------------------------------------

// A field's value. Record fields are packed and may be unaligned; the json
// library takes values by reference, which must never bind to such a field.
template <typename T>
T valueOf(T field)
{
    return field;
}

// Valid UTF-8 goes out as a plain string. Anything else goes out as {"hex": "..."} with two
// lowercase digits per byte, so the exact bytes survive a round trip: the bytes 0x41 0xFF give
// {"hex": "41ff"}.
ordered_json textValue(std::string_view text)
{
    // The text counts as valid exactly when replacing its invalid sequences with "?" changes
    // nothing.
    if (app::replaceInvalidUtf8(text, "?") == text)
        return std::string(text);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return ordered_json{{"hex", hex}};
}

// Exports the fixed-size array through app::fieldText, so the JSON carries that text and not the
// raw array bytes.
template <std::size_t N>
ordered_json textOf(const char (&field)[N])
{
    return textValue(app::fieldText(field));
}

// Writes the button's function as a menu name, or as the bare number when the code has no name. It
// then writes at most one parameter: a key name for a Single Key whose code is in the key table, a
// macro number for Macro, and otherwise a raw param.
ordered_json exportButton(const app::AppProfile& profile, std::size_t b)
{
    ordered_json button;
    const std::int32_t function = profile.buttonFunction[b];
    const std::int32_t param = profile.buttonParam[b];
    if (function >= 1 && function <= static_cast<std::int32_t>(kFunctionNames.size()))
        button["function"] = kFunctionNames[static_cast<std::size_t>(function - 1)];
    else
        button["function"] = function;
    auto key = function == kSingleKeyFunction ? app::findKeyByVirtualKey(param) : std::nullopt;
    if (key)
        button["key"] = textValue(app::keyName(*key));
    else if (function == kMacroFunction)
        button["macro"] = param;
    else if (param != 0 || function == kSingleKeyFunction)
        button["param"] = param;
    // Repeat is written only when nonzero. On import an absent repeat leaves the field as it was.
    if (const std::int32_t repeat = profile.macroRepeat[b]; repeat != 0)
        button["repeat"] = repeat;
    return button;
}

// ordered_json keeps members in this fixed order. Importer::profile looks them up by name, so
// their order does not matter on import.
ordered_json exportProfile(const app::AppProfile& p)
{
    ordered_json profile;
    profile["enabled"] = valueOf(p.enabled);
    profile["fileName"] = textOf(p.fileName);
    ordered_json buttons = ordered_json::array();
    for (std::size_t b = 0; b < app::kButtonCount; ++b)
        buttons.push_back(exportButton(p, b));
    profile["buttons"] = buttons;
    profile["pollingRateHz"] = valueOf(p.pollingRateHz);
    profile["wheelLevel"] = valueOf(p.wheelLevel);
    profile["doubleClickLevel"] = valueOf(p.doubleClickLevel);
    profile["pointerSpeedLevel"] = valueOf(p.pointerSpeedLevel);
    profile["powerSaveSeconds"] = valueOf(p.powerSaveSeconds);
    profile["liftOffLevel"] = valueOf(p.liftOffLevel);
    profile["angleSnapLevel"] = valueOf(p.angleSnapLevel);
    ordered_json optical = ordered_json::array(), duvo = ordered_json::array(), laser = ordered_json::array();
    // Each sensor has four DPI levels. A laser level is an [x, y] pair, so 810x900 exports as
    // [810, 900].
    for (std::size_t i = 0; i < 4; ++i) {
        optical.push_back(valueOf(p.opticalDpi[i]));
        duvo.push_back(valueOf(p.duvoDpi[i]));
        laser.push_back({valueOf(p.laserDpi[i][0]), valueOf(p.laserDpi[i][1])});
    }
    profile["optical"] = {{"chosen", valueOf(p.opticalChosen)}, {"dpi", optical}};
    profile["duvo"] = {{"chosen", valueOf(p.duvoChosen)}, {"dpi", duvo}};
    profile["laser"] = {{"chosen", valueOf(p.laserChosen)}, {"dpi", laser}};
    profile["signedAdjust"] = valueOf(p.signedAdjust);
    return profile;
}

// Key and mouse events export as {"key"|"mouse": text, "action": ...}. Delays export as {"delay":
// text}, with action only when it is set. Any other kind keeps its raw kind, text and action, so
// Importer::event can rebuild each shape.
ordered_json exportEvent(const app::MacroEvent& event)
{
    const std::string_view kind = app::fieldText(event.kind);
    const std::string_view action = app::fieldText(event.action);
    ordered_json out;
    if (kind == "k" || kind == "m") {
        out[kind == "k" ? "key" : "mouse"] = textOf(event.text);
        out["action"] = textValue(action);
    } else if (kind == "t") {
        out["delay"] = textOf(event.text);
        if (!action.empty())
            out["action"] = textValue(action);
    } else {
        out["kind"] = textValue(kind);
        out["text"] = textOf(event.text);
        out["action"] = textValue(action);
    }
    return out;
}

// A slot counts as used when its number, its name or its event count is set. An all-empty slot is
// not exported, and import leaves slots absent from the list as they were.
[[nodiscard]] bool slotInUse(const app::MacroRecord& record)
{
    return record.number != 0 || !app::fieldText(record.name).empty() || record.eventCount != 0;
}

ordered_json exportMacros(const app::SettingsStore& store)
{
    ordered_json macros = ordered_json::array();
    for (std::size_t slot = 0; slot < app::kMacroSlots; ++slot) {
        const app::MacroRecord& record = store.macros[slot];
        if (!slotInUse(record))
            continue;
        ordered_json macro;
        // Each exported slot carries its own index: unused slots are skipped, so positions in the
        // list do not match slot numbers.
        macro["slot"] = slot;
        macro["number"] = valueOf(record.number);
        macro["name"] = textOf(record.name);
        const std::int32_t eventCount = record.eventCount;
        // Only events inside 0..kEventsPerMacro are listed. A stored count outside that range is
        // also written as eventCount so that import can restore it; a stored count of -3 lists no
        // events and writes "eventCount": -3.
        const auto listed = static_cast<std::size_t>(std::clamp<std::int32_t>(eventCount, 0, app::kEventsPerMacro));
        if (static_cast<std::int32_t>(listed) != eventCount)
            macro["eventCount"] = eventCount;
        ordered_json events = ordered_json::array();
        for (std::size_t i = 0; i < listed; ++i)
            events.push_back(exportEvent(record.events[i]));
        macro["events"] = events;
        macros.push_back(macro);
    }
    return macros;
}

// --- import -------------------------------------------------------------

std::string join(const std::string& where, const char* name)
{
    // Builds the dotted path for error lines: join("", "macros") gives "macros", and
    // join("profile", "fileName") gives "profile.fileName".
    return where.empty() ? std::string(name) : where + "." + name;
}

// A text from the file, in quotes, for an error line. A long one is cut
// (at a character boundary) so that one bad field cannot flood the terminal.
std::string shortQuote(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown)
        return "\"" + std::string(text) + "\"";
    // Byte 40 and everything after it are dropped. The cut moves back past UTF-8 continuation
    // bytes (10xxxxxx) so that it lands on a lead byte and no character is split.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + std::string(text.substr(0, cut)) + "\"... (" + std::to_string(text.size()) + " bytes)";
}

// Whether the arrays and objects of `text` nest at most `limit` deep. Only
// brackets outside strings count; the scan stops at the first level too many.
[[nodiscard]] bool nestsAtMost(std::span<const std::uint8_t> text, std::size_t limit)
{
    // With limit 2, "[[1]]" passes and "[[[1]]]" fails at the third bracket. Brackets inside a
    // string such as "[[[" do not count.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (inString) {
            // A backslash skips the next byte, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Reads the body of a settings document into a store and records every problem rather than
// stopping at the first. Each field is written to its record as soon as it passes its checks, so
// after a failed import the store can hold a mix of new and old values.
class Importer {
public:
    explicit Importer(std::vector<std::string>& errors) : errors_(errors) {}

    void fail(const std::string& where, const std::string& what) { errors_.push_back(where + ": " + what); }

    // Reports a value that is not an object and, when the member is required, a missing member. An
    // absent optional member returns nullptr without an error line.
    const json* member(const json& object, const std::string& where, const char* name, bool required = true)
    {
        if (!object.is_object()) {
            fail(where, "must be an object");
            return nullptr;
        }
        auto found = object.find(name);
        if (found == object.end()) {
            if (required)
                fail(join(where, name), "is missing");
            return nullptr;
        }
        return &*found;
    }

    // Whether `value` is an object; one line when it is not, instead of one
    // for each member looked for in it.
    bool object(const json& value, const std::string& where)
    {
        if (value.is_object())
            return true;
        fail(where, "must be an object");
        return false;
    }

    // Record fields are packed and may be unaligned, so values are stored
    // through memcpy and never through a reference.
    template <typename Integer>
    void integer(const json& object, const std::string& where, const char* name, Integer* out, bool required = true)
    {
        // An absent optional member leaves *out untouched.
        const json* value = member(object, where, name, required);
        if (value)
            integerValue(*value, join(where, name), out);
    }

    // Booleans and numbers with a fraction or an exponent are not whole
    // numbers; a number beyond the 64-bit range is out of every field's range.
    template <typename Integer>
    void integerValue(const json& value, const std::string& where, Integer* out)
    {
        // For a std::uint8_t field, both 300 and -1 fail with "must be between 0 and 255". For
        // std::int32_t, -5 passes through the signed branch.
        if (!value.is_number_integer()) {
            fail(where, "must be a whole number");
            return;
        }
        constexpr auto lowest = static_cast<std::int64_t>(std::numeric_limits<Integer>::min());
        constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<Integer>::max());
        bool inRange;
        Integer converted{};
        // The library holds non-negative integers as unsigned and negative ones as signed. Each
        // branch therefore compares in its own type, and no comparison mixes signs.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            inRange = number <= highest;
            converted = static_cast<Integer>(number);
        } else {
            const auto number = value.get<std::int64_t>();
            // The check number < 0 skips the upper bound, because casting a negative to
            // std::uint64_t would turn it into a huge value.
            inRange = number >= lowest && (number < 0 || static_cast<std::uint64_t>(number) <= highest);
            converted = static_cast<Integer>(number);
        }
        if (!inRange) {
            fail(where, "must be between " + std::to_string(std::numeric_limits<Integer>::min()) + " and "
                     + std::to_string(std::numeric_limits<Integer>::max()));
            return;
        }
        // The copy happens only after the range check, so a rejected value leaves the field as it
        // was.
        std::memcpy(out, &converted, sizeof converted);
    }

    // fieldSize counts the terminating zero, so at most fieldSize - 1 bytes are accepted. For a
    // 32-byte field, 31 bytes fit and 32 fail.
    std::optional<std::string> textValue(const json& value, const std::string& where, std::size_t fieldSize)
    {
        std::string bytes;
        if (value.is_string()) {
            bytes = value.get<std::string>();
        } else if (value.is_object() && value.contains("hex") && value["hex"].is_string()) {
            const std::string hex = value["hex"].get<std::string>();
            // The digits are checked first, so each two-digit std::stoi below always parses. Upper
            // and lower case are both accepted.
            if (hex.size() % 2 != 0 || !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); })) {
                fail(where, "hex must be pairs of hexadecimal digits");
                return std::nullopt;
            }
            for (std::size_t i = 0; i < hex.size(); i += 2)
                bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        } else {
            fail(where, "must be a text or {\"hex\": \"...\"}");
            return std::nullopt;
        }
        // A zero byte would end the stored text early, so it is refused whether it arrives in a
        // string or as hex "00".
        if (bytes.find('\0') != std::string::npos) {
            fail(where, "must not contain a zero byte");
            return std::nullopt;
        }
        if (bytes.size() >= fieldSize) {
            fail(where, "is " + std::to_string(bytes.size()) + " bytes long; at most " + std::to_string(fieldSize - 1)
                     + " fit");
            return std::nullopt;
        }
        return bytes;
    }

    // Copies only the accepted bytes into the field. After any error the field is not written.
    template <std::size_t N>
    void text(const json& object, const std::string& where, const char* name, char (&field)[N], bool required = true)
    {
        const json* value = member(object, where, name, required);
        if (!value)
            return;
        if (auto bytes = textValue(*value, join(where, name), N))
            std::memcpy(field, bytes->data(), bytes->size());
    }

    // A value that is not an array, or one of the wrong length, gives a single line. The message
    // reads "a list of N" when the length is fixed and "at most N" otherwise.
    const json* array(const json& object, const std::string& where, const char* name, std::size_t minimum,
                      std::size_t maximum)
    {
        const json* value = member(object, where, name);
        if (!value)
            return nullptr;
        if (!value->is_array() || value->size() < minimum || value->size() > maximum) {
            fail(join(where, name), minimum == maximum ? "must be a list of " + std::to_string(minimum)
                                                        : "must be a list of at most " + std::to_string(maximum));
            return nullptr;
        }
        return value;
    }

    // A function name must match a menu name exactly, case included. Any whole number in int32
    // range is stored as the code as it stands, and export writes such a code back as a bare
    // number when it has no name.
    void button(const json& value, const std::string& where, app::AppProfile& p, std::size_t b)
    {
        if (!object(value, where))
            return;
        if (const json* function = member(value, where, "function")) {
            if (function->is_string()) {
                const std::string name = function->get<std::string>();
                auto found = std::find(kFunctionNames.begin(), kFunctionNames.end(), name);
                if (found == kFunctionNames.end())
                    fail(where + ".function", "unknown function " + shortQuote(name));
                else
                    p.buttonFunction[b] = static_cast<std::int32_t>(found - kFunctionNames.begin() + 1);
            } else {
                integerValue(*function, where + ".function", &p.buttonFunction[b]);
            }
        }
        // Giving more than one parameter is reported, but every parameter given is still read, in
        // the order key, macro, param. All three write the same buttonParam.
        const int parameters = int(value.contains("key")) + int(value.contains("macro")) + int(value.contains("param"));
        if (parameters > 1)
            fail(where, "takes only one of key, macro and param");
        if (const json* key = member(value, where, "key", false)) {
            // A key name may be at most 255 bytes. It is looked up in the key table and stored as
            // that row's virtual-key code.
            if (auto name = textValue(*key, where + ".key", 256)) {
                if (auto row = app::findKeyByName(*name))
                    p.buttonParam[b] = app::KeyTable[*row].vk;
                else
                    fail(where + ".key", "unknown key " + shortQuote(*name));
            }
        }
        integer(value, where, "macro", &p.buttonParam[b], false);
        integer(value, where, "param", &p.buttonParam[b], false);
        integer(value, where, "repeat", &p.macroRepeat[b], false);
    }

    // Every profile member is required, while the members inside a button are optional apart from
    // function. Each problem adds its own line, and the remaining members are still read.
    void profile(const json& value, const std::string& where, app::AppProfile& p)
    {
        if (!object(value, where))
            return;
        integer(value, where, "enabled", &p.enabled);
        text(value, where, "fileName", p.fileName);
        if (const json* buttons = array(value, where, "buttons", app::kButtonCount, app::kButtonCount))
            for (std::size_t b = 0; b < app::kButtonCount; ++b)
                button((*buttons)[b], where + ".buttons[" + std::to_string(b) + "]", p, b);
        integer(value, where, "pollingRateHz", &p.pollingRateHz);
        integer(value, where, "wheelLevel", &p.wheelLevel);
        integer(value, where, "doubleClickLevel", &p.doubleClickLevel);
        integer(value, where, "pointerSpeedLevel", &p.pointerSpeedLevel);
        integer(value, where, "powerSaveSeconds", &p.powerSaveSeconds);
        integer(value, where, "liftOffLevel", &p.liftOffLevel);
        integer(value, where, "angleSnapLevel", &p.angleSnapLevel);
        sensor(value, where, "optical", &p.opticalChosen, &p.opticalDpi[0]);
        sensor(value, where, "duvo", &p.duvoChosen, &p.duvoDpi[0]);
        // The laser sensor is read here rather than through sensor(), because each of its levels
        // is an [x, y] pair and not a single number.
        if (const json* laser = member(value, where, "laser"); laser && object(*laser, where + ".laser")) {
            const std::string at = where + ".laser";
            integer(*laser, at, "chosen", &p.laserChosen);
            if (const json* levels = array(*laser, at, "dpi", 4, 4)) {
                for (std::size_t i = 0; i < 4; ++i) {
                    const std::string level = at + ".dpi[" + std::to_string(i) + "]";
                    const json& pair = (*levels)[i];
                    if (!pair.is_array() || pair.size() != 2) {
                        fail(level, "must be a pair [x, y]");
                        continue;
                    }
                    integerValue(pair[0], level + "[0]", &p.laserDpi[i][0]);
                    integerValue(pair[1], level + "[1]", &p.laserDpi[i][1]);
                }
            }
        }
        integer(value, where, "signedAdjust", &p.signedAdjust);
    }

    // dpi points at the first of four consecutive levels, so dpi + i addresses level i.
    void sensor(const json& value, const std::string& where, const char* name, std::uint8_t* chosen,
                std::int32_t* dpi)
    {
        const json* sensorValue = member(value, where, name);
        const std::string at = join(where, name);
        if (!sensorValue || !object(*sensorValue, at))
            return;
        integer(*sensorValue, at, "chosen", chosen);
        if (const json* levels = array(*sensorValue, at, "dpi", 4, 4))
            for (std::size_t i = 0; i < 4; ++i)
                integerValue((*levels)[i], at + ".dpi[" + std::to_string(i) + "]", dpi + i);
    }

    // The kind is chosen by which member is present: key first, then mouse, then delay, and only
    // kind's first byte is written. A delay's action is optional, matching export, which leaves
    // the action out when it is empty.
    void event(const json& value, const std::string& where, app::MacroEvent& e)
    {
        if (!object(value, where))
            return;
        const char* kind = value.contains("key") ? "k" : value.contains("mouse") ? "m" : value.contains("delay") ? "t" : nullptr;
        if (kind) {
            std::memcpy(e.kind, kind, 1);
            text(value, where, *kind == 'k' ? "key" : *kind == 'm' ? "mouse" : "delay", e.text);
            text(value, where, "action", e.action, *kind != 't');
        } else if (value.contains("kind")) {
            text(value, where, "kind", e.kind);
            text(value, where, "text", e.text);
            text(value, where, "action", e.action);
        } else {
            fail(where, "must name a key, a mouse button, a delay or a kind");
        }
    }

    // Each entry names its own slot. An entry whose slot is missing, not a whole number, out of
    // range or already given is skipped entirely, so it cannot write into another slot's record.
    void macros(const json& value, const std::string& where, app::SettingsStore& store)
    {
        const json* list = array(value, where, "macros", 0, app::kMacroSlots);
        if (!list)
            return;
        std::array<bool, app::kMacroSlots> taken{};
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = where + "macros[" + std::to_string(i) + "]";
            const json& macro = (*list)[i];
            if (!object(macro, at))
                continue;
            std::int32_t slotNumber = -1;
            // A change in the error count shows that the slot could not be read. slotNumber stays
            // -1 when the member is absent.
            const std::size_t errorsBefore = errors_.size();
            integer(macro, at, "slot", &slotNumber);
            if (errors_.size() != errorsBefore)
                continue;
            if (slotNumber < 0 || slotNumber >= static_cast<std::int32_t>(app::kMacroSlots)) {
                fail(at + ".slot", "must be between 0 and " + std::to_string(app::kMacroSlots - 1));
                continue;
            }
            const auto slot = static_cast<std::size_t>(slotNumber);
            if (taken[slot]) {
                fail(at + ".slot", "slot " + std::to_string(slot) + " is given twice");
                continue;
            }
            taken[slot] = true;
            app::MacroRecord& record = store.macros[slot];
            integer(macro, at, "number", &record.number);
            text(macro, at, "name", record.name);
            // eventCount first takes the length of the list. An explicit eventCount read
            // afterwards overrides it, which restores a stored count outside 0..kEventsPerMacro
            // that export could only write on its own.
            if (const json* events = array(macro, at, "events", 0, app::kEventsPerMacro)) {
                record.eventCount = static_cast<std::int32_t>(events->size());
                for (std::size_t e = 0; e < events->size(); ++e)
                    event((*events)[e], at + ".events[" + std::to_string(e) + "]", record.events[e]);
            }
            integer(macro, at, "eventCount", &record.eventCount, false);
        }
    }

private:
    std::vector<std::string>& errors_;
};

} // namespace

// Judges by the last four characters in any case: "A.ZRP" is a profile and "m.zrm" is the macros.
// Every other name, including one shorter than four characters, means whole settings.
SettingsKind settingsKindOfPath(const std::string& path)
{
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".zrp")
        return SettingsKind::Profile;
    if (extension == ".zrm")
        return SettingsKind::Macros;
    return SettingsKind::Store;
}

// Compares the byte size exactly with the three record sizes; any other size has no kind.
std::optional<SettingsKind> settingsKindOfSize(std::uintmax_t size)
{
    if (size == sizeof(app::SettingsStore))
        return SettingsKind::Store;
    if (size == sizeof(app::AppProfile))
        return SettingsKind::Profile;
    if (size == app::kMacroFileSize)
        return SettingsKind::Macros;
    return std::nullopt;
}

// The size decides first. The extension is used only when the size cannot be read or matches no
// record.
SettingsKind settingsKindOfFile(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error)
        if (auto kind = settingsKindOfSize(size))
            return *kind;
    return settingsKindOfPath(path);
}

// Gives the words used in messages to the user, whereas kindName gives the word written to the
// JSON.
const char* settingsKindName(SettingsKind kind)
{
    switch (kind) {
    case SettingsKind::Profile:
        return "a profile file";
    case SettingsKind::Macros:
        return "a macro file";
    default:
        return "whole settings";
    }
}

// A profile export carries only profiles[0], and a profile import writes back into profiles[0]. A
// macro export writes macroCount beside the used slots.
ordered_json exportSettings(const app::SettingsStore& store, SettingsKind kind)
{
    ordered_json out;
    out["format"] = kFormat;
    out["version"] = kFormatVersion;
    out["kind"] = kindName(kind);
    switch (kind) {
    case SettingsKind::Profile:
        out["profile"] = exportProfile(store.profiles[0]);
        break;
    case SettingsKind::Macros:
        out["macroCount"] = valueOf(store.macroCount);
        out["macros"] = exportMacros(store);
        break;
    case SettingsKind::Store: {
        out["activeProfile"] = valueOf(store.activeProfile);
        out["lightsOn"] = valueOf(store.lightsOn);
        out["appVersion"] = textOf(store.appVersion);
        out["firmwareVersion"] = textOf(store.firmwareVersion);
        ordered_json profiles = ordered_json::array();
        for (const app::AppProfile& profile : store.profiles)
            profiles.push_back(exportProfile(profile));
        out["profiles"] = profiles;
        out["macroCount"] = valueOf(store.macroCount);
        out["macros"] = exportMacros(store);
        break;
    }
    }
    return out;
}

// Does the reverse of functionCode for stored 1-based codes. Code 0, and any code past 17, has no
// name.
[[nodiscard]] std::optional<std::string_view> functionName(std::int32_t code)
{
    if (code < 1 || code > static_cast<std::int32_t>(kFunctionNames.size()))
        return std::nullopt;
    return kFunctionNames[static_cast<std::size_t>(code - 1)];
}

// Compares only when the lengths agree, then ignores case and reads '-' as a space. So "dpi-up"
// gives 8 ("DPI Up") and "single key" gives 16.
[[nodiscard]] std::optional<std::int32_t> functionCode(std::string_view name)
{
    const auto same = [](char a, char b) {
        const auto fold = [](char c) { return c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
        return fold(a) == fold(b);
    };
    for (std::size_t i = 0; i < kFunctionNames.size(); ++i) {
        const std::string_view candidate = kFunctionNames[i];
        if (candidate.size() == name.size() && std::equal(candidate.begin(), candidate.end(), name.begin(), same))
            return static_cast<std::int32_t>(i + 1);
    }
    return std::nullopt;
}

// Screens the raw bytes before parsing: first the size cap, then NUL bytes, then nesting depth,
// each with its own message in error. Only after that does the parser run, with exceptions off, so
// bad JSON comes back as a discarded value.
[[nodiscard]] std::optional<json> parseSettingsJson(std::span<const std::uint8_t> text, std::string& error)
{
    if (text.size() > kMaxJsonBytes) {
        // kMaxJsonBytes >> 20 gives the cap in whole MiB for the message.
        error = "is too large: a settings JSON has at most " + std::to_string(kMaxJsonBytes >> 20) + " MiB ("
            + std::to_string(kMaxJsonBytes) + " bytes)";
        return std::nullopt;
    }
    // JSON text never holds a NUL byte, not even inside a string; the parser
    // would take one as the end of the text and never see what follows it.
    if (const auto nul = std::find(text.begin(), text.end(), std::uint8_t{0}); nul != text.end()) {
        error = "is not valid JSON: it holds a NUL byte at offset " + std::to_string(nul - text.begin());
        return std::nullopt;
    }
    if (!nestsAtMost(text, kMaxJsonDepth)) {
        error = "nests arrays and objects more than " + std::to_string(kMaxJsonDepth) + " deep";
        return std::nullopt;
    }
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        error = "is not valid JSON";
        return std::nullopt;
    }
    return parsed;
}

// Returns the kind only when errors is empty at the end. Any line the caller has already put in
// errors therefore also makes it return nullopt.
[[nodiscard]] std::optional<SettingsKind> importSettings(const json& in, app::SettingsStore& store, std::vector<std::string>& errors)
{
    Importer importer(errors);
    // The header is looked at with the type checked first: the json
    // library's own conversions would throw on a text where a number is
    // meant, and would turn 1.9, true or 4294967297 into a version 1.
    const auto member = [&in](const char* name) -> const json* {
        if (!in.is_object())
            return nullptr;
        auto found = in.find(name);
        return found == in.end() ? nullptr : &*found;
    };
    // A wrong format or version ends the import at once with a single line, and the body is never
    // looked at.
    const json* format = member("format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != kFormat) {
        importer.fail("format", std::string("must be \"") + kFormat + "\"");
        return std::nullopt;
    }
    const json* version = member("version");
    const bool versionMatches = version && version->is_number_integer()
        && (version->is_number_unsigned() ? version->get<std::uint64_t>() == static_cast<std::uint64_t>(kFormatVersion)
                                          : version->get<std::int64_t>() == kFormatVersion);
    if (!versionMatches) {
        importer.fail("version", "must be " + std::to_string(kFormatVersion));
        return std::nullopt;
    }
    const json* kindValue = member("kind");
    // A kind that is missing or not a text becomes the empty string and falls through to the error
    // branch.
    const std::string kind = kindValue && kindValue->is_string() ? kindValue->get<std::string>() : std::string();
    std::optional<SettingsKind> result;
    if (kind == "profile") {
        if (const json* profile = importer.member(in, "", "profile"))
            importer.profile(*profile, "profile", store.profiles[0]);
        result = SettingsKind::Profile;
    } else if (kind == "macros") {
        importer.integer(in, "", "macroCount", &store.macroCount);
        // Only a macro file bounds macroCount, to 0..kMacrosInUseLimit. Whole settings accept any
        // int32.
        if (store.macroCount < 0 || store.macroCount > static_cast<std::int32_t>(app::kMacrosInUseLimit))
            importer.fail("macroCount", "must be between 0 and 15");
        importer.macros(in, "", store);
        result = SettingsKind::Macros;
    } else if (kind == "settings") {
        importer.integer(in, "", "activeProfile", &store.activeProfile);
        importer.integer(in, "", "lightsOn", &store.lightsOn);
        importer.text(in, "", "appVersion", store.appVersion);
        importer.text(in, "", "firmwareVersion", store.firmwareVersion);
        // The profile list must hold exactly kProfileCount entries, and entry p is read into
        // store.profiles[p].
        if (const json* profiles = importer.array(in, "", "profiles", app::kProfileCount, app::kProfileCount))
            for (std::size_t p = 0; p < app::kProfileCount; ++p)
                importer.profile((*profiles)[p], "profiles[" + std::to_string(p) + "]", store.profiles[p]);
        importer.integer(in, "", "macroCount", &store.macroCount);
        importer.macros(in, "", store);
        result = SettingsKind::Store;
    } else {
        importer.fail("kind", "must be \"settings\", \"profile\" or \"macros\"");
    }
    // Each branch sets result even when some of its fields failed, so only the error list decides
    // the outcome.
    if (!errors.empty())
        return std::nullopt;
    return result;
}

} // namespace pelmo::tools
