#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/DeviceMonitor.h"
#include "platform/devices/UdevDeviceMonitor.h"

namespace pelmo::platform {

// Arrivals and removals straight from the kernel's uevents, where no udev
// daemon runs (a container): the messages of the kernel's netlink group are
// read and parsed here, so any datagram socket can stand in for the netlink
// one. The kernel announces a node before anyone may have set who can open
// it, so an arriving node of the device being waited for is given a short
// while to become openable.
class KernelUeventMonitor final : public DeviceMonitor {
public:
    // The kernel's netlink group; null with `error` set when the system refuses it.
    static std::unique_ptr<KernelUeventMonitor> open(std::string* error, std::uint16_t waitForVendor = 0x251F,
                                                     std::uint16_t waitForProduct = 0x1002);
    // Reads uevents from `fd`, which it then owns and makes non-blocking; the
    // nodes DEVNAME names are in `deviceFolder`.
    static std::unique_ptr<KernelUeventMonitor> adopt(int fd, std::string deviceFolder,
                                                      std::uint16_t waitForVendor = 0x251F,
                                                      std::uint16_t waitForProduct = 0x1002);
    ~KernelUeventMonitor() override;
    KernelUeventMonitor(const KernelUeventMonitor&) = delete;
    KernelUeventMonitor& operator=(const KernelUeventMonitor&) = delete;

    int fd() const override { return fd_; }
    std::vector<DeviceChange> readChanges() override;

    // One kernel uevent: "ACTION@DEVPATH", then KEY=VALUE fields, each ended
    // by a zero byte. None for anything else, libudev's own messages included.
    struct Uevent {
        UdevDeviceMonitor::Event event;
        std::string deviceName; // DEVNAME, "hidraw3", relative to the device folder
    };
    [[nodiscard]] static std::optional<Uevent> parse(std::string_view message);

private:
    KernelUeventMonitor(int fd, std::string deviceFolder, std::uint16_t vendor, std::uint16_t product);
    void waitUntilOpenable(const Uevent& uevent) const;

    int fd_;
    std::string deviceFolder_;
    std::uint16_t waitForVendor_;
    std::uint16_t waitForProduct_;
};

} // namespace pelmo::platform
