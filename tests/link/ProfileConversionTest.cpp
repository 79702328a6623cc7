// The conversions between the program's profiles and macros and the records
// the mouse exchanges, both ways.

#include <gtest/gtest.h>

#include "PackedField.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "app/keys/KeyTable.h"
#include "app/macros/MacroEventText.h"
#include "app/link/ProfileConversion.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"
#include "platform/session/PointerScales.h"

namespace pelmo::app {
namespace {

// A firmware source that answers 0, so the defaults can be restored without any mouse present.
class NoMouse final : public IFirmwareSource {
public:
    std::uint16_t readFirmwareVersion() override { return 0; }
};

// The pointer settings that read back as the default profile's levels.
const platform::PointerValues kDefaultLevels{900, 1, 10};

// Each Fixture starts from a restored default store and an empty set of device records, so cases
// never see one another's changes.
struct Fixture {
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    std::unique_ptr<DeviceProfiles> device = std::make_unique<DeviceProfiles>();

    Fixture()
    {
        NoMouse mouse;
        restoreDefaults(*store, mouse);
    }
    AppProfile& profile(std::size_t p = 0) { return store->profiles[p]; }
    void toDevice() { profilesToDevice(*store, *device); }
    // As the device link does after a read.
    void fromDevice(int active = 1)
    {
        // Every read-back assumes kDefaultLevels as the desktop's pointer settings, so those
        // levels do not disturb the fields a test checks.
        profilesFromDevice(*store, *device, active, kDefaultLevels);
        // Compaction is run here as the link does after a read, so macro numbers read back are
        // already renumbered.
        compactMacros(*store);
    }
};

// Writes the kind, text and action of event i as stored texts; eventCount is left unchanged, and
// the caller sets it.
void setEvent(MacroRecord& record, std::size_t i, std::string_view kind, std::string_view text, std::string_view action)
{
    storeFieldText(record.events[i].kind, kind);
    storeFieldText(record.events[i].text, text);
    storeFieldText(record.events[i].action, action);
}

TEST(ProfileConversion, ValuesAreClampedOrDefaultedOnTheWayOutAndReadBackAsLevels)
{
    struct Case {
        const char* name;
        void (*set)(AppProfile&);
        void (*checkDevice)(const DeviceProfile&);
        void (*checkBack)(const AppProfile&);
    };
    // Each case edits profile 0, checks the byte sent for it, then checks the level it reads back
    // as; for example, lift-off 99 goes out as 32 and reads back as 10, so an out-of-range value
    // does not survive the round trip.
    const Case cases[] = {
        {"an odd polling rate goes out as 1000 Hz", [](AppProfile& p) { p.pollingRateHz = 300; },
         [](const DeviceProfile& d) { EXPECT_EQ(d.reportRateCode, 1); },
         [](const AppProfile& p) { EXPECT_EQ(pelmo::test::copyOf(p.pollingRateHz), 1000); }},
        {"lift-off level 0 goes out as 5 and comes back as level 1", [](AppProfile& p) { p.liftOffLevel = 0; },
         [](const DeviceProfile& d) { EXPECT_EQ(d.liftOff, 5); },
         [](const AppProfile& p) { EXPECT_EQ(pelmo::test::copyOf(p.liftOffLevel), 1); }},
        {"lift-off level 99 goes out as 32", [](AppProfile& p) { p.liftOffLevel = 99; },
         [](const DeviceProfile& d) { EXPECT_EQ(d.liftOff, 32); },
         [](const AppProfile& p) { EXPECT_EQ(pelmo::test::copyOf(p.liftOffLevel), 10); }},
        {"DPI travel in steps of 400 and 90",
         [](AppProfile& p) {
             p.opticalDpi[3] = 4800;
             // DPI bytes are the value divided by the step: 4800 / 400 = 12 optical, 6030 / 90 =
             // 67 laser; laser entry [3][1] lands in the flat device array at 3 × 2 + 1 = 7.
             p.laserDpi[3][1] = 6030;
         },
         [](const DeviceProfile& d) {
             EXPECT_EQ(pelmo::test::copyOf(d.opticalDpi[3]), 12);
             EXPECT_EQ(pelmo::test::copyOf(d.laserDpi[7]), 67);
         },
         [](const AppProfile& p) {
             EXPECT_EQ(pelmo::test::copyOf(p.opticalDpi[3]), 4800);
             EXPECT_EQ(pelmo::test::copyOf(p.laserDpi[3][1]), 6030);
         }},
        {"angle snapping beyond the mouse's range goes out as 9", [](AppProfile& p) { p.angleSnapLevel = 50; },
         [](const DeviceProfile& d) { EXPECT_EQ(d.angleSnapping, 9); },
         [](const AppProfile& p) { EXPECT_EQ(pelmo::test::copyOf(p.angleSnapLevel), 10); }},
        {"an unknown single key goes out as 0 and comes back without a key",
         [](AppProfile& p) {
             // Function 16 is the single-key kind; the button kind 0x02 is still sent while the
             // key code falls to 0.
             p.buttonFunction[2] = 16;
             p.buttonParam[2] = 0x07; // no key has this code
         },
         [](const DeviceProfile& d) {
             EXPECT_EQ(d.buttons[2].kind, 0x02);
             EXPECT_EQ(d.buttons[2].value, 0);
         },
         [](const AppProfile& p) {
             EXPECT_EQ(pelmo::test::copyOf(p.buttonFunction[2]), 16);
             EXPECT_EQ(pelmo::test::copyOf(p.buttonParam[2]), 0);
         }},
        {"a single key travels as its HID usage",
         [](AppProfile& p) {
             p.buttonFunction[2] = 16;
             // The key's virtual code 0x41 goes out as HID usage 0x04 and is turned back into 0x41
             // on the way in.
             p.buttonParam[2] = 0x41; // A
         },
         [](const DeviceProfile& d) { EXPECT_EQ(d.buttons[2].value, 0x04); },
         [](const AppProfile& p) { EXPECT_EQ(pelmo::test::copyOf(p.buttonParam[2]), 0x41); }},
        {"a function code outside 1..17 leaves the button empty", [](AppProfile& p) { p.buttonFunction[1] = 40; },
         [](const DeviceProfile& d) {
             EXPECT_EQ(d.buttons[1].kind, 0);
             EXPECT_EQ(d.buttons[1].value, 0);
         },
         [](const AppProfile& p) { EXPECT_EQ(pelmo::test::copyOf(p.buttonFunction[1]), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case keeps one case's edits out of the next.
        Fixture f;
        c.set(f.profile());
        f.toDevice();
        // Device record 0 pairs with store profile 0.
        c.checkDevice((*f.device)[0]);
        f.fromDevice();
        c.checkBack(f.profile());
    }
}

TEST(ProfileConversion, TheWheelButtonsAndFixedFieldsAreAlwaysSent)
{
    Fixture f;
    // Only the enabled flag changes; the fixed image size and the wheel and default button bytes
    // checked below are expected whatever the profile holds.
    f.profile(2).enabled = 0;
    f.toDevice();
    const DeviceProfile& d = (*f.device)[2];
    EXPECT_EQ(d.profileNumber, 2);
    EXPECT_EQ(d.imageSize, 2048);
    EXPECT_EQ(d.enabled, 0);
    EXPECT_EQ(d.buttons[11].kind, 0x01);
    EXPECT_EQ(d.buttons[11].value, 0x01);
    EXPECT_EQ(d.buttons[12].value, 0xFF);
    EXPECT_EQ(d.buttons[3].kind, 0x0A); // DPI Up
    EXPECT_EQ(d.buttons[9].kind, 0x08); // Profile Select
}

TEST(ProfileConversion, InRangeProfilesSurviveTheRoundTrip)
{
    Fixture f;
    AppProfile& p = f.profile(1);
    p.pollingRateHz = 250;
    p.powerSaveSeconds = 120;
    p.liftOffLevel = 8;
    p.angleSnapLevel = 3;
    p.opticalDpi[0] = 1600;
    p.laserDpi[0][0] = 900;
    p.buttonFunction[4] = 14;
    p.buttonFunction[6] = 7;
    f.store->activeProfile = 2;
    AppProfile before;
    // Snapshot of the whole profile before the trip, compared byte for byte afterwards.
    std::memcpy(&before, &p, sizeof before);

    f.toDevice();
    // Reading back with active profile 2 is what keeps activeProfile at 2 in the check below.
    f.fromDevice(2);
    // Chosen-mode bytes and file names are the program's alone and do not travel.
    before.opticalChosen = 0;
    EXPECT_EQ(pelmo::test::copyOf(std::memcmp(&before, &f.profile(1), sizeof before)), 0);
    EXPECT_EQ(pelmo::test::copyOf(f.store->activeProfile), 2);
}

TEST(ProfileConversion, TheActiveProfileIsAnEnabledOne)
{
    Fixture f;
    f.store->activeProfile = 7;
    f.toDevice();
    // A number outside the profiles becomes 1.
    EXPECT_EQ(pelmo::test::copyOf(f.store->activeProfile), 1);

    f.store->activeProfile = 3;
    f.profile(0).enabled = 0;
    f.profile(2).enabled = 0;
    // Profiles 1 and 3 are off, so active profile 3 moves to profile 2, which is both returned and
    // stored.
    EXPECT_EQ(profilesToDevice(*f.store, *f.device), 2);
    EXPECT_EQ(pelmo::test::copyOf(f.store->activeProfile), 2);

    for (AppProfile& profile : f.store->profiles)
        profile.enabled = 0;
    f.store->activeProfile = 4;
    // With every profile off, the stored number 4 is returned unchanged.
    EXPECT_EQ(profilesToDevice(*f.store, *f.device), 4);
}

TEST(ProfileConversion, PointerSettingsBecomeTheLevelsOfEveryProfile)
{
    struct Case {
        platform::PointerValues pointer;
        std::int32_t doubleClick, wheel, speed;
    };
    // Each row is desktop values then the levels expected in every profile; for example, 500 ms
    // lies between 450 (level 8) and 600 (level 7) and reads as 8, and values past either end,
    // such as 100 ms or 40 lines, read as the end level.
    const Case cases[] = {
        {{500, 3, 10}, 8, 3, 5},
        {{150, 1, 1}, 10, 1, 1},
        {{100, 0, 20}, 10, 1, 10},
        {{1650, 40, 2}, 1, 10, 1},
        {{900, 10, 15}, 5, 10, 8},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.toDevice();
        profilesFromDevice(*f.store, *f.device, 1, c.pointer);
        // The desktop's settings apply to every profile, not only the active one.
        for (const AppProfile& profile : f.store->profiles) {
            EXPECT_EQ(pelmo::test::copyOf(profile.doubleClickLevel), c.doubleClick) << c.pointer.doubleClickTimeMs;
            EXPECT_EQ(pelmo::test::copyOf(profile.wheelLevel), c.wheel) << c.pointer.wheelScrollLines;
            EXPECT_EQ(pelmo::test::copyOf(profile.pointerSpeedLevel), c.speed) << c.pointer.pointerSpeed;
        }
    }
}

// Every desktop keeps the pointer speed as libinput's acceleration (X11's
// property, GNOME's "speed", KWin's pointerAcceleration, sway's
// pointer_accel), the double-click time in milliseconds (GNOME, Plasma) and
// the wheel as lines (Plasma) or as a scroll factor (sway). Each level goes
// there and comes back as the same level.
TEST(ProfileConversion, EachPointerLevelBecomesWhatTheDesktopsKeepAndReadsBackAsTheSameLevel)
{
    using platform::PointerScales;
    struct Case {
        std::int32_t level;
        double acceleration;
        std::uint32_t doubleClickMs;
        std::uint32_t wheelLines;
        double scrollFactor;
    };
    // Level n gives acceleration 0.2n − 1, a double-click of 1650 − 150n ms, n wheel lines and a
    // scroll factor of n/3; for example, level 5 gives 0.0, 900 ms, 5 lines and 5/3.
    const Case cases[] = {
        {1, -0.8, 1500, 1, 1.0 / 3}, {2, -0.6, 1350, 2, 2.0 / 3}, {3, -0.4, 1200, 3, 1.0},
        {4, -0.2, 1050, 4, 4.0 / 3}, {5, 0.0, 900, 5, 5.0 / 3},   {6, 0.2, 750, 6, 2.0},
        {7, 0.4, 600, 7, 7.0 / 3},   {8, 0.6, 450, 8, 8.0 / 3},   {9, 0.8, 300, 9, 3.0},
        {10, 1.0, 150, 10, 10.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Fixture f;
        f.profile().pointerSpeedLevel = c.level;
        f.profile().doubleClickLevel = c.level;
        f.profile().wheelLevel = c.level;
        const platform::PointerValues values = pointerValues(f.profile());
        EXPECT_DOUBLE_EQ(PointerScales::accelerationFromSpeed(values.pointerSpeed), c.acceleration);
        EXPECT_EQ(values.doubleClickTimeMs, c.doubleClickMs);
        EXPECT_EQ(values.wheelScrollLines, c.wheelLines);
        EXPECT_DOUBLE_EQ(PointerScales::scrollFactorFromLines(values.wheelScrollLines), c.scrollFactor);

        // Back from a desktop that keeps the wheel as lines, and from one
        // that keeps it as a factor.
        for (std::uint32_t lines : {c.wheelLines, PointerScales::linesFromScrollFactor(c.scrollFactor)}) {
            f.toDevice();
            profilesFromDevice(*f.store, *f.device, 1,
                               {c.doubleClickMs, lines, PointerScales::speedFromAcceleration(c.acceleration)});
            // Profile 4 was never edited, so its level can only come from the desktop values
            // passed in.
            EXPECT_EQ(pelmo::test::copyOf(f.profile(4).pointerSpeedLevel), c.level);
            EXPECT_EQ(pelmo::test::copyOf(f.profile(4).doubleClickLevel), c.level);
            EXPECT_EQ(pelmo::test::copyOf(f.profile(4).wheelLevel), c.level);
        }
    }

    // Past the ends of what the levels reach, a desktop's value reads as the nearest end.
    struct Beyond {
        double acceleration, scrollFactor;
        std::uint32_t doubleClickMs;
        std::int32_t level;
    };
    // The first row lies below level 1's values and the second above level 10's, so both read as
    // the nearest end.
    for (const Beyond& b : {Beyond{-1.0, 0.05, 5000, 1}, Beyond{1.5, 12.0, 50, 10}}) {
        Fixture f;
        f.toDevice();
        profilesFromDevice(*f.store, *f.device, 1,
                           {b.doubleClickMs, PointerScales::linesFromScrollFactor(b.scrollFactor),
                            PointerScales::speedFromAcceleration(b.acceleration)});
        EXPECT_EQ(pelmo::test::copyOf(f.profile().pointerSpeedLevel), b.level) << b.acceleration;
        EXPECT_EQ(pelmo::test::copyOf(f.profile().doubleClickLevel), b.level) << b.doubleClickMs;
        EXPECT_EQ(pelmo::test::copyOf(f.profile().wheelLevel), b.level) << b.scrollFactor;
    }
}

TEST(ProfileConversion, APointerSettingTheDesktopDoesNotTakeKeepsEachProfilesStoredLevel)
{
    Fixture f;
    for (std::size_t p = 0; p < kProfileCount; ++p) {
        // Each profile gets its own wheel and double-click levels, so a setting that is kept per
        // profile stays visible.
        f.profile(p).wheelLevel = static_cast<std::int32_t>(p + 2);
        f.profile(p).doubleClickLevel = static_cast<std::int32_t>(p + 4);
    }
    f.toDevice();
    // GNOME: no wheel lines. The desktop's double-click time and speed are taken.
    profilesFromDevice(*f.store, *f.device, 1, {450, 7, 16},
                       {{platform::PointerSetting::WheelLines, "GNOME has none"}});
    for (std::size_t p = 0; p < kProfileCount; ++p) {
        // The wheel level stored in each profile survives, because the 7 lines passed in are
        // ignored.
        EXPECT_EQ(pelmo::test::copyOf(f.profile(p).wheelLevel), static_cast<std::int32_t>(p + 2));
        EXPECT_EQ(pelmo::test::copyOf(f.profile(p).doubleClickLevel), 8);
        EXPECT_EQ(pelmo::test::copyOf(f.profile(p).pointerSpeedLevel), 8);
    }
}

TEST(ProfileConversion, LiftOffBytesOutsideTheTableReadAsTheNearestLevel)
{
    // Each pair is a raw lift-off byte placed in device profile 0 and the level expected back
    // after the read.
    const std::pair<std::uint8_t, std::int32_t> cases[] = {{11, 2}, {0, 1}, {7, 3}, {40, 13}, {13, 2}, {255, 99}};
    for (auto [value, level] : cases) {
        Fixture f;
        f.toDevice();
        (*f.device)[0].liftOff = value;
        f.fromDevice();
        EXPECT_EQ(pelmo::test::copyOf(f.profile().liftOffLevel), level) << int(value);
    }
}

TEST(ProfileConversion, MacrosBecomeDeviceEventsWithTheirDelays)
{
    Fixture f;
    // The macro at store slot 1 is macro number 2, the number the button refers to below.
    MacroRecord& macro = f.store->macros[1];
    macro.eventCount = 6;
    // The key text is the name the key table holds for virtual key 0x41.
    setEvent(macro, 0, "k", KeyTable[*findKeyByVirtualKey(0x41)].name, "down");
    setEvent(macro, 1, "t", "0.1", "");
    setEvent(macro, 2, "m", "Right Click       ", "up");
    // This event is matched by finding a known mouse name anywhere in its text, padding included.
    setEvent(macro, 3, "m", "  Wheel Down      x", "down"); // a canonical name anywhere in the text
    setEvent(macro, 4, "m", "Nothing we know", "down");      // skipped
    setEvent(macro, 5, "k", "no such key", "sideways");
    // Function 15 plays a macro: the parameter is the macro number and macroRepeat the repeat
    // count.
    f.profile().buttonFunction[0] = 15;
    f.profile().buttonParam[0] = 2;
    f.profile().macroRepeat[0] = 242;
    f.toDevice();

    const DeviceButton& button = (*f.device)[0].buttons[0];
    // A macro button goes out as kind 3, with the repeat count in value and the macro number
    // alongside.
    EXPECT_EQ(button.kind, 3);
    EXPECT_EQ(button.value, 242);
    EXPECT_EQ(button.macroNumber, 2);
    // Each device button has its own device macro slot at the same index, so button 0's macro is
    // macros[0].
    const DeviceMacro& out = (*f.device)[0].macros[0];
    // Six entries give four device events: the delay folds into the key event before it and the
    // unknown mouse name is dropped.
    ASSERT_EQ(pelmo::test::copyOf(out.eventCount), 4);
    EXPECT_EQ(out.events[0].kind, 0x01);
    EXPECT_EQ(out.events[0].code, 0x04);
    EXPECT_EQ(out.events[0].direction, 0);
    // The "0.1" second delay becomes 100 ms on the preceding press.
    EXPECT_EQ(out.events[0].delay, 100u);
    EXPECT_EQ(out.events[1].kind, 0x10);
    EXPECT_EQ(out.events[1].code, 2);
    EXPECT_EQ(out.events[1].direction, 1);
    EXPECT_EQ(out.events[2].kind, 0x11);
    EXPECT_EQ(out.events[2].code, 0xFF);
    EXPECT_EQ(out.events[3].code, 0);      // unknown key
    // A key not in the table still sends an event, with code 0; an action other than "up" counts
    // as a press.
    EXPECT_EQ(out.events[3].direction, 0); // unknown action presses
}

TEST(ProfileConversion, DelaysThatFollowOneAnotherReachTheMouseAsOnePauseOfTheirSum)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> delays; // after a key's press; its release follows
        std::uint32_t sent;
    };
    // Each delay text is seconds; "0.006" is 6 ms, and 0.100 + 0.020 + 0.003 s is 123 ms.
    const Case cases[] = {
        {"one delay", {"0.006"}, 6},
        {"a delay inserted after another", {"0.006", "1.500"}, 1506},
        {"three in a row", {"0.100", "0.020", "0.003"}, 123},
        {"a text that is no number adds nothing", {"0.050", "soon"}, 50},
        {"a sum beyond 24 bits is capped there", {"16000.000", "1000.000"}, kLongestDelayMs},
    };
    for (const Case& c : cases) {
        Fixture f;
        MacroRecord& macro = f.store->macros[0];
        std::size_t i = 0;
        setEvent(macro, i++, "k", " A ", "down");
        for (std::string_view delay : c.delays)
            setEvent(macro, i++, "t", delay, "");
        setEvent(macro, i++, "k", " A ", "up");
        macro.eventCount = static_cast<std::int32_t>(i);
        f.profile().buttonFunction[0] = 15;
        f.profile().buttonParam[0] = 1;
        f.toDevice();

        const DeviceMacro& out = (*f.device)[0].macros[0];
        // However many delays sit between them, only the press and the release reach the mouse,
        // with every pause added onto the press.
        ASSERT_EQ(pelmo::test::copyOf(out.eventCount), 2) << c.name;
        EXPECT_EQ(pelmo::test::copyOf(out.events[0].delay), c.sent) << c.name;
        EXPECT_EQ(pelmo::test::copyOf(out.events[1].delay), 0u) << c.name;
        // deviceEventCount counts what will be sent, not the store's entry count.
        EXPECT_EQ(deviceEventCount(macro), 2u) << c.name;
    }
}

TEST(ProfileConversion, MacrosComeBackFromTheMouseInWireOrderUndone)
{
    Fixture f;
    f.toDevice();
    DeviceProfile& d = (*f.device)[3];
    d.buttons[5] = {3, 5, 0, 0, 4, 0};
    DeviceMacro& in = d.macros[5];
    in.eventCount = 3;
    // Codes and delays are stored with their bytes reversed: 0x640000 reads back as 0x000064 = 100
    // ms and 0x6D1000 as 0x00106D = 4205 ms; code 0x0400 is usage 0x04, key A.
    in.events[0] = {0x01, 0, 0x0400, 1, {}, 0x640000}; // A down, 100 ms (bytes in wire order)
    in.events[1] = {0x10, 0, 0x1000, 2, {}, 0};        // browser back up
    in.events[2] = {0x11, 0, 0x0100, 1, {}, 0x6D1000}; // wheel up, 4,205 ms
    f.fromDevice();

    const AppProfile& p = f.profile(3);
    EXPECT_EQ(pelmo::test::copyOf(p.buttonFunction[5]), 15);
    // The mouse's macro 4 fills the first free slot and is renumbered 1 by compaction; its name
    // keeps the mouse's number, MACRO_4.
    EXPECT_EQ(pelmo::test::copyOf(p.buttonParam[5]), 1); // compacted from slot 4 to slot 1
    EXPECT_EQ(pelmo::test::copyOf(p.macroRepeat[5]), 5);
    const MacroRecord& macro = f.store->macros[0];
    EXPECT_EQ(fieldText(macro.name), "MACRO_4");
    // Three events become five entries, because each nonzero delay comes back as its own "t" entry
    // after its event.
    ASSERT_EQ(pelmo::test::copyOf(macro.eventCount), 5);
    EXPECT_EQ(fieldText(macro.events[0].text), " A ");
    EXPECT_EQ(fieldText(macro.events[0].action), "down");
    EXPECT_EQ(fieldText(macro.events[1].kind), "t");
    EXPECT_EQ(fieldText(macro.events[1].text), "0.100");
    EXPECT_EQ(fieldText(macro.events[2].text), "Browser Back   ");
    EXPECT_EQ(fieldText(macro.events[2].action), "up");
    EXPECT_EQ(fieldText(macro.events[3].text), "Wheel Up       ");
    EXPECT_EQ(fieldText(macro.events[4].text), "4.205");
    EXPECT_EQ(pelmo::test::copyOf(f.store->macroCount), 1);
}

TEST(ProfileConversion, MacrosAreCutTo128EventsEitherWay)
{
    Fixture f;
    MacroRecord& macro = f.store->macros[0];
    // Two hundred key entries hold no delays, so each would be one device event; the mouse takes
    // only 128.
    macro.eventCount = 200;
    for (std::size_t i = 0; i < 200; ++i)
        setEvent(macro, i, "k", " B ", i % 2 ? "up" : "down");
    f.profile().buttonFunction[0] = 15;
    f.profile().buttonParam[0] = 1;
    f.toDevice();
    EXPECT_EQ((*f.device)[0].macros[0].eventCount, 128);

    // A hundred events, each with a delay, come back as the first 128 entries.
    DeviceMacro& in = (*f.device)[0].macros[0];
    in.eventCount = 100;
    for (auto& event : in.events)
        event = {0x01, 0, 0x0500, 1, {}, 0x0A0000};
    f.fromDevice();
    // One hundred events with delays would make 200 entries; the store keeps 128, and since
    // entries alternate event and delay, the last one (index 127) is a delay.
    EXPECT_EQ(pelmo::test::copyOf(f.store->macros[0].eventCount), 128);
    EXPECT_EQ(fieldText(f.store->macros[0].events[127].kind), "t");
}

TEST(ProfileConversion, DelayTextsAreReadAsExactMilliseconds)
{
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"0.1", 100}, {"4.205", 4205}, {"0.100", 100}, {"12", 12000}, {"1.23456", 1234},
        {"0.3", 300}, {"99999999", 0xFFFFFF}, {"", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt},
        {".5", 500}, {"1.", 1000}, {".", std::nullopt},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(delayMilliseconds(text), expected) << text;
    // The way back always writes three decimals.
    EXPECT_EQ(delaySecondsText(100), "0.100");
}

TEST(ProfileConversion, CompactionMovesMacrosDownAndTheButtonsFollow)
{
    Fixture f;
    // Macros sit at slots 1 and 4 with numbers 2 and 5, leaving holes that compaction must close.
    f.store->macros[1].number = 2;
    storeFieldText(f.store->macros[1].name, "two");
    f.store->macros[4].number = 5;
    storeFieldText(f.store->macros[4].name, "five");
    f.profile(0).buttonFunction[3] = 15;
    f.profile(0).buttonParam[3] = 5;
    f.profile(4).buttonFunction[1] = 15;
    f.profile(4).buttonParam[1] = 2;
    f.profile(2).buttonFunction[0] = 16;
    f.profile(2).buttonParam[0] = 5; // a key code, not a macro: untouched

    // Survivors move to the lowest slots in order and are renumbered from 1; every function-15
    // button parameter is remapped with them, and the slot left behind is cleared.
    compactMacros(*f.store);
    EXPECT_EQ(pelmo::test::copyOf(f.store->macroCount), 2);
    EXPECT_EQ(fieldText(f.store->macros[0].name), "two");
    EXPECT_EQ(pelmo::test::copyOf(f.store->macros[0].number), 1);
    EXPECT_EQ(fieldText(f.store->macros[1].name), "five");
    EXPECT_EQ(pelmo::test::copyOf(f.store->macros[1].number), 2);
    EXPECT_EQ(pelmo::test::copyOf(f.store->macros[4].number), 0);
    EXPECT_EQ(fieldText(f.store->macros[4].name), "");
    EXPECT_EQ(pelmo::test::copyOf(f.profile(0).buttonParam[3]), 2);
    EXPECT_EQ(pelmo::test::copyOf(f.profile(4).buttonParam[1]), 1);
    // Function 16 holds a key code, so its parameter 5 is left alone even though it matches a
    // macro number that moved.
    EXPECT_EQ(pelmo::test::copyOf(f.profile(2).buttonParam[0]), 5);
}

TEST(ProfileConversion, DamagedNumbersNeverReachOutsideTheMacroLibrary)
{
    Fixture f;
    f.store->macros[0].eventCount = 9999;
    f.profile().buttonFunction[0] = 15;
    // A negative macro number is sent as macro 1.
    f.profile().buttonParam[0] = -5; // plays macro 1
    f.profile().buttonFunction[1] = 15;
    f.profile().buttonParam[1] = 99; // no such macro: plays nothing
    f.profile().macroRepeat[1] = 300;
    f.toDevice();
    EXPECT_EQ((*f.device)[0].buttons[0].macroNumber, 1);
    // An event count of 9999 over empty events sends no events at all.
    EXPECT_EQ((*f.device)[0].macros[0].eventCount, 0); // 9999 empty events produce nothing
    // Button 1's repeat of 300 goes out as 1.
    EXPECT_EQ((*f.device)[0].buttons[1].value, 1);
    EXPECT_EQ((*f.device)[0].macros[1].eventCount, 0);

    // A macro number the program never writes, read from the mouse, takes a free slot.
    Fixture g;
    g.toDevice();
    DeviceProfile& d = (*g.device)[0];
    // Button 7 refers to a macro number the program never writes; the read must still store it in
    // a free slot rather than outside the library.
    d.buttons[7] = {3, 1, 0, 0, 1, 200};
    d.macros[7].eventCount = 1;
    // Code 0x0600 undoes to usage 0x06, which reads back as key " C ".
    d.macros[7].events[0] = {0x01, 0, 0x0600, 1, {}, 0};
    g.fromDevice();
    EXPECT_EQ(pelmo::test::copyOf(g.profile().buttonFunction[7]), 15);
    EXPECT_EQ(pelmo::test::copyOf(g.profile().buttonParam[7]), 1);
    EXPECT_EQ(fieldText(g.store->macros[0].events[0].text), " C ");
    EXPECT_EQ(pelmo::test::copyOf(g.store->macroCount), 1);
}

// The values a damaged settings file once brought to the mouse, cut to a
// byte: each is refused by name before anything is converted, and a profile
// read back from the mouse and converted again passes.
TEST(ProfileConversionRefusal, EachFieldOutOfRangeIsNamedWithItsProfile)
{
    const struct {
        void (*damage)(AppProfile&);
        const char* line;
    } cases[] = {
        {[](AppProfile& p) { p.opticalDpi[0] = 82000; }, "profile 3: optical.dpi[0] is 82000"},
        {[](AppProfile& p) { p.powerSaveSeconds = 108; }, "profile 3: powerSaveSeconds is 108"},
        {[](AppProfile& p) { p.buttonFunction[0] = 0; }, "profile 3: buttons[0].function is 0"},
        {[](AppProfile& p) { p.enabled = 7; }, "profile 3: enabled is 7"},
        {[](AppProfile& p) { p.pollingRateHz = 300; }, "profile 3: pollingRateHz is 300"},
        {[](AppProfile& p) { p.laserDpi[1][0] = 100; }, "profile 3: laser.dpi[1][0] is 100"},
    };
    for (const auto& c : cases) {
        Fixture f;
        // A default store and a store that went to the mouse and back both pass, so any refusal
        // below comes from the one damaged field.
        EXPECT_TRUE(profilesRefusedForMouse(*f.store).empty());
        f.toDevice();
        f.fromDevice();
        EXPECT_TRUE(profilesRefusedForMouse(*f.store).empty()) << "what the mouse gave back may be sent again";
        // Store profile index 2 is reported as profile 3.
        c.damage(f.profile(2));
        const std::vector<std::string> lines = profilesRefusedForMouse(*f.store);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        // rfind at position 0 checks that the line begins with the expected text; more may follow.
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    }
}

} // namespace
} // namespace pelmo::app
