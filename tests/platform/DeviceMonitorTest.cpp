#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <poll.h>

#include "platform/devices/EmulatedDeviceMonitor.h"
#include "platform/devices/UdevDeviceMonitor.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::platform;

namespace {

bool readableWithin(int fd, int milliseconds)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) == 1;
}

void setPlugged(const std::string& stateFile, bool plugged)
{
    std::string error;
    ASSERT_TRUE(EmulatedHidBackend::updateState(
        stateFile, [&](emulator::MouseState& mouse) { mouse.faults.unplugged = plugged ? 0 : 1; }, &error))
        << error;
}

std::vector<DeviceChange> both(std::uint32_t event)
{
    std::vector<DeviceChange> changes;
    for (const std::string& path : EmulatedDeviceMonitor::interfacePaths())
        changes.push_back({event, {DBT_DEVTYP_DEVICEINTERFACE, path}});
    return changes;
}

} // namespace

TEST(EmulatedDeviceMonitor, AnotherWriterUnpluggingOrPluggingIsSeenAtOnceAsBothInterfaces)
{
    test::TemporaryFolder folder;
    const std::string state = folder.file("mouse.state");
    std::string error;
    auto monitor = EmulatedDeviceMonitor::open(state, &error);
    ASSERT_TRUE(monitor) << error;

    setPlugged(state, false);
    ASSERT_TRUE(readableWithin(monitor->fd(), 100));
    EXPECT_EQ(monitor->readChanges(), both(DBT_DEVICEREMOVECOMPLETE));

    // A write that leaves the mouse unplugged (a fault counter moving, say)
    // is no change.
    setPlugged(state, false);
    ASSERT_TRUE(readableWithin(monitor->fd(), 100));
    EXPECT_TRUE(monitor->readChanges().empty());

    setPlugged(state, true);
    ASSERT_TRUE(readableWithin(monitor->fd(), 100));
    EXPECT_EQ(monitor->readChanges(), both(DBT_DEVICEARRIVAL));
    EXPECT_FALSE(readableWithin(monitor->fd(), 0));
}

TEST(EmulatedDeviceMonitor, AFolderThatCannotBeWatchedIsRefusedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(EmulatedDeviceMonitor::open("/nonexistent-pelmo-folder/mouse.state", &error));
    EXPECT_NE(error.find("/nonexistent-pelmo-folder"), std::string::npos) << error;
}

TEST(UdevDeviceMonitor, EventsOfHidrawNodesAndUsbDevicesBecomeInterfacePaths)
{
    using Event = UdevDeviceMonitor::Event;
    const std::string hidraw = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:251F:1002.0004/hidraw/hidraw3";
    const std::string mouseNode = hidInterfacePath(0x251F, 0x1002, "0003:251F:1002.0004&hidraw3");
    struct Case {
        Event event;
        std::optional<DeviceChange> change;
    };
    const std::vector<Case> cases = {
        {{"add", "hidraw", "", hidraw, "0003:0000251F:00001002", ""},
         DeviceChange{DBT_DEVICEARRIVAL, {DBT_DEVTYP_DEVICEINTERFACE, mouseNode}}},
        // A removal has no parent left to ask; the node's path still names it.
        {{"remove", "hidraw", "", hidraw, "", ""},
         DeviceChange{DBT_DEVICEREMOVECOMPLETE, {DBT_DEVTYP_DEVICEINTERFACE, mouseNode}}},
        {{"add", "usb", "usb_device", "/devices/pci0000:00/0000:00:14.0/usb1/1-2", "", "251f/1002/100"},
         DeviceChange{DBT_DEVICEARRIVAL, {DBT_DEVTYP_DEVICEINTERFACE, usbDeviceInterfacePath(0x251F, 0x1002, "1-2")}}},
        {{"change", "hidraw", "", hidraw, "0003:0000251F:00001002", ""}, std::nullopt},
        {{"bind", "usb", "usb_device", "/devices/pci0000:00/0000:00:14.0/usb1/1-2", "", "251f/1002/100"}, std::nullopt},
        {{"add", "usb", "usb_interface", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1", "", "251f/1002/100"},
         std::nullopt},
        {{"add", "hidraw", "", "/devices/virtual/misc/hidraw9", "", ""}, std::nullopt},
        {{"add", "usb", "usb_device", "/devices/usb1/1-3", "", "not/a/number"}, std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(UdevDeviceMonitor::changeOf(each.event), each.change) << each.event.action << " " << each.event.devpath;
}

TEST(UdevDeviceMonitor, ListensOnTheSystemsNetlinkSocketWhereTheMachineAllowsIt)
{
    const auto source = UdevDeviceMonitor::udevRunning() ? UdevDeviceMonitor::Source::Udev
                                                         : UdevDeviceMonitor::Source::Kernel;
    std::string error;
    auto monitor = UdevDeviceMonitor::open(source, &error);
    if (!monitor)
        GTEST_SKIP() << "this machine gives no device events (" << error << ")";
    EXPECT_GE(monitor->fd(), 0);
    // Nothing waits, or only events of other devices: reading never blocks.
    for (const DeviceChange& change : monitor->readChanges())
        EXPECT_FALSE(change.broadcast.name.empty());
}
