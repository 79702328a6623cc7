#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/SettingsStore.h"
#include "pelmo_api.h"
#include "platform/session/PointerSettings.h"

namespace pelmo::app {

using DeviceProfiles = std::array<DeviceProfile, kProfileCount>;

// A stored level 1..10 as an index of the level tables: 9 above 10, 0 below 1.
int clampLevel(std::int32_t level);

// The conversions between the program's profiles and macros and the records
// pelmo_api exchanges with the mouse. Values go to the mouse clamped or
// defaulted, whatever the store holds; values come back as the pages show
// them.

// Settles which profile is active: `activeProfile` outside 1..5 becomes 1,
// and a disabled active profile gives way to the first enabled one. Returns
// the active profile's number (1..5).
int settleActiveProfile(SettingsStore& store);

// The last check before profiles reach the mouse: one line per field of the
// five profiles that the mouse is sent and that lies outside its range
// (SettingsRanges), naming the profile and the field; empty when they may be sent. An apply sends nothing while any
// line is left, since the conversion below would pass such a value on cut to
// a byte (a DPI of 82000, a power saving of 108 s, a button of function 0).
std::vector<std::string> profilesRefusedForMouse(const SettingsStore& store);

// Fills `device` (zeroing it first) from the five profiles of `store`, and
// settles which profile is active (settleActiveProfile). Returns the active
// profile's number (1..5).
int profilesToDevice(SettingsStore& store, DeviceProfiles& device);

// The session's pointer settings that go with a profile: its wheel,
// double-click and pointer-speed levels through the level tables, a level
// outside 1..10 taken as the nearest.
platform::PointerValues pointerValues(const AppProfile& profile);

// Rebuilds the five profiles, and the macros their buttons play, from what
// was read from the mouse. `activeProfileNumber` is the mouse's current
// profile (1..5, 0 when unknown); `pointer` holds the session's pointer
// settings, which every profile takes, except those in `untaken`: a setting
// the session's desktop does not have says nothing of the user's choice, and
// each profile keeps its stored level. Version texts and compaction are the
// caller's.
void profilesFromDevice(SettingsStore& store, DeviceProfiles& device, int activeProfileNumber,
                        const platform::PointerValues& pointer,
                        const std::vector<platform::UntakenSetting>& untaken = {});

// Closes the gaps in the macro library after a read: macros move down to the
// lowest slots, the buttons that play them follow, and `macroCount` becomes
// the number of macros kept.
void compactMacros(SettingsStore& store);

// The settings a profile read back from the mouse holds otherwise than the
// record written to it, one line each in words ("report rate: 1000 Hz
// written, 500 Hz read back"); empty when the mouse holds what it was sent.
// `written` is in the form Write_profile takes, `read` in the form
// Read_profile gives (wire byte order, directions with the wire's +1).
std::vector<std::string> profileDifferences(const DeviceProfile& written, const DeviceProfile& read);

// What the mouse holds of macros: 128 events of one macro, 164 of all the
// macros one profile plays.
inline constexpr std::size_t kMouseEventsPerProfile = 164;

// The events of a macro that reach the mouse (key and mouse events; each
// delay travels with the event before it), without the mouse's limits.
std::size_t deviceEventCount(const MacroRecord& record);

// A macro that an apply would send shortened, or a profile whose macros
// together exceed what the mouse holds for one profile (`slot` -1), which
// the mouse refuses.
struct MacroCut {
    int profile = 0;         // 0-based
    int slot = -1;           // the macro's slot; -1 for the profile's macros together
    std::size_t events = 0;  // events without the mouse's limits
    std::size_t kept = 0;    // events the mouse keeps, or its limit for the profile
};

// Every cut an apply of the store's five profiles would make, by profile.
std::vector<MacroCut> macrosCutForMouse(const SettingsStore& store);

} // namespace pelmo::app
