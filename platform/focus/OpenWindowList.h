#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pelmo::platform {

// The applications that have a window open now, as the desktop names them,
// for a person to choose one from. Each is named once, by the name a rule
// would use (on X11 the WM_CLASS class), sorted without regard to case; the
// asking program's own windows are left out.
class OpenWindowList {
public:
    virtual ~OpenWindowList() = default;

    virtual std::vector<std::string> applications() = 0;

    // The list for this session: the X server's ($DISPLAY) client list,
    // which also holds the X11 programs of a Wayland desktop. Null with
    // `error` set when the session has none that can be asked.
    static std::unique_ptr<OpenWindowList> forSession(std::string* error);
};

} // namespace pelmo::platform
