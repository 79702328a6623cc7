#pragma once

// Includes Xlib, whose macros clash with the project's own names: include it
// after every project header.
#include <X11/Xlib.h>
#include <string>

namespace pelmo::platform {

// Why no connection to `name` (empty: $DISPLAY) could be made, naming the
// display Xlib actually tried and what the user can do about it. Shared by
// every place that opens its own connection to the X server.
inline std::string x11OpenFailure(const std::string& name)
{
    const std::string tried = XDisplayName(name.empty() ? nullptr : name.c_str());
    if (tried.empty())
        return "cannot open an X display: $DISPLAY is not set; start the program inside a desktop session";
    return "cannot open X display \"" + tried + "\"; check that its X server runs and lets this user connect";
}

} // namespace pelmo::platform
