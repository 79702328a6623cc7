// The JSON form of the settings files: exact round trips, and the checks
// that keep a bad edit from becoming a file.

#include "SettingsJson.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/keys/KeyTable.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"

namespace pelmo::tools {
namespace {

// The firmware source restoreDefaults needs, answering a fixed version of 123 so that defaults
// depend on no device.
class NoMouse final : public app::IFirmwareSource {
public:
    std::uint16_t readFirmwareVersion() override { return 123; }
};

// A store with something unusual in every kind of field.
std::unique_ptr<app::SettingsStore> busyStore()
{
    // Starts from the defaults, then pushes fields past their usual values: activeProfile 4,
    // enabled 200, a negative function and DPI, and a signed adjustment of -30.
    auto store = app::SettingsStore::create();
    NoMouse mouse;
    app::restoreDefaults(*store, mouse);
    store->activeProfile = 4;
    app::AppProfile& p = store->profiles[2];
    app::storeFieldText(p.fileName, "Ünïcode profile.zrp");
    // Function 16 with parameter 0x41 and function 15 with parameter 2 are what the export later
    // names "Single Key" with key " A " and "Macro" with macro 2.
    p.buttonFunction[0] = 16;
    p.buttonParam[0] = 0x41;
    p.buttonFunction[1] = 15;
    p.buttonParam[1] = 2;
    p.macroRepeat[1] = 241;
    p.buttonFunction[2] = 16;
    p.buttonParam[2] = 0x07; // a key code the table lacks
    p.buttonFunction[3] = -9;
    p.buttonParam[3] = 77;
    p.signedAdjust = -30;
    p.laserDpi[2][1] = -1;
    store->profiles[4].enabled = 200;

    store->macroCount = 2;
    app::MacroRecord& macro = store->macros[1];
    macro.number = 2;
    app::storeFieldText(macro.name, "Combo");
    macro.eventCount = 4;
    // Padded texts, an empty action and an unknown kind "x" check that event texts are kept
    // exactly, spaces included.
    const char* events[][3] = {{"k", " A ", "down"}, {"t", "0.050", ""}, {"m", "Left Click        ", "up"},
                               {"x", "odd", "sideways"}};
    for (std::size_t i = 0; i < 4; ++i) {
        app::storeFieldText(macro.events[i].kind, events[i][0]);
        app::storeFieldText(macro.events[i].text, events[i][1]);
        app::storeFieldText(macro.events[i].action, events[i][2]);
    }
    // A name that is not UTF-8, as an old file could hold.
    store->macros[16].name[0] = static_cast<char>(0xB0);
    // An event count far beyond the macro's events must still survive the round trip byte for
    // byte.
    store->macros[16].eventCount = 9999;
    return store;
}

// Exports, writes the JSON out as indented text and parses it back, so the text layer takes part
// too, then imports into a fresh store and requires no errors and the same kind.
std::unique_ptr<app::SettingsStore> roundTrip(const app::SettingsStore& store, SettingsKind kind)
{
    const std::string text = exportSettings(store, kind).dump(2);
    auto back = app::SettingsStore::create();
    std::vector<std::string> errors;
    auto imported = importSettings(nlohmann::json::parse(text), *back, errors);
    // The message after << is built only when the check fails, so errors.front() is read only when
    // there is at least one error.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(imported, kind);
    return back;
}

TEST(SettingsJson, AnExportImportsBackByteForByte)
{
    auto store = busyStore();
    auto back = roundTrip(*store, SettingsKind::Store);
    // memcmp compares every byte of the store, so the import has to restore even the out-of-range
    // values and the non-UTF-8 name set up by busyStore.
    EXPECT_EQ(std::memcmp(store.get(), back.get(), sizeof *store), 0);

    auto profile = roundTrip(*store, SettingsKind::Profile);
    // Only the first profile of each store is compared for a profile file.
    EXPECT_EQ(std::memcmp(&store->profiles[0], &profile->profiles[0], sizeof(app::AppProfile)), 0);

    store->macros[16] = {}; // a macro file the program accepts
    // Macro files are compared as the bytes macroFileBytes makes from each store, not as raw store
    // memory.
    auto macros = roundTrip(*store, SettingsKind::Macros);
    auto original = app::macroFileBytes(*store);
    auto imported = app::macroFileBytes(*macros);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), imported.begin()));
}

