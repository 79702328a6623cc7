#pragma once

#include <cstdint>
#include <string>

namespace pelmo::platform {

// The device events the window layer reports as WM_DEVICECHANGE: wParam is
// the event, lParam points to a DeviceBroadcast that lives for the duration
// of the (sent, never posted) message.
constexpr std::uint32_t DBT_DEVICEARRIVAL = 0x8000;
constexpr std::uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;

// What a broadcast describes: a device interface, named by its path, or an
// open handle.
constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;
constexpr std::uint32_t DBT_DEVTYP_HANDLE = 6;

struct DeviceBroadcast {
    std::uint32_t deviceType = DBT_DEVTYP_DEVICEINTERFACE;
    // The interface path, "\\?\HID#VID_251F&PID_1002#INSTANCE#{CLASS}".
    std::string name;
};

// One arrival or removal.
struct DeviceChange {
    std::uint32_t event = DBT_DEVICEARRIVAL; // or DBT_DEVICEREMOVECOMPLETE
    DeviceBroadcast broadcast;

    friend bool operator==(const DeviceChange& a, const DeviceChange& b)
    {
        return a.event == b.event && a.broadcast.deviceType == b.broadcast.deviceType
               && a.broadcast.name == b.broadcast.name;
    }
};

// The interface classes the paths name.
inline constexpr const char* kHidInterfaceClass = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
inline constexpr const char* kUsbDeviceInterfaceClass = "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// "\\?\HID#VID_vvvv&PID_pppp#instance#{HID class}", the form every listener
// of device broadcasts parses; `instance` tells interfaces of one device apart.
std::string hidInterfacePath(std::uint16_t vendor, std::uint16_t product, const std::string& instance);
// The same for a whole USB device, with the USB device class.
std::string usbDeviceInterfacePath(std::uint16_t vendor, std::uint16_t product, const std::string& instance);

} // namespace pelmo::platform
