#pragma once

#include <X11/Xlib.h>
#include <optional>
#include <string>

#include "platform/focus/ActiveWindowSource.h"

namespace pelmo::platform {

// The names a client window of `display` goes by: its WM_CLASS instance and
// class, and the executable of the process its _NET_WM_PID (atom `pidAtom`)
// names. A window that has gone meanwhile has no names. `className` and
// `pid`, when given, receive the WM_CLASS class alone and the process id
// (0 when the window names none).
ActiveWindow x11WindowNames(Display* display, Window window, Atom pidAtom, std::string* className = nullptr,
                            unsigned long* pid = nullptr);

// One 32-bit item of a window property of `type`; none when the window does
// not have it. A window that may have gone is asked through x11WindowNames,
// which expects the error that brings.
std::optional<unsigned long> x11CardinalProperty(Display* display, Window window, Atom property, Atom type);

} // namespace pelmo::platform
