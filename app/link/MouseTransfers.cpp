#include "app/link/MouseTransfers.h"

#include "app/link/DeviceLibrary.h"
#include "app/link/MouseSession.h"
#include "app/settings/StoreDefaults.h"
#include "platform/time/Clock.h"

namespace pelmo::app {

namespace {

// The firmware's time to settle a profile it has just taken, and to be ready
// for the profile selection after the last one.
constexpr std::uint32_t kPauseAfterProfileWriteMs = 250;
constexpr std::uint32_t kPauseBeforeProfileSelectMs = 100;
// Between two firmware queries while the mouse comes up after arriving.
constexpr std::uint32_t kFirmwareWaitPauseMs = 500;

constexpr int kProfiles = static_cast<int>(kProfileCount);

FirmwareAnswer queryFirmwareIn(const MouseSession& session)
{
    FirmwareAnswer answer;
    answer.result = LinkResult::openedOk();
    FirmwareInfo info;
    if (session.check(answer.result, LinkStep::QueryFirmware,
                      session.library().getFirmwareInfo(&info.version, &info.infoA, &info.infoB)))
        answer.firmware = info;
    return answer;
}

} // namespace

std::string firmwareVersionForUser(std::uint16_t version)
{
    return version == kFirmwareNotReady ? "not ready" : firmwareVersionText(version);
}

MouseTransfers::MouseTransfers(const DeviceLibrary& library, platform::Clock& clock)
    : library_(library)
    , clock_(clock)
{
}

MouseRead MouseTransfers::readProfiles() const
{
    MouseRead read;
    MouseSession session(library_);
    if (!session.opened()) {
        read.result = notOpened();
        return read;
    }
    read.result = LinkResult::openedOk();
    auto profiles = std::make_unique<DeviceProfiles>();
    for (int p = 0; p < kProfiles; ++p)
        if (!session.check(read.result, LinkStep::ReadProfile,
                           library_.readProfile(p, &(*profiles)[static_cast<std::size_t>(p)]), p))
            return read;

    std::uint8_t id = 0;
    if (!session.check(read.result, LinkStep::QueryProfile, library_.getCurrentProfile(&id)))
        return read;
    // A mouse that names a profile it cannot have is taken to be on its first.
    read.currentProfile = id < kProfileCount ? id : 0;

    FirmwareAnswer firmware = queryFirmwareIn(session);
    if (!firmware.result.ok()) {
        read.result = firmware.result;
        return read;
    }
    read.firmware = firmware.firmware;
    read.profiles = std::move(profiles);
    return read;
}

LinkResult MouseTransfers::writeProfiles(DeviceProfiles& profiles, int selectIndex) const
{
    MouseSession session(library_);
    if (!session.opened())
        return notOpened();
    LinkResult result = LinkResult::openedOk();
    // A failed profile does not stop the others: the more of them reach the
    // mouse, the closer it comes to what the user asked for, and the result
    // says which did not.
    for (int p = 0; p < kProfiles; ++p) {
        const bool firstFailure = result.failedStep == LinkStep::None;
        result.countProfileWrite(p, library_.writeProfile(p, &profiles[static_cast<std::size_t>(p)]));
        if (firstFailure && result.failedStep != LinkStep::None)
            result.cause = session.failureCause();
        clock_.sleepMs(kPauseAfterProfileWriteMs);
    }
    clock_.sleepMs(kPauseBeforeProfileSelectMs);
    session.check(result, LinkStep::SelectProfile, library_.setCurrentProfile(selectIndex), selectIndex);
    return result;
}

FirmwareAnswer MouseTransfers::queryFirmware() const
{
    MouseSession session(library_);
    if (!session.opened())
        return {notOpened(), {}};
    return queryFirmwareIn(session);
}

FirmwareAnswer MouseTransfers::waitForFirmware(std::uint16_t lastVersion) const
{
    FirmwareAnswer answer;
    FirmwareInfo known;
    known.version = lastVersion;
    for (int round = 1;; ++round) {
        answer = queryFirmware();
        if (answer.result.ok())
            known = answer.firmware;
        if (known.version != kFirmwareNotReady || round == kFirmwareWaitRounds)
            break;
        clock_.sleepMs(kFirmwareWaitPauseMs);
    }
    answer.firmware = known;
    return answer;
}

LinkResult MouseTransfers::switchLights(bool on) const
{
    MouseSession session(library_);
    if (!session.opened())
        return notOpened();
    LinkResult result = LinkResult::openedOk();
    session.check(result, LinkStep::Lighting, on ? library_.lightsOn() : library_.lightsOff());
    return result;
}

LinkResult MouseTransfers::probe() const
{
    MouseSession session(library_);
    return session.opened() ? LinkResult::openedOk() : notOpened();
}

LinkResult MouseTransfers::notOpened() const
{
    LinkResult result = LinkResult::notOpened();
    result.openProblem = library_.lastDiagnostic();
    result.accessDenied = library_.openState() == PELMO_OPEN_NOT_PERMITTED;
    return result;
}

} // namespace pelmo::app
