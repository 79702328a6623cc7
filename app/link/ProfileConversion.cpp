/*
 * Converts between the program's stored profiles and macros (SettingsStore) and the DeviceProfile
 * records pelmo_api exchanges with the mouse, in both directions. Sending runs profilesToDevice,
 * which settles the active profile, zeroes the records and fills each one through profileToDevice,
 * macroToDevice and deviceEventOf. Reading runs profilesFromDevice, which rebuilds each profile
 * and its macros through macroFromDevice; macros whose numbers the program does not keep are
 * placed after all numbered ones. The caller then runs compactMacros. Records read back carry
 * codes and delays in wire byte order and directions with +1, so macroFromDevice and
 * profileDifferences turn them back first.
 */
#include "app/link/ProfileConversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include <string>

#include "app/keys/KeyTable.h"
#include "app/keys/MouseEventNames.h"
#include "app/macros/MacroEventText.h"
#include "app/settings/LevelTables.h"
#include "app/settings/SettingsRanges.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {

namespace {

// Device button kinds (the first byte of a button entry).
enum DeviceKind : std::uint8_t {
    KindMouse = 0x00,
    KindWheel = 0x01,
    KindKey = 0x02,
    KindMacro = 0x03,
    KindProfileSelect = 0x08,
    KindDpiLevelSwitch = 0x09,
    KindDpiUp = 0x0A,
    KindDpiDown = 0x0B,
    KindSniper = 0x0C,
    KindTripleClick = 0x0D,
    KindDoubleClick = 0x0E,
    KindDisabled = 0xFF,
};

// Macro event kinds on the mouse.
constexpr std::uint8_t kEventKey = 0x01;
// Mouse buttons are a bit code of kind kEventButton; the wheel uses kEventWheel with 1 for up and
// 0xFF for down, the same values a button entry of KindWheel carries.
constexpr std::uint8_t kEventButton = 0x10;
constexpr std::uint8_t kEventWheel = 0x11;

// One row of the table below; functionFromDevice holds the reverse mapping and must be kept in
// step with it.
struct ButtonEncoding {
    ButtonFunction function;
    std::uint8_t kind;
    std::uint8_t value;
};

// Functions 1..17 in order, without Macro and Single Key, whose values are
// computed.
constexpr ButtonEncoding kButtonEncodings[] = {
    {ButtonFunction::LeftClick, KindMouse, 0x01},       {ButtonFunction::RightClick, KindMouse, 0x02},
    {ButtonFunction::ScrollWheelClick, KindMouse, 0x04}, {ButtonFunction::BrowserForward, KindMouse, 0x10},
    {ButtonFunction::BrowserBackward, KindMouse, 0x08}, {ButtonFunction::ScrollUp, KindWheel, 0x01},
    {ButtonFunction::ScrollDown, KindWheel, 0xFF},      {ButtonFunction::DpiUp, KindDpiUp, 0x01},
    {ButtonFunction::DpiDown, KindDpiDown, 0x01},       {ButtonFunction::DpiLevelSwitch, KindDpiLevelSwitch, 0x00},
    {ButtonFunction::ProfileSelect, KindProfileSelect, 0x01}, {ButtonFunction::DoubleClick, KindDoubleClick, 0x01},
    {ButtonFunction::TripleClick, KindTripleClick, 0x01}, {ButtonFunction::SniperSwitch, KindSniper, 0x01},
    {ButtonFunction::Disable, KindDisabled, 0x01},
};

// The mouse codes of the seven macro mouse buttons, in MouseButton order.
struct MouseEventCode {
    std::uint8_t kind;
    std::uint16_t code;
};
// Indexed by MouseButton: the five buttons take bit codes 1..16 and the last two are the wheel's
// up and down.
constexpr MouseEventCode kMouseEventCodes[kMouseButtonCount] = {
    {kEventButton, 1}, {kEventButton, 2},  {kEventButton, 4},   {kEventButton, 8},
    {kEventButton, 16}, {kEventWheel, 1}, {kEventWheel, 0xFF},
};

// Exchanges the two bytes of a 16-bit code, e.g. 0x1234 becomes 0x3412; applying it twice gives
// the value back.
std::uint16_t swapBytes(std::uint16_t value)
{
    return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

// Divides by ten, rounding halves up: 52 gives 5, 55 gives 6.
int roundedTenth(int value)
{
    return (value + 5) / 10;
}

// Repeat values that can be written to a macro button; any other stored value is sent as 1.
[[nodiscard]] bool validPlayback(std::int32_t repeat)
{
    return (repeat >= 1 && repeat <= 99) || repeat == 241 || repeat == 242;
}

// Any rate other than 125, 250 or 500 Hz, 1000 Hz included, gets code 1, which pollingRateHz reads
// back as 1000 Hz.
std::uint8_t reportRateCode(std::int32_t hz)
{
    switch (hz) {
    case 125:
        return 5;
    case 250:
        return 3;
    case 500:
        return 2;
    default:
        return 1;
    }
}

// Codes other than 2, 3 and 5 read as 1000 Hz, so an unknown code comes back as the default rate.
std::int32_t pollingRateHz(std::uint8_t code)
{
    switch (code) {
    case 2:
        return 500;
    case 3:
        return 250;
    case 5:
        return 125;
    default:
        return 1000;
    }
}

// Levels 1..10 go through kLiftOffValues; level 0 is sent as 5 and any other out-of-range level as
// 32.
std::uint8_t liftOffValue(std::int32_t level)
{
    if (level >= 1 && level <= 10)
        return kLiftOffValues[static_cast<std::size_t>(level - 1)];
    return level == 0 ? 5 : 32;
}

// A value found in kLiftOffValues gives its level directly. Any other value is mapped linearly: if
// 20 is not in the table, 20*4-28 = 52 rounds to level 5; values up to 7, and results below 10,
// give level 1.
std::int32_t liftOffLevel(std::uint8_t value)
{
    for (std::size_t i = 0; i < kLiftOffValues.size(); ++i)
        if (kLiftOffValues[i] == value)
            return static_cast<std::int32_t>(i + 1);
    if (value <= 7)
        return 1;
    const int v = value * 4 - 28;
    return v < 10 ? 1 : roundedTenth(v);
}

// The mouse button a stored macro mouse-event text names: the first whose
// canonical name occurs in it, or whose recorder name it is.
[[nodiscard]] std::optional<std::size_t> macroMouseButton(std::string_view text)
{
    // Checks the buttons in MouseButton order, so when a text holds more than one canonical name,
    // the earliest button wins.
    for (std::size_t b = 0; b < kMouseButtonCount; ++b)
        if (text.find(CanonicalMouseName[b]) != std::string_view::npos || text == MouseEventNameTable[b][0])
            return b;
    return std::nullopt;
}

std::size_t storedEventCount(const MacroRecord& record)
{
    const std::int32_t eventCount = record.eventCount; // a copy: the record's fields are unaligned
    return static_cast<std::size_t>(std::clamp<std::int32_t>(eventCount, 0, kEventsPerMacro));
}

// The mouse's event for the record's event `i`; none for a delay (it goes
// with the event before it) and for anything the mouse cannot play.
[[nodiscard]] std::optional<DeviceMacroEvent> deviceEventOf(const MacroRecord& record, std::size_t i, std::size_t stored)
{
    const MacroEvent& event = record.events[i];
    const std::string_view kind = fieldText(event.kind);
    // Zero-initialised, so a key name that findKeyByName does not know is sent with code 0.
    DeviceMacroEvent out{};
    if (kind == "k") {
        out.kind = kEventKey;
        if (auto key = findKeyByName(fieldText(event.text)))
            out.code = KeyTable[*key].usage;
    } else if (kind == "m") {
        auto button = macroMouseButton(fieldText(event.text));
        if (!button)
            return std::nullopt;
        out.kind = kMouseEventCodes[*button].kind;
        out.code = kMouseEventCodes[*button].code;
    } else {
        // Delay events ("t") and unknown kinds end here; the delays are folded into the event
        // before them below.
        return std::nullopt;
    }
    const std::string_view action = fieldText(event.action);
    // Only "up" gives direction 1; "down" and any other text are sent as 0, the down direction.
    out.direction = action == "up" ? 1 : 0;
    // The delays that follow the event, however many, are one pause to the
    // mouse: the first alone would drop the others.
    std::uint64_t delay = 0;
    // The scan stops at the first non-delay event. For example k down, t 100 ms, t 50 ms gives one
    // key event carrying 150 ms; a delay text that does not parse counts as 0.
    for (std::size_t next = i + 1; next < stored && fieldText(record.events[next].kind) == "t"; ++next)
        delay += delayMilliseconds(fieldText(record.events[next].text)).value_or(0);
    // Summed in 64 bits so that many long delays cannot wrap before the cap to kLongestDelayMs.
    out.delay = static_cast<std::uint32_t>(std::min<std::uint64_t>(delay, kLongestDelayMs));
    return out;
}

void macroToDevice(const MacroRecord& record, DeviceMacro& macro)
{
    const std::size_t stored = storedEventCount(record);
    std::size_t produced = 0;
    // Events beyond PELMO_MAX_MACRO_EVENTS that the mouse can play are dropped; macrosCutForMouse
    // reports this ahead of time.
    for (std::size_t i = 0; i < stored && produced < PELMO_MAX_MACRO_EVENTS; ++i)
        if (auto out = deviceEventOf(record, i, stored))
            macro.events[produced++] = *out;
    macro.eventCount = static_cast<std::uint16_t>(produced);
}

// Fills one zeroed record; fields left untouched, such as angle snapping for a level of 0 or
// below, stay 0 from the memset in profilesToDevice.
void profileToDevice(const SettingsStore& store, const AppProfile& profile, std::uint8_t number,
                     DeviceProfile& device)
{
    device.profileNumber = number;
    device.imageSize = 2048;
    device.enabled = profile.enabled == 1 ? 1 : 0;
    // A value above 255 is cut to one byte here; profilesRefusedForMouse is what keeps such values
    // from being sent.
    device.powerSaving = static_cast<std::uint8_t>(profile.powerSaveSeconds);
    device.reportRateCode = reportRateCode(profile.pollingRateHz);
    // The mouse knows angle snapping 0..9; a stored level beyond 10 is sent as 9.
    if (profile.angleSnapLevel > 0)
        device.angleSnapping = static_cast<std::uint8_t>(std::min(profile.angleSnapLevel - 1, 9));
    device.liftOff = liftOffValue(profile.liftOffLevel);
    for (std::size_t i = 0; i < 4; ++i) {
        // DPI goes in steps of 400 (optical, DUVO) and 90 (laser), truncated: 1700 becomes byte 4
        // and reads back as 1600. Each of the four laser levels takes two bytes, kept in the order
        // [i][0], [i][1].
        device.opticalDpi[i] = static_cast<std::uint8_t>(profile.opticalDpi[i] / 400);
        device.duvoDpi[i] = static_cast<std::uint8_t>(profile.duvoDpi[i] / 400);
        device.laserDpi[2 * i] = static_cast<std::uint8_t>(profile.laserDpi[i][0] / 90);
        device.laserDpi[2 * i + 1] = static_cast<std::uint8_t>(profile.laserDpi[i][1] / 90);
    }

    for (std::size_t b = 0; b < kButtonCount; ++b) {
        DeviceButton& button = device.buttons[b];
        const std::int32_t function = profile.buttonFunction[b];
        if (function == code(ButtonFunction::SingleKey)) {
            button.kind = KindKey;
            // A virtual key that is not in KeyTable leaves value 0.
            if (auto key = findKeyByVirtualKey(profile.buttonParam[b]))
                button.value = static_cast<std::uint8_t>(KeyTable[*key].usage);
        } else if (function == code(ButtonFunction::Macro)) {
            const std::int32_t param = profile.buttonParam[b];
            // A macro number below 1 is sent as macro 1.
            const std::int32_t macroNumber = std::max(param, 1);
            button.kind = KindMacro;
            button.value = validPlayback(profile.macroRepeat[b]) ? static_cast<std::uint8_t>(profile.macroRepeat[b]) : 1;
            button.macroNumber = static_cast<std::uint8_t>(macroNumber);
            // Only the fifteen macros the program keeps can be played; any
            // other number from a damaged file plays nothing.
            if (macroNumber <= static_cast<std::int32_t>(kMacrosInUseLimit))
                macroToDevice(store.macros[macroNumber - 1], device.macros[b]);
        } else {
            // A function code that matches no row leaves the zeroed entry, which is kind KindMouse
            // with value 0.
            for (const ButtonEncoding& encoding : kButtonEncodings) {
                if (code(encoding.function) == function) {
                    button.kind = encoding.kind;
                    button.value = encoding.value;
                }
            }
        }
    }
    // These two entries are always the wheel's up and down, whatever the profile holds.
    device.buttons[11] = {KindWheel, 0x01, 0, 0, 0, 0};
    device.buttons[12] = {KindWheel, 0xFF, 0, 0, 0, 0};
}

[[nodiscard]] std::optional<std::int32_t> functionFromDevice(std::uint8_t kind, std::uint8_t value)
{
    // For every kind but mouse and wheel the value byte is ignored; a nullopt result leaves the
    // profile's zeroed function in place.
    switch (kind) {
    case KindMouse:
        switch (value) {
        case 0x01: return code(ButtonFunction::LeftClick);
        case 0x02: return code(ButtonFunction::RightClick);
        case 0x04: return code(ButtonFunction::ScrollWheelClick);
        case 0x10: return code(ButtonFunction::BrowserForward);
        case 0x08: return code(ButtonFunction::BrowserBackward);
        default: return std::nullopt;
        }
    case KindWheel:
        if (value == 0x01)
            return code(ButtonFunction::ScrollUp);
        if (value == 0xFF)
            return code(ButtonFunction::ScrollDown);
        return std::nullopt;
    case KindDpiUp: return code(ButtonFunction::DpiUp);
    case KindDpiDown: return code(ButtonFunction::DpiDown);
    case KindDpiLevelSwitch: return code(ButtonFunction::DpiLevelSwitch);
    case KindProfileSelect: return code(ButtonFunction::ProfileSelect);
    case KindDoubleClick: return code(ButtonFunction::DoubleClick);
    case KindTripleClick: return code(ButtonFunction::TripleClick);
    case KindSniper: return code(ButtonFunction::SniperSwitch);
    case KindDisabled: return code(ButtonFunction::Disable);
    default: return std::nullopt;
    }
}

std::string_view mouseEventTextFromDevice(std::uint8_t kind, std::uint16_t code)
{
    // Only the five button bit codes are searched; the two wheel rows come from the wheel branches
    // below.
    if (kind == kEventButton) {
        for (std::size_t b = 0; b < 5; ++b)
            if (kMouseEventCodes[b].code == code)
                return CanonicalMouseName[b];
    } else if (code == 1) {
        return CanonicalMouseName[static_cast<std::size_t>(MouseButton::WheelUp)];
    } else if (code == 0xFF) {
        return CanonicalMouseName[static_cast<std::size_t>(MouseButton::WheelDown)];
    }
    return "unknown";
}

void storeEvent(MacroEvent& event, std::string_view kind, std::string_view text, std::string_view action)
{
    storeFieldText(event.kind, kind);
    storeFieldText(event.text, text);
    storeFieldText(event.action, action);
}

// Rebuilds the record in `slot` from a macro read back from the mouse, where
// codes and delays arrive with their bytes in wire order and directions keep
// the wire's +1.
void macroFromDevice(const DeviceMacro& macro, std::size_t slot, MacroRecord& record)
{
    // The record takes the slot's number, which also marks the slot as used for compactMacros and
    // the free-slot search.
    record.number = static_cast<std::int32_t>(slot + 1);
    // A name already in the slot is kept; an empty one becomes "MACRO_" and the slot number, e.g.
    // "MACRO_3" for slot 2.
    if (fieldText(record.name).empty())
        storeFieldText(record.name, "MACRO_" + std::to_string(slot + 1));
    // Old events are wiped so that none remain past the new event count.
    std::memset(record.events, 0, sizeof record.events);

    std::size_t entered = 0;
    const std::size_t count = std::min<std::size_t>(macro.eventCount, PELMO_MAX_MACRO_EVENTS);
    // One event from the mouse can become two stored events (the event and its delay), so the
    // stored limit can be reached before every event is read.
    for (std::size_t i = 0; i < count && entered < PELMO_MAX_MACRO_EVENTS; ++i) {
        const DeviceMacroEvent& event = macro.events[i];
        const std::uint16_t code = swapBytes(event.code);
        std::string_view kind;
        std::string text;
        if (event.kind == kEventKey) {
            auto key = findKeyByUsage(code);
            kind = "k";
            text = key ? std::string(keyName(*key)) : "unknown";
        } else if (event.kind == kEventButton || event.kind == kEventWheel) {
            kind = "m";
            text = mouseEventTextFromDevice(event.kind, code);
        } else {
            // The first event of unknown kind ends the macro; nothing after it is read.
            break;
        }
        // Read-back directions carry +1: 1 is down, 2 is up.
        const std::string_view action = event.direction == 1 ? "down" : event.direction == 2 ? "up" : "unknown";
        storeEvent(record.events[entered++], kind, text, action);

        // Undoes the wire byte order of the 24-bit delay by exchanging its low and high bytes and
        // dropping the top byte: a wire value of 0x00E80300 gives 0x0003E8, i.e. 1000 ms.
        const std::uint32_t delay = ((event.delay & 0xFF) << 16) | (event.delay & 0xFF00) | ((event.delay >> 16) & 0xFF);
        // A delay is dropped when the event itself took the last free place.
        if (delay != 0 && entered < PELMO_MAX_MACRO_EVENTS)
            storeEvent(record.events[entered++], "t", delaySecondsText(delay), "");
    }
    record.eventCount = static_cast<std::int32_t>(entered);
}

} // namespace

// Level 5 gives index 4, level 11 gives 9 and level 0 or below gives 0, so every result indexes a
// ten-entry level table.
int clampLevel(std::int32_t level)
{
    if (level > 10)
        return 9;
    if (level >= 1)
        return level - 1;
    return 0;
}

int settleActiveProfile(SettingsStore& store)
{
    // For example, an activeProfile of 7 becomes 1 before the enabled check below.
    if (store.activeProfile < 1 || store.activeProfile > static_cast<std::int32_t>(kProfileCount))
        store.activeProfile = 1;
    // When no profile is enabled, the active number stays as settled above.
    if (store.profiles[store.activeProfile - 1].enabled != 1) {
        for (std::size_t p = 0; p < kProfileCount; ++p) {
            if (store.profiles[p].enabled == 1) {
                store.activeProfile = static_cast<std::int32_t>(p + 1);
                break;
            }
        }
    }
    return store.activeProfile;
}

std::vector<std::string> profilesRefusedForMouse(const SettingsStore& store)
{
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < kProfileCount; ++p)
        for (std::string& line : profileRangeProblems(store.profiles[p], "profile " + std::to_string(p + 1),
                                                          ProfileFields::SentToMouse))
            lines.push_back(std::move(line));
    return lines;
}

