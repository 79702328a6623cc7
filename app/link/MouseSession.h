#pragma once

#include <string>

#include "app/link/LinkResult.h"

namespace pelmo::app {

class DeviceLibrary;

// One open bracket of the mouse: the constructor opens the mouse's
// configuration interface and the destructor closes it again, so no handle
// outlives the operation that opened it. The library keeps one interface for
// the whole process, so sessions never nest, and a session lives on the one
// thread that runs the operation.
class MouseSession {
public:
    explicit MouseSession(const DeviceLibrary& library);
    ~MouseSession();
    MouseSession(const MouseSession&) = delete;
    MouseSession& operator=(const MouseSession&) = delete;

    // The commands may be sent only while this is true.
    [[nodiscard]] bool opened() const { return opened_; }
    const DeviceLibrary& library() const { return library_; }

    // Counts `api` against `step` as LinkResult::check does and, for the
    // exchange's first failure, keeps the library's reason for it.
    bool check(LinkResult& result, LinkStep step, ApiResult api, int profile = -1) const;

    // Why the latest command failed, as the library says it (the system's
    // error, a reply cut short); empty when it names nothing beyond what it
    // already said when the session opened.
    std::string failureCause() const;

private:
    const DeviceLibrary& library_;
    bool opened_;
    std::string diagnosticAtOpen_;
};

} // namespace pelmo::app
