#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/hid/HidBackend.h"
#include "platform/hid/HidrawSystem.h"

namespace pelmo::platform {

// HID interfaces through the kernel's hidraw driver: the nodes listed under
// /sys/class/hidraw, opened as /dev/hidrawN, feature reports through the
// HIDIOCSFEATURE and HIDIOCGFEATURE ioctls. Both roots can be pointed at a
// fixture tree, and the calls the driver answers at a fake device.
//
// An opened node is held under an exclusive flock for as long as the handle
// lives, so that two programs (PelmoMice and pelmoctl, or the login restore)
// never interleave their requests and read each other's answers. The open
// waits up to `lockWait` for another holder to finish.
class HidrawBackend final : public HidBackend {
public:
    static constexpr std::chrono::milliseconds kDefaultLockWait{5000};

    explicit HidrawBackend(std::string sysfsRoot = "/sys/class/hidraw", std::string deviceRoot = "/dev",
                           std::shared_ptr<HidrawSystem> system = HidrawSystem::kernel(),
                           std::chrono::milliseconds lockWait = kDefaultLockWait);

    // Ordered by hidraw number; nodes whose identity cannot be read are left out.
    std::vector<HidInterfaceInfo> enumerate() override;
    // Opens the node, takes its lock and reads who it belongs to
    // (HIDIOCGRAWINFO); a node that does not answer that is not a hidraw node.
    std::unique_ptr<HidHandle> open(const std::string& path, HidOpenError& error) override;

private:
    std::string sysfsRoot_;
    std::string deviceRoot_;
    std::shared_ptr<HidrawSystem> system_;
    std::chrono::milliseconds lockWait_;
};

// The diagnostic line for a node that could not be opened, naming the node
// and what the user can do about it.
std::string describeHidrawOpenFailure(const std::string& path, int errorNumber);
// A node's open refused by the system with `errorNumber`: the number, that
// line, and what kind of failure it is.
HidOpenError hidrawOpenError(const std::string& path, int errorNumber);

// What a failed feature transfer means, as the start of a sentence that names
// the errno ("the mouse refused the report (EPIPE)").
std::string describeHidrawTransferFailure(int errorNumber);

// Who holds the flock on the file behind `fd`, as "PID 1234, pelmoctl";
// empty when /proc/locks does not say.
std::string flockHolder(int fd);

} // namespace pelmo::platform
