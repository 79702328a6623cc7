#pragma once

#include <X11/Xlib.h>
#include <optional>
#include <string>

#include "platform/focus/ActiveWindowSource.h"

namespace pelmo::platform {

// The names a client window of `display` goes by: its WM_CLASS instance and
// class, and the executable of the process its _NET_WM_PID (atom `pidAtom`)
// names. A window that has gone meanwhile has no names. `className`, when
// given, receives the WM_CLASS class alone.
ActiveWindow x11WindowNames(Display* display, Window window, Atom pidAtom, std::string* className = nullptr);

// One 32-bit item of a window property of `type`; none when the window does
// not have it (or has gone).
std::optional<unsigned long> x11CardinalProperty(Display* display, Window window, Atom property, Atom type);

} // namespace pelmo::platform