// Known codes are written as names, unknown ones stay numbers: parameter 7 has no key in the table
// and function -9 has no name.
TEST(SettingsJson, TheExportNamesFunctionsKeysAndEvents)
{
    auto store = busyStore();
    const auto json = exportSettings(*store, SettingsKind::Store);
    const auto& buttons = json["profiles"][2]["buttons"];
    EXPECT_EQ(buttons[0]["function"], "Single Key");
    EXPECT_EQ(buttons[0]["key"], " A ");
    EXPECT_EQ(buttons[1]["function"], "Macro");
    EXPECT_EQ(buttons[1]["macro"], 2);
    EXPECT_EQ(buttons[1]["repeat"], 241);
    EXPECT_EQ(buttons[2]["param"], 7);
    EXPECT_EQ(buttons[3]["function"], -9);
    EXPECT_EQ(json["profiles"][2]["fileName"], "Ünïcode profile.zrp");
    // The first exported macro is the "Combo" macro from slot 1 and the second is slot 16, so not
    // every slot is listed; a "t" event is written as "delay", and its empty action is left out.
    const auto& macro = json["macros"][0];
    EXPECT_EQ(macro["name"], "Combo");
    EXPECT_EQ(macro["events"][0]["key"], " A ");
    EXPECT_EQ(macro["events"][1]["delay"], "0.050");
    EXPECT_FALSE(macro["events"][1].contains("action"));
    EXPECT_EQ(macro["events"][3]["kind"], "x");
    // A name that is not UTF-8 is written as an object holding its bytes in hex rather than as a
    // JSON string.
    EXPECT_EQ(json["macros"][1]["name"]["hex"], "b0");
    EXPECT_EQ(json["macros"][1]["eventCount"], 9999);
}

// Each bad edit must give exactly one "path: message" line; lightsOn was edited last yet comes
// first, so the list follows the import's order, not the order of the edits.
TEST(SettingsJson, ImportNamesEveryBadFieldAndFillsNothing)
{
    auto json = nlohmann::json::parse(exportSettings(*busyStore(), SettingsKind::Store).dump());
    json["profiles"][0]["buttons"][4]["function"] = "Fly";
    json["profiles"][1]["buttons"][0] = {{"function", "Single Key"}, {"key", "Hyper"}};
    // 1e12 is a floating-point JSON number, so it is refused as not whole before its size matters.
    json["profiles"][3]["pollingRateHz"] = 1e12;
    // A one-element array where an [x, y] pair belongs.
    json["profiles"][3]["laser"]["dpi"][1] = {90};
    // 300 bytes against a field that holds at most 255.
    json["profiles"][4]["fileName"] = std::string(300, 'x');
    json["macros"][0]["events"][0] = {{"key", " B "}};
    // Gives the second macro the slot the first one already has.
    json["macros"][1]["slot"] = 1;
    json["lightsOn"] = 256;
    json["profiles"][2].erase("wheelLevel");

    auto store = app::SettingsStore::create();
    std::vector<std::string> errors;
    EXPECT_FALSE(importSettings(json, *store, errors));
    const std::vector<std::string> expected = {
        "lightsOn: must be between 0 and 255",
        "profiles[0].buttons[4].function: unknown function \"Fly\"",
        "profiles[1].buttons[0].key: unknown key \"Hyper\"",
        "profiles[2].wheelLevel: is missing",
        "profiles[3].pollingRateHz: must be a whole number",
        "profiles[3].laser.dpi[1]: must be a pair [x, y]",
        "profiles[4].fileName: is 300 bytes long; at most 255 fit",
        "macros[0].events[0].action: is missing",
        "macros[1].slot: slot 1 is given twice",
    };
    EXPECT_EQ(errors, expected);

    errors.clear();
    // A bare macros header whose count is one past the allowed 15 is refused on the count alone.
    EXPECT_FALSE(importSettings(nlohmann::json{{"format", "pelmo-settings"}, {"version", 1}, {"kind", "macros"},
                                               {"macroCount", 16}, {"macros", nlohmann::json::array()}},
                                *store, errors));
    EXPECT_EQ(errors, std::vector<std::string>{"macroCount: must be between 0 and 15"});
}

