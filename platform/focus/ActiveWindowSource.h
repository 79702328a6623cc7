#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmo::platform {

// The window in front, by the names the desktop gives it: the X11 WM_CLASS
// instance and class, the Wayland app_id, the executable's name from the
// window's process id. Names the desktop does not give are left out; no
// names at all means no window is in front.
struct ActiveWindow {
    std::vector<std::string> names;

    bool operator==(const ActiveWindow&) const = default;

    // Adds `name` unless it is empty or there already.
    void addName(const std::string& name);
    // Adds the name of the executable process `pid` runs, when it runs on
    // this machine and can be looked at.
    void addExecutableOf(long pid);
};

// Where the follower learns which window is in front. Its descriptor becomes
// readable when the desktop has something to say; the owner then calls
// readChanges on the same thread. A source never wakes by itself.
class ActiveWindowSource {
public:
    virtual ~ActiveWindowSource() = default;

    // What the desktop is, in words for the log ("X11", "sway", ...).
    virtual std::string name() const = 0;
    virtual int fd() const = 0;
    // Reads everything that waits, without blocking: the window in front
    // when that changed, none otherwise.
    virtual std::optional<ActiveWindow> readChanges() = 0;
    // The window in front now, when the desktop says. Asking may take in
    // events that then wait in the source, so the owner calls readChanges
    // once after it before waiting on the descriptor.
    virtual std::optional<ActiveWindow> initialWindow() { return std::nullopt; }
    // Whether the desktop has ended the connection; nothing more will come.
    virtual bool closed() const = 0;

    // The source for this session, chosen by its environment: sway's or
    // i3's IPC ($SWAYSOCK, $I3SOCK), Hyprland's event socket
    // ($HYPRLAND_INSTANCE_SIGNATURE), else the X server ($DISPLAY), which
    // also serves the X11 programs of a Wayland desktop that tells programs
    // nothing about its own windows (GNOME, Plasma); `notice` then says so.
    // Null with `error` set when there is nothing to watch or it cannot be
    // reached.
    static std::unique_ptr<ActiveWindowSource> forSession(std::string* notice, std::string* error);
};

} // namespace pelmo::platform
