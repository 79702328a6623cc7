#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pelmo::platform {

// Which desktop this login session runs, as far as the pointer settings go:
// each keeps them in its own place. Read from the session's environment
// (XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE, WAYLAND_DISPLAY, SWAYSOCK, DISPLAY).
struct DesktopSession {
    enum class Desktop { Gnome, Plasma, Sway, Other };

    Desktop desktop = Desktop::Other;
    // A Wayland session: X properties set through Xwayland reach no compositor.
    bool wayland = false;
    // The X server of an X11 session (none on Wayland, where $DISPLAY names Xwayland).
    std::optional<std::string> x11Display;
    // The sway IPC socket.
    std::string swaySocket;

    using Lookup = std::function<std::optional<std::string>(const char* name)>;
    static DesktopSession fromEnvironment(const Lookup& lookup);
    static DesktopSession fromEnvironment();

    // "GNOME on Wayland", "sway", "an X11 session", ...
    std::string describe() const;
};

} // namespace pelmo::platform