int profilesToDevice(SettingsStore& store, DeviceProfiles& device)
{
    // Settled first, since it may change store.activeProfile and the caller gets that value back.
    const int active = settleActiveProfile(store);
    std::memset(device.data(), 0, sizeof device);
    for (std::size_t p = 0; p < kProfileCount; ++p)
        profileToDevice(store, store.profiles[p], static_cast<std::uint8_t>(p), device[p]);
    return active;
}

platform::PointerValues pointerValues(const AppProfile& profile)
{
    platform::PointerValues values;
    values.doubleClickTimeMs = static_cast<std::uint32_t>(kDoubleClickTimeMs[clampLevel(profile.doubleClickLevel)]);
    values.wheelScrollLines = static_cast<std::uint32_t>(kWheelScrollLines[clampLevel(profile.wheelLevel)]);
    values.pointerSpeed = static_cast<std::uint32_t>(kPointerSpeed[clampLevel(profile.pointerSpeedLevel)]);
    return values;
}

void profilesFromDevice(SettingsStore& store, DeviceProfiles& device, int activeProfileNumber,
                        const platform::PointerValues& pointer, const std::vector<platform::UntakenSetting>& untaken)
{
    // True unless the setting is listed in `untaken`; a listed setting keeps each profile's stored
    // level.
    auto taken = [&](platform::PointerSetting setting) {
        return std::none_of(untaken.begin(), untaken.end(),
                            [&](const platform::UntakenSetting& each) { return each.setting == setting; });
    };
    struct StoredLevels {
        std::int32_t wheel, doubleClick, pointerSpeed;
    };
    // Copied out before each profile is zeroed below, since the memset would otherwise lose the
    // levels an untaken setting must keep.
    std::array<StoredLevels, kProfileCount> stored{};
    for (std::size_t p = 0; p < kProfileCount; ++p)
        stored[p] = {store.profiles[p].wheelLevel, store.profiles[p].doubleClickLevel,
                     store.profiles[p].pointerSpeedLevel};

    store.activeProfile = activeProfileNumber >= 1 && activeProfileNumber <= 5 ? activeProfileNumber : 1;

    // The levels are derived once from the session and shared by every profile.
    const std::int32_t wheelLevel = static_cast<std::int32_t>(std::clamp<std::uint32_t>(pointer.wheelScrollLines, 1, 10));
    const auto time = static_cast<std::int64_t>(pointer.doubleClickTimeMs);
    // Maps 150..1650 ms onto 100..0 and floors at 10. For example, 500 ms gives 100 - 350*100/1500
    // = 77, which rounds to level 8; 1650 ms or more floors at 10 and gives level 1.
    const auto clickX = std::max<std::int64_t>(100 - ((time - 150) * 100 / 1500), 10);
    const std::int32_t doubleClickLevel = time <= 150 ? 10 : roundedTenth(static_cast<int>(clickX));
    // The speed is capped at 20 and multiplied by 5, with a floor of 10: speed 10 gives level 5,
    // speed 20 gives 10, speed 1 gives 1.
    const auto speedY = std::max<std::int64_t>(static_cast<std::int64_t>(std::min<std::uint32_t>(pointer.pointerSpeed, 20)) * 5, 10);
    const std::int32_t pointerSpeedLevel = roundedTenth(static_cast<int>(speedY));

    // Buttons whose macro number is not one the program keeps are placed in
    // a free slot once the numbered ones have theirs.
    struct Unplaced {
        std::size_t profile, button;
    };
    std::vector<Unplaced> unplaced;

    for (std::size_t p = 0; p < kProfileCount; ++p) {
        DeviceProfile& d = device[p];
        AppProfile& profile = store.profiles[p];
        // The profile is rebuilt from zero, so anything the mouse record does not set (a key code
        // not in KeyTable, an unknown button kind) reads as 0.
        std::memset(&profile, 0, sizeof profile);
        profile.enabled = d.enabled != 0 ? 1 : 0;
        profile.powerSaveSeconds = d.powerSaving;
        profile.pollingRateHz = pollingRateHz(d.reportRateCode);
        // The device record itself is changed here, which is why `device` is not const; the stored
        // level is then in 1..10.
        if (d.angleSnapping > 9)
            d.angleSnapping = 9;
        profile.angleSnapLevel = d.angleSnapping + 1;
        profile.liftOffLevel = liftOffLevel(d.liftOff);
        for (std::size_t i = 0; i < 4; ++i) {
            profile.opticalDpi[i] = d.opticalDpi[i] * 400;
            profile.duvoDpi[i] = d.duvoDpi[i] * 400;
            profile.laserDpi[i][0] = d.laserDpi[2 * i] * 90;
            profile.laserDpi[i][1] = d.laserDpi[2 * i + 1] * 90;
        }
        profile.wheelLevel = taken(platform::PointerSetting::WheelLines) ? wheelLevel : stored[p].wheel;
        profile.doubleClickLevel
            = taken(platform::PointerSetting::DoubleClickTime) ? doubleClickLevel : stored[p].doubleClick;
        profile.pointerSpeedLevel
            = taken(platform::PointerSetting::PointerSpeed) ? pointerSpeedLevel : stored[p].pointerSpeed;

        for (std::size_t b = 0; b < kButtonCount; ++b) {
            const DeviceButton& button = d.buttons[b];
            if (button.kind == KindKey) {
                profile.buttonFunction[b] = code(ButtonFunction::SingleKey);
                if (auto key = findKeyByUsage(button.value))
                    profile.buttonParam[b] = KeyTable[*key].vk;
            } else if (button.kind == KindMacro) {
                profile.buttonFunction[b] = code(ButtonFunction::Macro);
                profile.macroRepeat[b] = button.value;
                // Deferred until every numbered macro is in its slot, so that the free-slot search
                // below does not take a slot a later button names.
                if (button.macroNumber > kMacrosInUseLimit) {
                    unplaced.push_back({p, b});
                    continue;
                }
                // Macro number 0 is read into slot 0 with a parameter of 0.
                const std::size_t slot = button.macroNumber == 0 ? 0 : button.macroNumber - 1u;
                profile.buttonParam[b] = button.macroNumber;
                macroFromDevice(d.macros[b], slot, store.macros[slot]);
            } else if (auto function = functionFromDevice(button.kind, button.value)) {
                profile.buttonFunction[b] = *function;
            }
        }
    }

    // A free slot is one whose number is 0. Slots are not cleared before a read, so a macro kept
    // from before the read still occupies its slot, and each placement fills the slot for the next
    // entry.
    for (const Unplaced& entry : unplaced) {
        AppProfile& profile = store.profiles[entry.profile];
        std::size_t slot = 0;
        while (slot < kMacrosInUseLimit && store.macros[slot].number != 0)
            ++slot;
        if (slot == kMacrosInUseLimit) {
            // No room left: the button keeps a function it can perform.
            profile.buttonFunction[entry.button] = code(ButtonDefaultTable[entry.button]);
            profile.macroRepeat[entry.button] = 0;
            continue;
        }
        // The name is cleared so macroFromDevice gives the placed macro a fresh "MACRO_" name
        // rather than keeping a stale one.
        std::memset(store.macros[slot].name, 0, sizeof store.macros[slot].name);
        macroFromDevice(device[entry.profile].macros[entry.button], slot, store.macros[slot]);
        profile.buttonParam[entry.button] = static_cast<std::int32_t>(slot + 1);
    }
}

