#pragma once

#include <cstdint>
#include <string>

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
};

// What one exchange with the mouse gave. Every failed command fails the
// whole exchange: the first failure is kept, and a later success never hides
// it. An apply also says which profiles reached the mouse.
struct [[nodiscard]] LinkResult {
    bool opened = false;                  // the mouse could be opened
    ApiResult api = ApiResult::Ok;        // the first failed command's result; Ok when none failed
    LinkStep failedStep = LinkStep::None; // Open when the mouse could not be opened
    int failedProfile = -1;               // 0..4 for a failed profile step, else -1
    std::uint8_t profilesWritten = 0;     // bit p: profile p reached the mouse
    std::uint8_t profilesNotWritten = 0;  // bit p: writing profile p failed
    // An apply that reached the mouse but whose pointer settings the login
    // session refused: why. It does not fail the exchange (the mouse holds
    // the settings), but the caller tells the user.
    std::string sessionError;

    [[nodiscard]] bool ok() const { return opened && failedStep == LinkStep::None; }

    static LinkResult notOpened();
    static LinkResult openedOk();

    // Keeps the first failure only; `profile` is 0..4 for a profile step.
    void fail(LinkStep step, ApiResult result, int profile = -1);
    // Counts `result` against `step`: true when the command succeeded.
    bool check(LinkStep step, ApiResult result, int profile = -1);

    // One line for the user, without a trailing newline: what failed, and
    // for an apply which profiles reached the mouse and which did not.
    // Profiles are counted from 1, as the user sees them. What the failure
    // means for the caller's own work ("nothing was saved") is the caller's
    // to add.
    std::string describe() const;
};

} // namespace pelmo::app
