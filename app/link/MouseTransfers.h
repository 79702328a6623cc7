#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/link/LinkResult.h"
#include "app/link/ProfileConversion.h"

namespace pelmo::platform {
class Clock;
}

namespace pelmo::app {

class DeviceLibrary;

// The version the firmware reports while it is not ready yet.
inline constexpr std::uint16_t kFirmwareNotReady = 0xCCCC;

// The version as a user reads it: "not ready" for kFirmwareNotReady, which
// is no version at all, else the stored form ("V1.23").
std::string firmwareVersionForUser(std::uint16_t version);

// What the firmware query answers. The two info bytes mean nothing to the
// program; they are kept as the mouse sent them.
struct FirmwareInfo {
    std::uint16_t version = 0;
    std::uint8_t infoA = 0;
    std::uint8_t infoB = 0;
};

struct [[nodiscard]] FirmwareAnswer {
    LinkResult result;
    FirmwareInfo firmware; // valid when the query succeeded
};

// Everything a read of the mouse brings back; the records are present only
// when the whole read succeeded.
struct [[nodiscard]] MouseRead {
    LinkResult result;
    std::unique_ptr<DeviceProfiles> profiles;
    std::uint8_t currentProfile = 0; // 0..4
    FirmwareInfo firmware;
};

// The transfer halves of the device link's operations: each opens the mouse
// in a MouseSession, runs its commands with their pauses and closes it. They
// work on their arguments alone and never touch the settings store or
// anything shown, so the device worker may run them off the user-interface
// thread; they must never run on two threads at once.
class MouseTransfers {
public:
    // `clock` takes the pauses between the commands; the trace sees them when
    // it is a TracedClock.
    MouseTransfers(const DeviceLibrary& library, platform::Clock& clock);

    // All five profiles, then the active profile and the firmware version, in
    // one session. The first failure ends the read.
    MouseRead readProfiles() const;

    // Writes all five profiles, pausing after each (after a failure too, and
    // going on with the next), then selects profile `selectIndex` (0..4).
    LinkResult writeProfiles(DeviceProfiles& profiles, int selectIndex) const;

    FirmwareAnswer queryFirmware() const;

    // After the mouse arrives: asks for the version, in a session of its own
    // each round, for as long as it reads as not ready, at most `kRounds`
    // times with a pause between rounds. `lastVersion` stands in for the
    // version while no query succeeds. The answer is the last round's; its
    // version is `lastVersion` when no query succeeded.
    static constexpr int kFirmwareWaitRounds = 21;
    FirmwareAnswer waitForFirmware(std::uint16_t lastVersion) const;

    LinkResult switchLights(bool on) const;

    // Opens the mouse and closes it again; `opened` says whether it is there.
    LinkResult probe() const;

private:
    // A failed open, with the library's reason.
    LinkResult notOpened() const;

    const DeviceLibrary& library_;
    platform::Clock& clock_;
};

} // namespace pelmo::app
