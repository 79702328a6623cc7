/*
 * Tests three device monitors that turn device events into DeviceChange values, each carrying a
 * DBT_ event code and an interface path. EmulatedDeviceMonitor reacts to writes of the emulated
 * mouse's state file. UdevDeviceMonitor::changeOf converts udev events. KernelUeventMonitor parses
 * raw kernel uevents. The kernel monitor is fed recorded messages through a socket pair, and its
 * device folder is a temporary folder where a test can create node files. Each test waits on fd()
 * with poll before calling readChanges, and then checks that nothing is left waiting.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/devices/EmulatedDeviceMonitor.h"
#include "platform/devices/KernelUeventMonitor.h"
#include "platform/devices/UdevDeviceMonitor.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::platform;

namespace {

// True only when poll reports the one descriptor readable before the timeout. A timeout, an error
// (-1) or a zero-millisecond check with nothing pending all give false.
bool readableWithin(int fd, int milliseconds)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) == 1;
}

// Plugged maps to an unplugged count of 0 and unplugged to 1. The ASSERT inside this void helper
// ends only the helper, so the calling test goes on after a failed write.
void setPlugged(const std::string& stateFile, bool plugged)
{
    std::string error;
    ASSERT_TRUE(EmulatedHidBackend::updateState(
        stateFile, [&](emulator::MouseState& mouse) { mouse.faults.unplugged = plugged ? 0 : 1; }, &error))
        << error;
}

// Builds one change per path from interfacePaths(), all with the same event and in that order,
// which is what a plug or unplug of the emulated mouse is expected to produce.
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
    // The test below shows that open fails when the state file's folder does not exist.
    auto monitor = EmulatedDeviceMonitor::open(state, &error);
    ASSERT_TRUE(monitor) << error;

    setPlugged(state, false);
    ASSERT_TRUE(readableWithin(monitor->fd(), 100));
    EXPECT_EQ(monitor->readChanges(), both(DBT_DEVICEREMOVECOMPLETE));

    // A write that leaves the mouse unplugged (a fault counter moving, say)
    // is no change.
    setPlugged(state, false);
    // The write still wakes the descriptor, but readChanges compares the plugged state with the
    // last one it saw and finds no difference.
    ASSERT_TRUE(readableWithin(monitor->fd(), 100));
    EXPECT_TRUE(monitor->readChanges().empty());

    setPlugged(state, true);
    ASSERT_TRUE(readableWithin(monitor->fd(), 100));
    EXPECT_EQ(monitor->readChanges(), both(DBT_DEVICEARRIVAL));
    // A zero timeout checks that the arrival left nothing more to read.
    EXPECT_FALSE(readableWithin(monitor->fd(), 0));
}

TEST(EmulatedDeviceMonitor, AFolderThatCannotBeWatchedIsRefusedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(EmulatedDeviceMonitor::open("/nonexistent-pelmo-folder/mouse.state", &error));
    // The error must name the missing folder so the cause can be seen.
    EXPECT_NE(error.find("/nonexistent-pelmo-folder"), std::string::npos) << error;
}

TEST(UdevDeviceMonitor, EventsOfHidrawNodesAndUsbDevicesBecomeInterfacePaths)
{
    using Event = UdevDeviceMonitor::Event;
    const std::string hidraw = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:251F:1002.0004/hidraw/hidraw3";
    // The expected path is built from the vendor and product ids plus the HID device name and the
    // hidraw node name joined by '&', as found in the devpath on the line above.
    const std::string mouseNode = hidInterfacePath(0x251F, 0x1002, "0003:251F:1002.0004&hidraw3");
    struct Case {
        Event event;
        std::optional<DeviceChange> change;
    };
    // Only an add or remove of a hidraw node that has an id, or of a whole usb_device with a
    // product field, becomes a change. A change or bind action, a usb_interface, a virtual hidraw
    // node without an id and a product field that is not numbers all give nullopt.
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
    std::string error;
    std::unique_ptr<DeviceMonitor> monitor;
    // Listens through udev when it runs and otherwise on the kernel's uevents. The test is skipped
    // when neither can be opened on this machine.
    if (UdevDeviceMonitor::udevRunning())
        monitor = UdevDeviceMonitor::open(&error);
    else
        monitor = KernelUeventMonitor::open(&error);
    if (!monitor)
        GTEST_SKIP() << "this machine gives no device events (" << error << ")";
    // Whatever is already queued belongs to other devices, but each change still needs a non-empty
    // interface path.
    EXPECT_GE(monitor->fd(), 0);
    // Nothing waits, or only events of other devices: reading never blocks.
    for (const DeviceChange& change : monitor->readChanges())
        EXPECT_FALSE(change.broadcast.name.empty());
}

namespace {

// The uevents the kernel sent when the mouse was plugged in and out, as
// recorded from its netlink group: "ACTION@DEVPATH", then the fields.
const std::string kUsbPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
// The same hidraw node as in the udev test above, under the recorded USB device path.
const std::string kConfigNode = kUsbPath + "/1-2:1.1/0003:251F:1002.0004/hidraw/hidraw3";

// Builds the wire form: "ACTION@DEVPATH" and each field, each ending in a NUL. For example,
// uevent("add", "/d", {"A=b"}) gives "add@/d\0A=b\0".
std::string uevent(const std::string& action, const std::string& devpath, const std::vector<std::string>& fields)
{
    std::string message = action + "@" + devpath;
    message.push_back('\0');
    for (const std::string& field : fields) {
        message += field;
        message.push_back('\0');
    }
    return message;
}

// The fields a hidraw uevent carries. DEVNAME is the node name the kernel monitor looks up in its
// device folder.
std::string hidrawUevent(const std::string& action, const std::string& devpath, const std::string& name)
{
    return uevent(action, devpath,
                  {"ACTION=" + action, "DEVPATH=" + devpath, "SUBSYSTEM=hidraw", "MAJOR=241", "MINOR=3",
                   "DEVNAME=" + name, "SEQNUM=4711"});
}

// A kernel monitor fed through one end of a socket pair.
struct FedMonitor {
    // The sending end. It stays -1 when socketpair fails, and then monitor stays null, the
    // destructor closes nothing and tests stop at ASSERT_TRUE(fed.monitor).
    int feed = -1;
    std::unique_ptr<KernelUeventMonitor> monitor;

    explicit FedMonitor(const std::string& deviceFolder)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        feed = ends[0];
        // The other end is handed to the monitor with the folder it takes device nodes from.
        monitor = KernelUeventMonitor::adopt(ends[1], deviceFolder);
    }
    ~FedMonitor()
    {
        if (feed >= 0)
            ::close(feed);
    }
    void send(const std::string& message) const
    {
        // A datagram must go out whole, or the monitor would be parsing a truncated message.
        ASSERT_EQ(::send(feed, message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
    }
};

} // namespace

TEST(KernelUeventMonitor, RecordedUeventsOfThePlugAndUnplugBecomeTheSameChangesAsUdevs)
{
    test::TemporaryFolder folder;
    FedMonitor fed(folder.path());
    ASSERT_TRUE(fed.monitor);
    // The node is there and opens, so the arrival is reported at once.
    const std::string node = folder.file("hidraw3");
    ::close(::open(node.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));

    // The explicit length of 12 keeps the embedded NUL and the bytes after it, which constructing
    // from a plain C string would cut off at the NUL.
    std::string libudevMessage("libudev\0\xfe\xed\xca\xfe", 12);
    libudevMessage += "ACTION=add";
    libudevMessage.push_back('\0');
    // The sequence is: a whole USB device arriving, its interface, its hidraw node, messages that
    // must be dropped, then the node and the device leaving. The usb_interface add, the libudev
    // message, the change, the header whose fields disagree and the text with no '@' produce no
    // change in the expected list.
    const std::vector<std::string> messages = {
        uevent("add", kUsbPath,
               {"ACTION=add", "DEVPATH=" + kUsbPath, "SUBSYSTEM=usb", "DEVNAME=bus/usb/001/006",
                "DEVTYPE=usb_device", "PRODUCT=251f/1002/100", "TYPE=0/0/0", "SEQNUM=4700"}),
        uevent("add", kUsbPath + "/1-2:1.1",
               {"ACTION=add", "DEVPATH=" + kUsbPath + "/1-2:1.1", "SUBSYSTEM=usb", "DEVTYPE=usb_interface",
                "PRODUCT=251f/1002/100", "SEQNUM=4701"}),
        hidrawUevent("add", kConfigNode, "hidraw3"),
        // udev's own messages, a foreign HID device, a change and a header
        // that does not match its fields are nothing to report.
        libudevMessage,
        hidrawUevent("add", "/devices/virtual/0003:046D:C52B.0009/hidraw/hidraw7", "hidraw7"),
        hidrawUevent("change", kConfigNode, "hidraw3"),
        uevent("add", kConfigNode, {"ACTION=remove", "DEVPATH=" + kConfigNode, "SUBSYSTEM=hidraw"}),
        "not a uevent",
        hidrawUevent("remove", kConfigNode, "hidraw3"),
        uevent("remove", kUsbPath,
               {"ACTION=remove", "DEVPATH=" + kUsbPath, "SUBSYSTEM=usb", "DEVTYPE=usb_device",
                "PRODUCT=251f/1002/100", "SEQNUM=4720"}),
    };
    for (const std::string& message : messages)
        fed.send(message);
    // Every datagram is queued before the first read, so a single readChanges has to drain them
    // all in arrival order.
    ASSERT_TRUE(readableWithin(fed.monitor->fd(), 100));

    const std::string mouseNode = hidInterfacePath(0x251F, 0x1002, "0003:251F:1002.0004&hidraw3");
    const std::string usbDevice = usbDeviceInterfacePath(0x251F, 0x1002, "1-2");
    const std::vector<DeviceChange> expected = {
        {DBT_DEVICEARRIVAL, {DBT_DEVTYP_DEVICEINTERFACE, usbDevice}},
        {DBT_DEVICEARRIVAL, {DBT_DEVTYP_DEVICEINTERFACE, mouseNode}},
        {DBT_DEVICEARRIVAL, {DBT_DEVTYP_DEVICEINTERFACE, hidInterfacePath(0x046D, 0xC52B, "0003:046D:C52B.0009&hidraw7")}},
        {DBT_DEVICEREMOVECOMPLETE, {DBT_DEVTYP_DEVICEINTERFACE, mouseNode}},
        {DBT_DEVICEREMOVECOMPLETE, {DBT_DEVTYP_DEVICEINTERFACE, usbDevice}},
    };
    // The remove of hidraw3 maps to the same path as its add, although nothing can be asked about
    // a node that is gone.
    EXPECT_EQ(fed.monitor->readChanges(), expected);
    EXPECT_FALSE(readableWithin(fed.monitor->fd(), 0));
    // With an empty socket, readChanges must return at once with no changes.
    EXPECT_TRUE(fed.monitor->readChanges().empty()) << "reading with nothing waiting never blocks";
}

TEST(KernelUeventMonitor, AnArrivingNodeOfTheMouseThatNeverOpensIsReportedAfterABoundedWait)
{
    test::TemporaryFolder folder;
    FedMonitor fed(folder.path());
    ASSERT_TRUE(fed.monitor);
    // The folder has no hidraw3, so the arrival cannot be confirmed by opening the node.
    fed.send(hidrawUevent("add", kConfigNode, "hidraw3")); // no such node in the folder
    const auto start = std::chrono::steady_clock::now();
    const std::vector<DeviceChange> changes = fed.monitor->readChanges();
    // The monitor waits for the node, but only for a bounded time. The test accepts 200 ms up to 2
    // s before the arrival is reported anyway.
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].event, DBT_DEVICEARRIVAL);
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(KernelUeventMonitor, ParsesTheFieldsAndKeepsTheNodeInsideTheDeviceFolder)
{
    struct Case {
        std::string message;
        bool parsed;
        std::string deviceName;
    };
    // A DEVNAME with ".." or an absolute path still parses, but leaves deviceName empty, so no
    // name can lead outside the device folder. A DEVPATH field that differs from the header, an
    // empty "@" header, and a header with no terminating NUL do not parse at all.
    const std::vector<Case> cases = {
        {hidrawUevent("add", kConfigNode, "hidraw3"), true, "hidraw3"},
        {hidrawUevent("add", kConfigNode, "../etc/passwd"), true, ""},
        {hidrawUevent("add", kConfigNode, "/etc/passwd"), true, ""},
        {uevent("add", kConfigNode, {"ACTION=add", "DEVPATH=/elsewhere", "SUBSYSTEM=hidraw"}), false, ""},
        {uevent("@", "", {}), false, ""},
        {std::string("add@/devices/x"), false, ""}, // no fields: not even the header's end
    };
    for (const Case& each : cases) {
        const auto parsed = KernelUeventMonitor::parse(each.message);
        // A parse result that differs from the expectation stops this test, since the name check
        // would be meaningless.
        ASSERT_EQ(parsed.has_value(), each.parsed) << each.message;
        if (parsed) {
            EXPECT_EQ(parsed->deviceName, each.deviceName) << each.message;
        }
    }
}
