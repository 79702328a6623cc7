/*
 * Brackets one open of the mouse, closing it only when the open succeeded, and attaches the
 * library's reason to an exchange's first failure.
 */
#include "app/link/MouseSession.h"

#include "app/link/DeviceLibrary.h"

namespace pelmo::app {

MouseSession::MouseSession(const DeviceLibrary& library)
    : library_(library)
    , opened_(library.open() != 0)
    , diagnosticAtOpen_(opened_ ? library.lastDiagnostic() : std::string())
{
}

bool MouseSession::check(LinkResult& result, LinkStep step, ApiResult api, int profile) const
{
    // Read before the check, which sets failedStep, so a later failure never replaces the first
    // one's cause.
    const bool firstFailure = result.failedStep == LinkStep::None;
    if (result.check(step, api, profile))
        return true;
    if (firstFailure)
        result.cause = failureCause();
    return false;
}

std::string MouseSession::failureCause() const
{
    std::string line = library_.lastDiagnostic();
    // A diagnostic unchanged since the open says nothing about this command, so no cause is given.
    return line == diagnosticAtOpen_ ? std::string() : line;
}

MouseSession::~MouseSession()
{
    if (opened_)
        library_.close();
}

} // namespace pelmo::app