void compactMacros(SettingsStore& store)
{
    std::size_t listed[kMacrosInUseLimit];
    std::size_t count = 0;
    // Lists the 1-based slots in use, in ascending order.
    for (std::size_t p = 1; p <= kMacrosInUseLimit; ++p)
        if (store.macros[p - 1].number != 0)
            listed[count++] = p;

    // Because `listed` is ascending, each source slot p is at or above its target q, so a move
    // never overwrites a macro that has not moved yet. For example, slots 2 and 5 in use move to 1
    // and 2.
    for (std::size_t q = 1; q <= count; ++q) {
        const std::size_t p = listed[q - 1];
        MacroRecord& target = store.macros[q - 1];
        if (p != q) {
            MacroRecord& source = store.macros[p - 1];
            const std::int32_t oldNumber = source.number;
            std::memcpy(&target, &source, sizeof target);
            // Buttons are matched on the macro's number field rather than its slot, and take the
            // new slot number q.
            for (AppProfile& profile : store.profiles)
                for (std::size_t b = 0; b < kButtonCount; ++b)
                    if (profile.buttonFunction[b] == code(ButtonFunction::Macro) && profile.buttonParam[b] == oldNumber)
                        profile.buttonParam[b] = static_cast<std::int32_t>(q);
            // The old slot is emptied so that it reads as free (number 0).
            std::memset(&source, 0, sizeof source);
        }
        target.number = static_cast<std::int32_t>(q);
    }
    store.macroCount = static_cast<std::int32_t>(count);
}