TEST(SettingsJson, TheKindOfAFileIsToldByItsExtension)
{
    EXPECT_EQ(settingsKindOfPath("best.zrp"), SettingsKind::Profile);
    EXPECT_EQ(settingsKindOfPath("/a/B.ZRM"), SettingsKind::Macros);
    EXPECT_EQ(settingsKindOfPath("profile/AllProfile"), SettingsKind::Store);
    EXPECT_EQ(settingsKindOfPath("zrp"), SettingsKind::Store);
}

// Header fields of the wrong JSON type must give one error and no kind; 4294967297 is 2^32 + 1,
// which would read as 1 if cut to 32 bits, and 1.0 is refused because it parses as a
// floating-point number.
TEST(SettingsJson, AHeaderOfTheWrongTypeOrValueIsRefusedWithoutAnException)
{
    const std::string format = R"("format": "pelmo-settings")", version = R"("version": 1)",
                      kind = R"("kind": "macros", "macroCount": 0, "macros": [])";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"[]", "format: must be \"pelmo-settings\""},
        {R"({"format": 1, )" + version + ", " + kind + "}", "format: must be \"pelmo-settings\""},
        {R"({"format": ["pelmo-settings"], )" + version + ", " + kind + "}", "format: must be \"pelmo-settings\""},
        {"{" + format + R"(, "version": "1", )" + kind + "}", "version: must be 1"},
        {"{" + format + R"(, "version": 1e300, )" + kind + "}", "version: must be 1"},
        {"{" + format + R"(, "version": 4294967297, )" + kind + "}", "version: must be 1"},
        {"{" + format + R"(, "version": 1.9, )" + kind + "}", "version: must be 1"},
        {"{" + format + R"(, "version": 1.0, )" + kind + "}", "version: must be 1"},
        {"{" + format + R"(, "version": true, )" + kind + "}", "version: must be 1"},
        {"{" + format + R"(, "version": -1, )" + kind + "}", "version: must be 1"},
        {"{" + format + ", " + version + R"(, "kind": 3})", "kind: must be \"settings\", \"profile\" or \"macros\""},
        {"{" + format + ", " + version + R"(, "kind": {"a": 1}})",
         "kind: must be \"settings\", \"profile\" or \"macros\""},
    };
    for (const auto& header : cases) {
        SCOPED_TRACE(header.text);
        auto store = app::SettingsStore::create();
        std::vector<std::string> errors;
        std::optional<SettingsKind> kindFound;
        // EXPECT_NO_THROW guards against a typed read of a wrong-typed field throwing out of the
        // import.
        EXPECT_NO_THROW(kindFound = importSettings(nlohmann::json::parse(header.text), *store, errors));
        EXPECT_FALSE(kindFound);
        EXPECT_EQ(errors, std::vector<std::string>{header.error});
    }
    auto store = app::SettingsStore::create();
    std::vector<std::string> errors;
    // The same header with every field right is accepted as Macros, so each refused case differs
    // from it only in the field it tests.
    EXPECT_EQ(importSettings(nlohmann::json::parse("{" + format + ", " + version + ", " + kind + "}"), *store, errors),
              SettingsKind::Macros);
}

