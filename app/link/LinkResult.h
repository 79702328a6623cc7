#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pelmo_api.h"

namespace pelmo::app {

// The step of an exchange with the mouse that failed.
enum class LinkStep : std::uint8_t {
    None,          // nothing failed
    Open,          // the mouse could not be opened
    ReadProfile,   // reading the profile `failedProfile`
    WriteProfile,  // writing the profile `failedProfile`
    QueryProfile,  // asking which profile is active
    SelectProfile, // selecting the profile `failedProfile`
    QueryFirmware, // asking for the firmware version
    Lighting,      // switching the lighting
    Refused,       // nothing was sent: the settings hold a value the mouse must not get (`refusal`)
};

// What one exchange with the mouse gave. Every failed command fails the
// whole exchange: the first failure is kept, and a later success never hides
// it. An apply also says which profiles reached the mouse.
struct [[nodiscard]] LinkResult {
    bool opened = false;                  // the mouse could be opened
    ApiResult api = ApiResult::Ok;        // the first failed command's result; Ok when none failed
    LinkStep failedStep = LinkStep::None; // Open when the mouse could not be opened
    int failedProfile = -1;               // 0..4 for a failed profile step, else -1
    // Each profile an apply tried is in one of three masks. A profile write
    // is two transfers, and a failure after the first request went out may
    // leave the mouse with that profile half new and half old, or even
    // whole: only a write that never sent anything is known not to have
    // reached the mouse.
    std::uint8_t profilesWritten = 0;    // bit p: profile p reached the mouse
    std::uint8_t profilesNotWritten = 0; // bit p: profile p was refused before any transfer; the mouse kept it
    std::uint8_t profilesInDoubt = 0;    // bit p: profile p may be partly written
    // An apply that reached the mouse but whose pointer settings the login
    // session refused: why. It does not fail the exchange (the mouse holds
    // the settings), but the caller tells the user.
    std::string sessionError;
    // The pointer settings of a successful apply that the session's desktop
    // has no place for, and why (platform::describeUntaken); empty when it
    // took them all or there is no desktop session. Not a failure either.
    std::string sessionUntaken;
    // Why an apply sent nothing (LinkStep::Refused): the fields out of range.
    std::string refusal;
    // Why the failed transfer failed, when the library could say: the
    // system's error by name ("the mouse refused the report (EPIPE)") or
    // a reply cut short, as the start of a sentence.
    std::string cause;
    // Why the mouse could not be opened, in the device library's words (its
    // last diagnostic); empty when it opened or the library cannot say.
    std::string openProblem;
    // The mouse is there, but the system refused this user its node (the
    // library's open state says so).
    bool accessDenied = false;

    [[nodiscard]] bool ok() const { return opened && failedStep == LinkStep::None; }
    // The mouse may hold a mix of old and new settings: only another apply
    // brings it to a known state.
    [[nodiscard]] bool partlyWritten() const { return profilesInDoubt != 0; }
    // The mouse is there, but the system does not let this user open it (no
    // udev rule for it, or a login that is not at the machine's own seat).
    [[nodiscard]] bool accessRefused() const { return failedStep == LinkStep::Open && accessDenied; }

    static LinkResult notOpened();
    static LinkResult openedOk();
    static LinkResult refused(std::string why);

    // Keeps the first failure only; `profile` is 0..4 for a profile step.
    void fail(LinkStep step, ApiResult result, int profile = -1);
    // Counts `result` against `step`: true when the command succeeded.
    bool check(LinkStep step, ApiResult result, int profile = -1);
    // Counts the result of writing profile `profile` (0..4) against the
    // apply and files the profile under the mask its result means.
    void countProfileWrite(int profile, ApiResult result);

    // One line for the user, without a trailing newline: what failed, and
    // for an apply which profiles reached the mouse, which did not, and
    // which may be partly written.
    // Profiles are counted from 1, as the user sees them. What the failure
    // means for the caller's own work ("nothing was saved") is the caller's
    // to add.
    std::string describe() const;
};

} // namespace pelmo::app
