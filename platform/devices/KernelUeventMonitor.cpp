/*
 * Turns the kernel's raw uevent datagrams into device changes without a udev daemon. open binds a
 * netlink socket to the kernel's group and hands it to adopt, which also takes any other datagram
 * descriptor and a device folder. readChanges drains every waiting datagram, drops those not sent
 * by the kernel or cut short, and parses each into its header and KEY=VALUE fields. It then passes
 * the result to UdevDeviceMonitor::changeOf, so both monitors report changes the same way. Before
 * a matching hidraw arrival is reported, the reading thread blocks while the node is retried.
 */
#include "platform/devices/KernelUeventMonitor.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pelmo::platform {

namespace {

// How long an arriving node may refuse to open before it is reported anyway.
constexpr int kOpenTries = 20;
// Up to 20 tries with a 25 ms pause after each failure, so a node that never opens holds up
// reading for about half a second.
constexpr std::chrono::milliseconds kOpenPause{25};

// The kernel's uevents are at most 2,048 bytes; anything longer is not one.
constexpr std::size_t kMessageLimit = 8192;

} // namespace

std::unique_ptr<KernelUeventMonitor> KernelUeventMonitor::open(std::string* error, std::uint16_t waitForVendor,
                                                               std::uint16_t waitForProduct)
{
    // Created non-blocking and close-on-exec, so readChanges can drain it and a spawned program
    // does not inherit it.
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's own group; udev's is 2
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        if (error)
            *error = std::string("the kernel's device events cannot be received: ") + std::strerror(errno);
        // The message is built before close, so errno still names the socket or bind failure; a
        // failed bind still holds a descriptor that must be closed.
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    // Nodes named by DEVNAME are looked up under /dev.
    return adopt(fd, "/dev", waitForVendor, waitForProduct);
}

std::unique_ptr<KernelUeventMonitor> KernelUeventMonitor::adopt(int fd, std::string deviceFolder,
                                                                std::uint16_t waitForVendor,
                                                                std::uint16_t waitForProduct)
{
    // The loop polls the descriptor; reads must never block.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The constructor is private, so std::make_unique cannot reach it; from here the monitor owns
    // fd and its destructor closes it.
    return std::unique_ptr<KernelUeventMonitor>(
        new KernelUeventMonitor(fd, std::move(deviceFolder), waitForVendor, waitForProduct));
}

KernelUeventMonitor::KernelUeventMonitor(int fd, std::string deviceFolder, std::uint16_t vendor,
                                         std::uint16_t product)
    : fd_(fd)
    , deviceFolder_(std::move(deviceFolder))
    , waitForVendor_(vendor)
    , waitForProduct_(product)
{
}

KernelUeventMonitor::~KernelUeventMonitor() { ::close(fd_); }

std::optional<KernelUeventMonitor::Uevent> KernelUeventMonitor::parse(std::string_view message)
{
    // The header, "ACTION@DEVPATH", runs up to the first zero byte; a message with no zero byte is
    // rejected.
    const std::size_t headerEnd = message.find('\0');
    if (headerEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view header = message.substr(0, headerEnd);
    const std::size_t at = header.find('@');
    // Rejects a header with no '@', an empty action ('@' first) or an empty path ('@' last).
    if (at == std::string_view::npos || at == 0 || at + 1 >= header.size())
        return std::nullopt;
    Uevent uevent;
    std::string_view rest = message.substr(headerEnd + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        const std::string_view field = rest.substr(0, end);
        // The last field may lack its ending zero byte; it is still read, and the loop then stops.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = field.find('=');
        // Fields without '=' are skipped, a repeated key keeps its last value, and unknown keys
        // are dropped; hidId is never filled here, so hidIdsOf falls back to the devpath.
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = field.substr(0, equals);
        std::string value(field.substr(equals + 1));
        if (key == "ACTION")
            uevent.event.action = std::move(value);
        else if (key == "SUBSYSTEM")
            uevent.event.subsystem = std::move(value);
        else if (key == "DEVTYPE")
            uevent.event.devtype = std::move(value);
        else if (key == "DEVPATH")
            uevent.event.devpath = std::move(value);
        else if (key == "PRODUCT")
            uevent.event.product = std::move(value);
        else if (key == "DEVNAME")
            uevent.deviceName = std::move(value);
    }
    // The header repeats the action and the path; a message whose fields
    // say otherwise is not the kernel's.
    if (uevent.event.action != header.substr(0, at) || uevent.event.devpath != header.substr(at + 1))
        return std::nullopt;
    // A node outside the device folder is never opened.
    if (uevent.deviceName.starts_with('/') || uevent.deviceName.find("..") != std::string::npos)
        uevent.deviceName.clear();
    return uevent;
}

void KernelUeventMonitor::waitUntilOpenable(const Uevent& uevent) const
{
    const UdevDeviceMonitor::Event& event = uevent.event;
    // Only hidraw arrivals that carry a node name are waited for; removals and other subsystems
    // return at once.
    if (event.subsystem != "hidraw" || event.action != "add" || uevent.deviceName.empty())
        return;
    const auto ids = UdevDeviceMonitor::hidIdsOf(event);
    if (!ids || ids->vendor != waitForVendor_ || ids->product != waitForProduct_)
        return;
    const std::string node = deviceFolder_ + "/" + uevent.deviceName;
    // A failure on permission or on a node that does not exist yet sleeps and retries, and any
    // other error gives up at once; success and running out of tries both return, and the caller
    // reports the change either way.
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        if (errno != EACCES && errno != EPERM && errno != ENOENT)
            return;
        std::this_thread::sleep_for(kOpenPause);
    }
}

std::vector<DeviceChange> KernelUeventMonitor::readChanges()
{
    std::vector<DeviceChange> changes;
    // A datagram longer than the buffer comes back flagged MSG_TRUNC and is skipped, not parsed in
    // part.
    std::array<char, kMessageLimit> buffer;
    for (;;) {
        sockaddr_nl sender{};
        iovec part{buffer.data(), buffer.size()};
        msghdr header{};
        header.msg_name = &sender;
        header.msg_namelen = sizeof sender;
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        const ssize_t got = ::recvmsg(fd_, &header, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // On the non-blocking descriptor an empty queue shows as an error such as EAGAIN, which
        // ends the batch; an empty datagram ends it too.
        if (got <= 0)
            break;
        // Only the kernel (port 0) speaks on its netlink group; a socket of
        // another family has no sender to check.
        const bool fromNetlink = header.msg_namelen >= sizeof(sockaddr_nl) && sender.nl_family == AF_NETLINK;
        if ((fromNetlink && sender.nl_pid != 0) || (header.msg_flags & MSG_TRUNC))
            continue;
        const auto uevent = parse(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        if (!uevent)
            continue;
        waitUntilOpenable(*uevent);
        // Every parsed event reaches changeOf, which keeps only adds and removes of hidraw nodes
        // and whole USB devices.
        if (auto made = UdevDeviceMonitor::changeOf(uevent->event))
            changes.push_back(std::move(*made));
    }
    return changes;
}

} // namespace pelmo::platform
