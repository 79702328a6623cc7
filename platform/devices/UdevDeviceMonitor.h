#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/DeviceMonitor.h"

struct udev;
struct udev_monitor;

namespace pelmo::platform {

// Arrivals and removals of hidraw nodes and USB devices from libudev's
// monitor. Udev's own events come after its rules have set the node's owner
// and mode, so an arrival can be opened at once; where no udev daemon runs (a
// container) the kernel's events stand in (KernelUeventMonitor), read the
// same way through `changeOf`.
class UdevDeviceMonitor final : public DeviceMonitor {
public:
    // Whether a udev daemon runs on this system.
    [[nodiscard]] static bool udevRunning();
    // Null with `error` set when the system refuses the netlink socket.
    static std::unique_ptr<UdevDeviceMonitor> open(std::string* error);
    ~UdevDeviceMonitor() override;
    UdevDeviceMonitor(const UdevDeviceMonitor&) = delete;
    UdevDeviceMonitor& operator=(const UdevDeviceMonitor&) = delete;

    int fd() const override;
    std::vector<DeviceChange> readChanges() override;

    // The fields of one event that name the device.
    struct Event {
        std::string action;    // "add", "remove", ...
        std::string subsystem; // "hidraw" or "usb"
        std::string devtype;   // "usb_device" for a whole USB device
        std::string devpath;   // /devices/.../0003:251F:1002.0004/hidraw/hidraw3
        std::string hidId;     // the HID parent's HID_ID, "0003:0000251F:00001002", when known
        std::string product;   // a USB device's PRODUCT, "251f/1002/100"
    };
    // The change an event makes: arrivals and removals of hidraw nodes and
    // of whole USB devices; nothing for anything else.
    [[nodiscard]] static std::optional<DeviceChange> changeOf(const Event& event);

    // The vendor and product of a hidraw event's HID device: from its
    // HID_ID, or else from the HID device's folder in the devpath, which a
    // removal still carries.
    struct HidIds {
        std::uint16_t vendor = 0;
        std::uint16_t product = 0;
    };
    [[nodiscard]] static std::optional<HidIds> hidIdsOf(const Event& event);

private:
    UdevDeviceMonitor(udev* context, udev_monitor* monitor);

    udev* udev_;
    udev_monitor* monitor_;
};

} // namespace pelmo::platform