// Integer fields must be JSON integers within their C type: 2^64-1, 2^63, 2^31 and -2^31-1 all
// fall outside 32-bit int, -1 and 128 fall outside a byte field and a signed byte, while -128 and
// 2147483647 just fit and give no error.
TEST(SettingsJson, EveryNumberMustBeAWholeNumberWithinItsFieldsRange)
{
    auto json = nlohmann::json::parse(exportSettings(*busyStore(), SettingsKind::Store).dump());
    const auto raw = [](const char* text) { return nlohmann::json::parse(text); };
    json["profiles"][0]["pollingRateHz"] = raw("18446744073709551615");
    json["profiles"][0]["wheelLevel"] = raw("9223372036854775808");
    json["profiles"][0]["doubleClickLevel"] = raw("2147483648");
    json["profiles"][0]["pointerSpeedLevel"] = raw("-2147483649");
    json["profiles"][0]["optical"]["chosen"] = raw("-1");
    json["profiles"][0]["signedAdjust"] = raw("128");
    // true, 1.9, 5.0, a string and null each count as "not a whole number", whatever value they
    // would read as.
    json["profiles"][1]["enabled"] = raw("true");
    json["profiles"][1]["wheelLevel"] = raw("1.9");
    json["profiles"][1]["liftOffLevel"] = raw("5.0");
    json["profiles"][1]["optical"]["dpi"][0] = raw("\"400\"");
    json["profiles"][1]["laser"]["dpi"][3][1] = raw("null");
    // A plain number where a button object belongs is refused for its type before any of its
    // fields are read.
    json["profiles"][2]["buttons"][3] = raw("5");
    json["profiles"][2]["buttons"][4]["repeat"] = raw("1e300");
    json["profiles"][2]["angleSnapLevel"] = raw("2147483647"); // the largest that fits
    json["profiles"][2]["signedAdjust"] = raw("-128");
    json["macros"][0]["number"] = raw("[1]");

    auto store = app::SettingsStore::create();
    std::vector<std::string> errors;
    EXPECT_FALSE(importSettings(json, *store, errors));
    const std::vector<std::string> expected = {
        "profiles[0].pollingRateHz: must be between -2147483648 and 2147483647",
        "profiles[0].wheelLevel: must be between -2147483648 and 2147483647",
        "profiles[0].doubleClickLevel: must be between -2147483648 and 2147483647",
        "profiles[0].pointerSpeedLevel: must be between -2147483648 and 2147483647",
        "profiles[0].optical.chosen: must be between 0 and 255",
        "profiles[0].signedAdjust: must be between -128 and 127",
        "profiles[1].enabled: must be a whole number",
        "profiles[1].wheelLevel: must be a whole number",
        "profiles[1].liftOffLevel: must be a whole number",
        "profiles[1].optical.dpi[0]: must be a whole number",
        "profiles[1].laser.dpi[3][1]: must be a whole number",
        "profiles[2].buttons[3]: must be an object",
        "profiles[2].buttons[4].repeat: must be a whole number",
        "macros[0].number: must be a whole number",
    };
    EXPECT_EQ(errors, expected);
}

// Exactly kMaxJsonDepth levels parse and one more fails, and 8,000,000 open braces give the depth
// error rather than a parse error; brackets inside a string, even after an escaped quote, are not
// counted.
TEST(SettingsJson, NestingIsBoundedBeforeTheParserRunsAndBracketsInTextsDoNotCount)
{
    const auto parse = [](const std::string& text, std::string& error) {
        // Hands the string's bytes to the parser as unsigned bytes, without a terminator.
        return parseSettingsJson({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
    };
    std::string error;
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(parse(deepest, error));
    EXPECT_TRUE(parse(R"({"name": "[[[[\"[[[{{{", "list": [[1]]})", error));

    EXPECT_FALSE(parse("[" + deepest + "]", error));
    EXPECT_EQ(error, "nests arrays and objects more than 64 deep");
    EXPECT_FALSE(parse(std::string(8'000'000, '{'), error));
    EXPECT_EQ(error, "nests arrays and objects more than 64 deep");
    // Text that stays within the depth limit but is broken gets the parser's own error.
    EXPECT_FALSE(parse("{ not json", error));
    EXPECT_EQ(error, "is not valid JSON");
}

} // namespace
} // namespace pelmo::tools
