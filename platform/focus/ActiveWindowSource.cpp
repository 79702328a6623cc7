/*
 * Chooses, from the environment, which desktop source reports the window in front, and fills
 * ActiveWindow's list of names. The order is fixed: $SWAYSOCK, then $I3SOCK, then a Hyprland
 * instance folder, then an X display. The first one present is used, and a failure to connect to
 * it is returned as is, without trying the next. When the X display is the fallback inside a
 * Wayland session, a notice names the desktop so the log explains why its own windows go unseen.
 */
#include "ActiveWindowSource.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/focus/HyprlandActiveWindowSource.h"
#include "platform/focus/SwayActiveWindowSource.h"
#include "platform/x11/X11ActiveWindowSource.h"

namespace pelmo::platform {

namespace {

// Unset and empty variables both give an empty string, so callers test only for emptiness.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The Wayland desktops that tell programs nothing about their own windows,
// in words for the notice.
std::string silentWaylandDesktop()
{
    if (environment("WAYLAND_DISPLAY").empty() && environment("XDG_SESSION_TYPE") != "wayland")
        return {};
    std::string desktop = environment("XDG_CURRENT_DESKTOP");
    // Upper-cased so that any spelling matches; $XDG_CURRENT_DESKTOP may list several names, so
    // "ubuntu:GNOME" becomes "UBUNTU:GNOME" and the search for GNOME finds it.
    std::ranges::transform(desktop, desktop.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    if (desktop.find("GNOME") != std::string::npos)
        return "GNOME on Wayland";
    if (desktop.find("KDE") != std::string::npos)
        return "KDE Plasma on Wayland";
    return "this Wayland desktop";
}

} // namespace

void ActiveWindow::addName(const std::string& name)
{
    // The linear search keeps first-seen order and drops repeats, so a class equal to the instance
    // name is kept once.
    if (!name.empty() && std::ranges::find(names, name) == names.end())
        names.push_back(name);
}

void ActiveWindow::addExecutableOf(long pid)
{
    if (pid <= 0)
        return;
    const std::string process = "/proc/" + std::to_string(pid);
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(process + "/exe", error);
    if (!error) {
        addName(executable.filename().string());
        return;
    }
    // Another user's process hides its executable, not its name (cut to 15
    // bytes by the kernel).
    std::ifstream comm(process + "/comm");
    std::string name;
    if (std::getline(comm, name))
        addName(name);
}

std::unique_ptr<ActiveWindowSource> ActiveWindowSource::forSession(std::string* notice, std::string* error)
{
    for (const auto& [variable, desktop] : {std::pair{"SWAYSOCK", "sway"}, std::pair{"I3SOCK", "i3"}})
        if (const std::string socket = environment(variable); !socket.empty())
            return SwayActiveWindowSource::connect(socket, desktop, error);
    if (const std::string folder = HyprlandActiveWindowSource::instanceFolder(); !folder.empty())
        return HyprlandActiveWindowSource::connect(folder, error);
    if (environment("DISPLAY").empty()) {
        if (error)
            *error = "there is no desktop session to follow: neither sway, i3, Hyprland nor an X display "
                     "($DISPLAY) is named in the environment";
        return nullptr;
    }
    if (const std::string desktop = silentWaylandDesktop(); !desktop.empty() && notice)
        *notice = desktop + " does not tell programs which of its windows is in front, so only X11 programs "
                  "(run through Xwayland) are followed";
    return X11ActiveWindowSource::connect({}, error);
}

} // namespace pelmo::platform
