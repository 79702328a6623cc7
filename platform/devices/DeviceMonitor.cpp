/*
 * Builds the interface paths that device broadcasts carry, and picks the device monitor that
 * PELMO_DEVICE asks for.
 */
#include "platform/devices/DeviceMonitor.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/devices/EmulatedDeviceMonitor.h"
#include "platform/devices/KernelUeventMonitor.h"
#include "platform/devices/UdevDeviceMonitor.h"

namespace pelmo::platform {

namespace {

std::string interfacePath(const char* enumerator, std::uint16_t vendor, std::uint16_t product,
                          const std::string& instance, const char* interfaceClass)
{
    char ids[32];
    // %04X gives four upper-case hex digits, so vendor 0x251F and product 0x1002 become
    // "VID_251F&PID_1002", 17 characters that fit in 32.
    std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", vendor, product);
    return std::string("\\\\?\\") + enumerator + "#" + ids + "#" + instance + "#" + interfaceClass;
}

} // namespace

std::string hidInterfacePath(std::uint16_t vendor, std::uint16_t product, const std::string& instance)
{
    return interfacePath("HID", vendor, product, instance, kHidInterfaceClass);
}

std::string usbDeviceInterfacePath(std::uint16_t vendor, std::uint16_t product, const std::string& instance)
{
    return interfacePath("USB", vendor, product, instance, kUsbDeviceInterfaceClass);
}

std::unique_ptr<DeviceMonitor> DeviceMonitor::forEnvironment(std::string* error)
{
    if (error)
        error->clear();
    const char* device = std::getenv("PELMO_DEVICE");
    const std::string_view selection = device ? device : "";
    // Returns null with the error left cleared, which tells the caller there is nothing to
    // monitor.
    if (selection == "emulated")
        return nullptr;
    // substr(9) drops the nine characters of "emulated:", leaving the state file path.
    if (selection.starts_with("emulated:"))
        return EmulatedDeviceMonitor::open(std::string(selection.substr(9)), error);
    // Udev's events are used when udev runs; otherwise the kernel's are read directly.
    if (UdevDeviceMonitor::udevRunning())
        return UdevDeviceMonitor::open(error);
    return KernelUeventMonitor::open(error);
}

} // namespace pelmo::platform
