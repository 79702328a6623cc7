#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/follow/AppRules.h"
#include "platform/focus/ActiveWindowSource.h"

namespace pelmo::platform {
class DeviceMonitor;
}

namespace pelmo::app {

class DeviceLibrary;

// Makes the mouse's on-board profile follow the window in front: once a
// window has stayed in front for the settle time, the rules name its
// profile, and the follower selects it on the mouse through the device
// library, only when the mouse uses another one. It sleeps in poll() on the
// source, the device monitor, the rules file's folder and a timer armed only
// while a window is settling: nothing wakes it without an event.
//
// A profile the mouse holds as disabled is not selected. The mouse is
// opened only for a switch, so the desktop program and pelmoctl
// can use it in between. A mouse that is missing or refuses is reported and
// the follower goes on; when a device arrives (the mouse plugged in again)
// the window in front's profile is selected again. The rules file is read
// again whenever it is written; a file it refuses keeps the rules it had.
class ProfileFollower {
public:
    struct Options {
        std::chrono::milliseconds settle{300};
        std::string rulesPath;
        // Every switch and every decision, one line each; null for none.
        std::function<void(const std::string&)> log;
        // Problems the user should hear of even without the log.
        std::function<void(const std::string&)> warn;
    };

    // `monitor` may be null (nothing reports arrivals).
    ProfileFollower(const DeviceLibrary& library, platform::ActiveWindowSource& source,
                    platform::DeviceMonitor* monitor, Options options);

    // Follows until the source's desktop ends the connection, or `stopFd`
    // (when not -1) becomes readable. 0 when stopped, 1 when the desktop
    // went away or the wait failed.
    int run(int stopFd = -1);

private:
    void reloadRules();
    void windowChanged(const platform::ActiveWindow& window);
    void settled();
    void armTimer(std::chrono::milliseconds delay);
    void warnOnce(const std::string& line);

    const DeviceLibrary& library_;
    platform::ActiveWindowSource& source_;
    platform::DeviceMonitor* monitor_;
    Options options_;
    AppRules rules_;
    std::optional<platform::ActiveWindow> front_;
    int timerFd_ = -1;
    int rulesWatchFd_ = -1;
    // Whether each profile is enabled on the mouse, as read before its first
    // switch; forgotten when a device arrives or the mouse is away. Reading a
    // profile takes the protocol 200 ms, more than the switch itself.
    std::array<std::optional<bool>, 5> enabled_;
    // The last warning, said once until something else happens.
    std::string lastWarning_;
};

} // namespace pelmo::app
