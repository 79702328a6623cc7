#include "app/link/LinkResult.h"

#include <utility>
#include <vector>

namespace pelmo::app {

namespace {

constexpr int kProfiles = 5;
constexpr std::uint8_t kAllProfiles = (1u << kProfiles) - 1;

// Who did what, as the start of a sentence.
std::string whatHappened(ApiResult result)
{
    switch (result) {
    case ApiResult::TransferFailed:
        return "the mouse stopped answering";
    case ApiResult::DeviceError:
        return "the mouse reported an error";
    case ApiResult::Rejected:
        return "pelmo_api refused the request";
    default:
        return "the mouse answered with the unknown result " + std::to_string(static_cast<int>(result));
    }
}

// "profile 2", "profiles 1 and 3", "profiles 1, 3 and 4".
std::string profileList(std::uint8_t mask)
{
    std::vector<int> numbers;
    for (int p = 0; p < kProfiles; ++p)
        if (mask & (1u << p))
            numbers.push_back(p + 1);
    std::string text = numbers.size() == 1 ? "profile " : "profiles ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// What each profile of an apply came to: those that reached the mouse,
// those that did not, then those that may be partly written, which the user
// can only mend by applying again.
std::string whichReached(std::uint8_t written, std::uint8_t notWritten, std::uint8_t inDoubt)
{
    std::vector<std::string> parts;
    if (written == kAllProfiles)
        parts.push_back("all five profiles reached the mouse");
    else if (written != 0)
        parts.push_back(profileList(written) + " reached the mouse");
    if (notWritten == kAllProfiles)
        parts.push_back("no profile reached the mouse");
    else if (notWritten != 0)
        parts.push_back(profileList(notWritten) + (written != 0 ? " did not" : " did not reach the mouse"));
    if (inDoubt != 0)
        parts.push_back((inDoubt == kAllProfiles ? std::string("all five profiles") : profileList(inDoubt))
                        + " may be partly written: apply again");
    if (parts.empty())
        return "no profile reached the mouse";
    std::string text = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        text += ", " + parts[i];
    return text;
}

} // namespace

LinkResult LinkResult::notOpened()
{
    LinkResult result;
    result.failedStep = LinkStep::Open;
    return result;
}

bool LinkResult::diagnosticRefusesAccess(std::string_view diagnostic)
{
    // The library says so in the reason of an open the system refused
    // (EACCES or EPERM on the node); a mouse that is absent or busy reads
    // otherwise.
    return diagnostic.find("permission denied") != std::string_view::npos;
}

LinkResult LinkResult::openedOk()
{
    LinkResult result;
    result.opened = true;
    return result;
}

LinkResult LinkResult::refused(std::string why)
{
    LinkResult result;
    result.failedStep = LinkStep::Refused;
    result.refusal = std::move(why);
    return result;
}

void LinkResult::fail(LinkStep step, ApiResult result, int profile)
{
    if (failedStep != LinkStep::None)
        return;
    failedStep = step;
    api = result;
    failedProfile = profile;
}

bool LinkResult::check(LinkStep step, ApiResult result, int profile)
{
    if (result == ApiResult::Ok)
        return true;
    fail(step, result, profile);
    return false;
}

void LinkResult::countProfileWrite(int profile, ApiResult result)
{
    const auto bit = static_cast<std::uint8_t>(1u << profile);
    if (check(LinkStep::WriteProfile, result, profile))
        profilesWritten |= bit;
    // The library refuses a profile it cannot send before the first
    // transfer. Any later failure may come after the mouse took the first
    // half, or after it took both and only its answer was lost.
    else if (result == ApiResult::Rejected)
        profilesNotWritten |= bit;
    else
        profilesInDoubt |= bit;
}

std::string LinkResult::describe() const
{
    const std::string profile = "profile " + std::to_string(failedProfile + 1);
    switch (failedStep) {
    case LinkStep::None:
        return opened ? "done" : "nothing was done";
    case LinkStep::Open:
        return "the mouse could not be opened";
    case LinkStep::ReadProfile:
        return whatHappened(api) + " while " + profile + " was read";
    case LinkStep::QueryProfile:
        return whatHappened(api) + " when asked for its active profile";
    case LinkStep::QueryFirmware:
        return whatHappened(api) + " when asked for its firmware version";
    case LinkStep::WriteProfile:
        // The library refuses a profile before sending it only when its
        // macros hold more events than the mouse keeps.
        if (api == ApiResult::Rejected)
            return "pelmo_api refused to send " + profile + ": its macros hold more events than the mouse keeps "
                   "(128 in one macro, 164 in all of one profile's); "
                + whichReached(profilesWritten, profilesNotWritten, profilesInDoubt);
        return whatHappened(api) + " while " + profile + " was written; "
            + whichReached(profilesWritten, profilesNotWritten, profilesInDoubt);
    case LinkStep::SelectProfile:
        return whatHappened(api) + " when " + profile + " was selected; "
            + whichReached(profilesWritten, profilesNotWritten, profilesInDoubt);
    case LinkStep::Lighting:
        return whatHappened(api) + " when its lighting was switched";
    case LinkStep::Refused:
        return "nothing was sent to the mouse, because the settings hold a value it must not get: " + refusal;
    }
    return "unknown failure";
}

} // namespace pelmo::app