namespace {

// One difference line: what, the value written, the value read back.
void noteDifference(std::vector<std::string>& lines, const std::string& what, const std::string& written,
                    const std::string& read)
{
    // Equal texts add nothing, so the lines list only real differences.
    if (written != read)
        lines.push_back(what + ": " + written + " written, " + read + " read back");
}

// Scales each byte back to DPI, e.g. bytes {4,8} with unit 400 give "1600,3200".
std::string dpiLevels(const std::uint8_t* bytes, std::size_t count, int unit)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(bytes[i] * unit);
    return text;
}

// A macro's events as the mouse keeps them, in the written form: the codes
// and delays of a read record are turned back from wire order first.
std::string macroEvents(const DeviceMacro& macro, bool asRead)
{
    // The count is shown as the record holds it, while at most PELMO_MAX_MACRO_EVENTS events are
    // listed.
    std::string text = std::to_string(macro.eventCount) + " events";
    const std::size_t count = std::min<std::size_t>(macro.eventCount, PELMO_MAX_MACRO_EVENTS);
    for (std::size_t i = 0; i < count; ++i) {
        const DeviceMacroEvent& event = macro.events[i];
        std::uint16_t code = event.code;
        std::uint32_t delay = event.delay & kLongestDelayMs;
        int direction = event.direction;
        // A read-back record is turned into the written form (byte order undone, direction less 1)
        // so that both sides print alike.
        if (asRead) {
            code = swapBytes(code);
            delay = ((event.delay & 0xFF) << 16) | (event.delay & 0xFF00) | ((event.delay >> 16) & 0xFF);
            direction -= 1;
        }
        text += " " + std::to_string(event.kind) + "/" + std::to_string(code) + (direction == 0 ? " down" : " up");
        if (delay)
            text += " " + std::to_string(delay) + "ms";
    }
    return text;
}

} // namespace

