/*
 * Works out from environment variables which desktop the session runs, whether it is on Wayland
 * and which X11 display it has, and words that for the user. The lookup is passed in so any
 * environment can be fed; the default reads the process's own.
 */
#include "platform/session/DesktopSession.h"

#include <cstdlib>
#include <string_view>

namespace pelmo::platform {

namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list, most specific first
// ("ubuntu:GNOME", "KDE", "sway"); any entry naming a desktop counts.
bool listNames(std::string_view list, std::string_view desktop)
{
    // Walks the list an entry at a time: looking for "KDE" in "ubuntu:GNOME" checks "ubuntu", then
    // "GNOME", then the rest is empty and it returns false.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (entry.size() == desktop.size()) {
            bool same = true;
            for (std::size_t i = 0; i < entry.size() && same; ++i)
                same = (entry[i] | 0x20) == (desktop[i] | 0x20);
            if (same)
                return true;
        }
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return false;
}

} // namespace

DesktopSession DesktopSession::fromEnvironment(const Lookup& lookup)
{
    auto value = [&](const char* name) { return lookup(name).value_or(std::string()); };
    DesktopSession session;
    const std::string desktops = value("XDG_CURRENT_DESKTOP");
    const std::string type = value("XDG_SESSION_TYPE");
    session.swaySocket = value("SWAYSOCK");

    // The order settles a list naming several desktops: GNOME wins over KDE, and a sway socket
    // makes sway only when neither is named.
    if (listNames(desktops, "GNOME") || listNames(desktops, "GNOME-Classic") || listNames(desktops, "Unity"))
        session.desktop = Desktop::Gnome;
    else if (listNames(desktops, "KDE"))
        session.desktop = Desktop::Plasma;
    else if (!session.swaySocket.empty() || listNames(desktops, "sway"))
        session.desktop = Desktop::Sway;

    // A session manager sets the type; without one, a Wayland socket decides.
    session.wayland = type == "wayland" || (type != "x11" && !value("WAYLAND_DISPLAY").empty());
    // On Wayland no X11 display is kept even when DISPLAY is set, so describe reports the
    // compositor instead.
    if (!session.wayland)
        if (std::string display = value("DISPLAY"); !display.empty())
            session.x11Display = display;
    return session;
}

DesktopSession DesktopSession::fromEnvironment()
{
    return fromEnvironment([](const char* name) -> std::optional<std::string> {
        if (const char* text = std::getenv(name))
            return std::string(text);
        return std::nullopt;
    });
}

std::string DesktopSession::describe() const
{
    const std::string kind = wayland ? " on Wayland" : " on X11";
    switch (desktop) {
    case Desktop::Gnome:
        return "GNOME" + kind;
    case Desktop::Plasma:
        return "KDE Plasma" + kind;
    case Desktop::Sway:
        return "sway";
    case Desktop::Other:
        break;
    }
    if (wayland)
        return "a Wayland compositor this program does not know";
    return x11Display ? "an X11 session" : "no desktop session";
}

} // namespace pelmo::platform
