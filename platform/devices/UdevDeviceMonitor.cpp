/*
 * Reads libudev's monitor for hidraw and whole-USB-device events and turns each into a
 * DeviceChange whose path is built from the device's vendor and product. open creates the libudev
 * context and monitor, filters them to those two kinds and makes the descriptor non-blocking.
 * readChanges then drains that descriptor, copying each device's fields into an Event. changeOf
 * and hidIdsOf need only an Event, so the kernel uevent monitor shares them. The vendor and
 * product come from HID_ID, from the HID folder's name in the devpath, or from a USB device's
 * PRODUCT.
 */
#include "platform/devices/UdevDeviceMonitor.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <string_view>
#include <unistd.h>

namespace pelmo::platform {

namespace {

// libudev's getters give null for an absent value, and that becomes an empty string.
std::string text(const char* value) { return value ? value : ""; }

// Parses a whole string of hex digits: empty input, more than 8 digits, any other character or a
// value above 0xFFFF gives none. For example "00001002" gives 0x1002, while "1002x" and "10000"
// give none.
[[nodiscard]] std::optional<std::uint16_t> hexNumber(std::string_view digits)
{
    unsigned value = 0;
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

using HidIds = UdevDeviceMonitor::HidIds;

// "0003:0000251F:00001002".
[[nodiscard]] std::optional<HidIds> idsOfHidId(std::string_view hidId)
{
    const std::size_t first = hidId.find(':');
    // If the first colon is missing, second stays npos, so one test rejects both cases.
    const std::size_t second = first == std::string_view::npos ? first : hidId.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    // The vendor lies between the two colons and the product after the second, so
    // "0003:0000251F:00001002" splits into "0000251F" and "00001002"; a third colon leaves the
    // product unparsable.
    auto vendor = hexNumber(hidId.substr(first + 1, second - first - 1));
    auto product = hexNumber(hidId.substr(second + 1));
    if (!vendor || !product)
        return std::nullopt;
    return HidIds{*vendor, *product};
}

// The HID device's own folder in a devpath, "0003:251F:1002.0004": its name
// carries the bus, vendor and product, and stays readable in a removal,
// when the device's properties are gone.
std::string_view hidDeviceName(std::string_view devpath)
{
    std::string_view found;
    std::size_t start = 0;
    // Walks each '/'-separated part; a part of at least 16 characters with ':' at 4 and 9 and '.'
    // at 14, such as "0003:251F:1002.0004", matches. A later match replaces an earlier one, so the
    // deepest such folder wins, and no match gives an empty view.
    while (start < devpath.size()) {
        std::size_t end = devpath.find('/', start);
        if (end == std::string_view::npos)
            end = devpath.size();
        const std::string_view part = devpath.substr(start, end - start);
        if (part.size() >= 16 && part[4] == ':' && part[9] == ':' && part[14] == '.')
            found = part;
        start = end + 1;
    }
    return found;
}

std::string_view lastPart(std::string_view devpath)
{
    const std::size_t slash = devpath.rfind('/');
    return slash == std::string_view::npos ? devpath : devpath.substr(slash + 1);
}

DeviceChange change(std::string_view action, std::string path)
{
    // Anything but "add" is reported as a removal; changeOf lets only "add" and "remove" through.
    return DeviceChange{action == "add" ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                        DeviceBroadcast{DBT_DEVTYP_DEVICEINTERFACE, std::move(path)}};
}

} // namespace

// Only checks that the control file exists.
bool UdevDeviceMonitor::udevRunning() { return ::access("/run/udev/control", F_OK) == 0; }

std::unique_ptr<UdevDeviceMonitor> UdevDeviceMonitor::open(std::string* error)
{
    auto refuse = [&](const std::string& what) -> std::unique_ptr<UdevDeviceMonitor> {
        if (error)
            *error = what + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return nullptr;
    };
    // Cleared so that refuse appends a system error only when a failed call has set errno.
    errno = 0;
    udev* context = ::udev_new();
    if (!context)
        return refuse("libudev cannot be used");
    udev_monitor* monitor = ::udev_monitor_new_from_netlink(context, "udev");
    if (!monitor) {
        ::udev_unref(context);
        return refuse("the system's device events cannot be received");
    }
    // Only hidraw nodes of any devtype and USB devices of devtype usb_device pass the filter.
    if (::udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || ::udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0) {
        ::udev_monitor_unref(monitor);
        ::udev_unref(context);
        return refuse("the device events cannot be filtered");
    }
    if (const int failed = ::udev_monitor_enable_receiving(monitor); failed < 0) {
        // This call returns a negative error number instead of setting errno, so the number is
        // copied there for refuse.
        errno = -failed;
        ::udev_monitor_unref(monitor);
        ::udev_unref(context);
        return refuse("the system's device events cannot be received");
    }
    // The loop polls the descriptor; reads must never block.
    const int fd = ::udev_monitor_get_fd(monitor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<UdevDeviceMonitor>(new UdevDeviceMonitor(context, monitor));
}

UdevDeviceMonitor::UdevDeviceMonitor(udev* context, udev_monitor* monitor)
    : udev_(context)
    , monitor_(monitor)
{
}

UdevDeviceMonitor::~UdevDeviceMonitor()
{
    ::udev_monitor_unref(monitor_);
    ::udev_unref(udev_);
}

int UdevDeviceMonitor::fd() const { return ::udev_monitor_get_fd(monitor_); }

std::optional<DeviceChange> UdevDeviceMonitor::changeOf(const Event& event)
{
    if (event.action != "add" && event.action != "remove")
        return std::nullopt;
    if (event.subsystem == "hidraw") {
        // The HID folder and the node's name, both taken from the devpath, are joined with '&',
        // for example "0003:251F:1002.0004&hidraw3", so an arrival and its removal give the same
        // path.
        const std::string_view device = hidDeviceName(event.devpath);
        const std::optional<HidIds> ids = hidIdsOf(event);
        if (!ids)
            return std::nullopt;
        return change(event.action, hidInterfacePath(ids->vendor, ids->product,
                                                     std::string(device) + "&" + std::string(lastPart(event.devpath))));
    }
    if (event.subsystem == "usb" && event.devtype == "usb_device") {
        // "251f/1002/100": vendor, product and release, in hex without padding.
        const std::string_view product = event.product;
        // With "251f/1002/100" first is 4 and second is 9, so the vendor is "251f" and the product
        // "1002"; the release is ignored, and fewer than two slashes gives none.
        const std::size_t first = product.find('/');
        const std::size_t second = first == std::string_view::npos ? first : product.find('/', first + 1);
        if (second == std::string_view::npos)
            return std::nullopt;
        auto vendorId = hexNumber(product.substr(0, first));
        auto productId = hexNumber(product.substr(first + 1, second - first - 1));
        if (!vendorId || !productId)
            return std::nullopt;
        // The last part of the devpath tells apart several USB devices with the same vendor and
        // product.
        return change(event.action, usbDeviceInterfacePath(*vendorId, *productId,
                                                           std::string(lastPart(event.devpath))));
    }
    return std::nullopt;
}

std::optional<HidIds> UdevDeviceMonitor::hidIdsOf(const Event& event)
{
    // HID_ID is read only for hidraw arrivals, so removals and kernel-monitor events use the
    // devpath folder.
    if (auto ids = idsOfHidId(event.hidId))
        return ids;
    const std::string_view device = hidDeviceName(event.devpath);
    if (device.empty())
        return std::nullopt;
    // The digits at 5 to 8 and 10 to 13 of the folder name: "0003:251F:1002.0004" gives 251F and
    // 1002.
    auto vendor = hexNumber(device.substr(5, 4));
    auto product = hexNumber(device.substr(10, 4));
    if (!vendor || !product)
        return std::nullopt;
    return HidIds{*vendor, *product};
}

std::vector<DeviceChange> UdevDeviceMonitor::readChanges()
{
    std::vector<DeviceChange> changes;
    // Each device is released after its fields are copied; the loop ends when libudev returns no
    // device.
    while (udev_device* device = ::udev_monitor_receive_device(monitor_)) {
        Event event;
        event.action = text(::udev_device_get_action(device));
        event.subsystem = text(::udev_device_get_subsystem(device));
        event.devtype = text(::udev_device_get_devtype(device));
        event.devpath = text(::udev_device_get_devpath(device));
        event.product = text(::udev_device_get_property_value(device, "PRODUCT"));
        if (event.subsystem == "hidraw" && event.action == "add")
            if (udev_device* hid = ::udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr))
                event.hidId = text(::udev_device_get_property_value(hid, "HID_ID"));
        if (auto made = changeOf(event))
            changes.push_back(std::move(*made));
        ::udev_device_unref(device);
    }
    return changes;
}

} // namespace pelmo::platform