std::vector<std::string> profileDifferences(const DeviceProfile& written, const DeviceProfile& read)
{
    std::vector<std::string> lines;
    const auto yesNo = [](std::uint8_t value) { return std::string(value ? "on" : "off"); };
    // Each side is compared in its converted form, so report-rate codes 1 and 7 both read as 1000
    // Hz and count as equal.
    noteDifference(lines, "enabled", yesNo(written.enabled), yesNo(read.enabled));
    noteDifference(lines, "report rate", std::to_string(pollingRateHz(written.reportRateCode)) + " Hz",
                   std::to_string(pollingRateHz(read.reportRateCode)) + " Hz");
    noteDifference(lines, "power saving", std::to_string(written.powerSaving) + " s",
                   std::to_string(read.powerSaving) + " s");
    noteDifference(lines, "optical DPI", dpiLevels(written.opticalDpi, 4, 400), dpiLevels(read.opticalDpi, 4, 400));
    noteDifference(lines, "DUVO DPI", dpiLevels(written.duvoDpi, 4, 400), dpiLevels(read.duvoDpi, 4, 400));
    noteDifference(lines, "laser DPI", dpiLevels(written.laserDpi, 8, 90), dpiLevels(read.laserDpi, 8, 90));
    noteDifference(lines, "angle snapping", std::to_string(written.angleSnapping), std::to_string(read.angleSnapping));
    noteDifference(lines, "lift-off", std::to_string(written.liftOff), std::to_string(read.liftOff));
    for (std::size_t b = 0; b < PELMO_BUTTON_ENTRIES; ++b) {
        const DeviceButton& w = written.buttons[b];
        const DeviceButton& r = read.buttons[b];
        // Entries at kButtonCount and beyond are the two wheel entries that profileToDevice always
        // fills.
        const std::string what = b < kButtonCount ? "button " + std::to_string(b + 1)
                                                  : b == kButtonCount ? "wheel up" : "wheel down";
        const auto entry = [](const DeviceButton& button) {
            std::string text = "kind " + std::to_string(button.kind) + " value " + std::to_string(button.value);
            if (button.kind == KindMacro)
                text += " macro " + std::to_string(button.macroNumber);
            return text;
        };
        noteDifference(lines, what, entry(w), entry(r));
        // Macro events are compared only when both sides are macro buttons; a change of kind
        // already shows in the entry line above.
        if (w.kind == KindMacro && r.kind == KindMacro)
            noteDifference(lines, what + " macro", macroEvents(written.macros[b], false),
                           macroEvents(read.macros[b], true));
    }
    return lines;
}

