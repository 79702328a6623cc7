#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices/DeviceBroadcast.h"

namespace pelmo::platform {

// A source of device arrivals and removals. Its descriptor becomes readable
// when changes wait; the owner watches it in the message loop
// (DisplayBackend::watchFd) and then calls readChanges on the same thread.
class DeviceMonitor {
public:
    virtual ~DeviceMonitor() = default;

    virtual int fd() const = 0;
    // Reads everything that waits; never blocks for long. Empty when what
    // woke the descriptor changed nothing a listener cares about.
    virtual std::vector<DeviceChange> readChanges() = 0;

    // The monitor for this process's devices:
    //   PELMO_DEVICE=emulated:STATE  plug and unplug of the emulated mouse in STATE
    //   PELMO_DEVICE=emulated        none: nothing can plug an in-memory mouse
    //   otherwise                    udev's events, or the kernel's without udev
    // Null with `error` set (when given) when the system refuses the monitor;
    // null with an empty error when there is nothing to monitor.
    static std::unique_ptr<DeviceMonitor> forEnvironment(std::string* error);
};

} // namespace pelmo::platform
