#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices/DeviceMonitor.h"

namespace pelmo::platform {

// Plug and unplug of the emulated mouse whose state lives in a state file,
// reported as a udev monitor would report the real mouse: both of its
// interfaces arrive or go away together. Any process may change the state
// file (pelmoctl plug/unplug, the mouse's own "unplug after N transfers"
// fault); inotify on the file's folder wakes the descriptor at once.
class EmulatedDeviceMonitor final : public DeviceMonitor {
public:
    // Null with `error` set when the folder cannot be watched.
    static std::unique_ptr<EmulatedDeviceMonitor> open(const std::string& stateFile, std::string* error);
    ~EmulatedDeviceMonitor() override;

    int fd() const override { return fd_; }
    std::vector<DeviceChange> readChanges() override;

    // The paths of the emulated mouse's pointer and configuration interfaces.
    static std::vector<std::string> interfacePaths();
    // Whether the mouse in `stateFile` is plugged in; a missing file is a
    // factory mouse, which is.
    [[nodiscard]] static bool pluggedIn(const std::string& stateFile);

private:
    EmulatedDeviceMonitor(int fd, std::string stateFile, std::string fileName);

    int fd_;
    std::string stateFile_;
    std::string fileName_;
    bool plugged_;
};

} // namespace pelmo::platform