// Makes the same event choice as macroToDevice but without the cap, so it can exceed what the
// mouse keeps.
std::size_t deviceEventCount(const MacroRecord& record)
{
    const std::size_t stored = storedEventCount(record);
    std::size_t count = 0;
    for (std::size_t i = 0; i < stored; ++i)
        count += deviceEventOf(record, i, stored) ? 1 : 0;
    return count;
}

std::vector<MacroCut> macrosCutForMouse(const SettingsStore& store)
{
    std::vector<MacroCut> cuts;
    for (std::size_t p = 0; p < kProfileCount; ++p) {
        const AppProfile& profile = store.profiles[p];
        std::size_t total = 0;
        bool slotReported[kMacrosInUseLimit] = {};
        for (std::size_t b = 0; b < kButtonCount; ++b) {
            const std::int32_t param = profile.buttonParam[b];
            // The same parameter range profileToDevice uses to decide whether a button's macro is
            // sent at all.
            if (profile.buttonFunction[b] != code(ButtonFunction::Macro) || param < 1 ||
                param > static_cast<std::int32_t>(kMacrosInUseLimit))
                continue;
            const auto slot = static_cast<std::size_t>(param - 1);
            const std::size_t events = deviceEventCount(store.macros[slot]);
            const std::size_t kept = std::min<std::size_t>(events, PELMO_MAX_MACRO_EVENTS);
            // A macro played by several buttons counts once per button toward the profile total,
            // since each button carries its own copy.
            total += kept;
            // A slot is reported once per profile, however many of its buttons play it.
            if (events > kept && !slotReported[slot]) {
                slotReported[slot] = true;
                cuts.push_back({static_cast<int>(p), static_cast<int>(slot), events, kept});
            }
        }
        // For example, three buttons of 60 events each make 180 > 164, which adds a cut with slot
        // -1 keeping 164.
        if (total > kMouseEventsPerProfile)
            cuts.push_back({static_cast<int>(p), -1, total, kMouseEventsPerProfile});
    }
    return cuts;
}

} // namespace pelmo::app
