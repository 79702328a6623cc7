/*
 * Builds a fake hidraw tree on disk and answers the code under test's hidraw calls from an
 * emulated mouse. The constructor writes a sysfs uevent and report descriptor for each node, plus
 * an empty regular file for each device node. open() really opens that file and records which node
 * the descriptor belongs to. ioctl() handles calls on recorded descriptors, logs each feature
 * transfer and passes it to the emulated firmware. The fault settings that tests arm share one
 * mutex with those calls, and ioctl applies them in a fixed order: unplug countdown, queued
 * errors, a stall on non-configuration nodes, then the short length.
 */
#include "FakeHidrawKernel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pelmo::test {

namespace fs = std::filesystem;

namespace {

// Report descriptors cut down to their top-level collections and, for the
// configuration interface, the feature reports the protocol uses.
const std::vector<std::uint8_t> kPointerDescriptor{0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01,
                                                   0xA1, 0x00, 0x05, 0x09, 0xC0, 0xC0};
const std::vector<std::uint8_t> kKeyboardDescriptor{0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0xC0,
                                                    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0xC0};
const std::vector<std::uint8_t> kConfigurationDescriptor{
    0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x85, 0x60, 0x09, 0x01, 0x95, 0x3F, 0xB1, 0x02, 0x85, 0x61, 0x09, 0x01, 0x96, 0x10,
    0x04, 0xB1, 0x02, 0x85, 0x03, 0x09, 0x01, 0x95, 0x07, 0xB1, 0x02, 0x85, 0x05, 0x09,
    0x01, 0x96, 0x00, 0x04, 0xB1, 0x02, 0xC0};

// Throws when the file cannot be created or written, so a broken tree fails construction rather
// than a later test.
void writeFile(const fs::path& path, const void* bytes, std::size_t size)
{
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

// Writes the ids as eight-digit upper-case hex in both HID_ID and MODALIAS. snprintf cuts a text
// longer than the 256-byte buffer instead of writing past it.
std::string uevent(std::uint16_t vendor, std::uint16_t product, const char* name, int interface)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "DRIVER=hid-generic\nHID_ID=0003:%08X:%08X\nHID_NAME=%s\nHID_PHYS=usb-0000:00:14.0-2/input%d\n"
                  "HID_UNIQ=\nMODALIAS=hid:b0003g0001v%08Xp%08X\n",
                  vendor, product, name, interface, vendor, product);
    return text;
}

} // namespace

FakeHidrawKernel::FakeHidrawKernel()
{
    // mkdtemp replaces the X characters in place, so root_ is taken from pattern after the call.
    char pattern[] = "/tmp/pelmo-fake-hidraw-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    sysfsRoot_ = root_ + "/sys/class/hidraw";
    deviceRoot_ = root_ + "/dev";
    fs::create_directories(sysfsRoot_);
    fs::create_directories(deviceRoot_);

    struct Layout {
        Node node;
        const std::vector<std::uint8_t>* descriptor;
        const char* hidName;
        int interface;
    };
    // The Node fields are name, vendor, product, mouse and configuration. Only hidraw3 has both
    // flags. hidraw1 has neither, so unplugging leaves it in place and every feature transfer on
    // it stalls.
    const Layout layout[] = {
        {{"hidraw0", 0x251F, 0x1002, true, false}, &kPointerDescriptor, "Pelmo Mouse", 0},
        {{"hidraw1", kForeignVendor, kForeignProduct, false, false}, &kConfigurationDescriptor, "Receiver", 2},
        {{"hidraw2", 0x251F, 0x1002, true, false}, &kKeyboardDescriptor, "Pelmo Mouse", 1},
        {{"hidraw3", 0x251F, 0x1002, true, true}, &kConfigurationDescriptor, "Pelmo Mouse", 2},
    };
    for (const Layout& entry : layout) {
        const fs::path device = fs::path(sysfsRoot_) / entry.node.name / "device";
        fs::create_directories(device);
        const std::string event = uevent(entry.node.vendorId, entry.node.productId, entry.hidName, entry.interface);
        writeFile(device / "uevent", event.data(), event.size());
        writeFile(device / "report_descriptor", entry.descriptor->data(), entry.descriptor->size());
        // The device node is an empty regular file, so the real ::open and flock can work on it.
        writeFile(fs::path(deviceRoot_) / entry.node.name, "", 0);
        nodes_.push_back(entry.node);
    }
}

FakeHidrawKernel::~FakeHidrawKernel()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(root_, ignored);
}

void FakeHidrawKernel::failOpen(const std::string& node, int errorNumber)
{
    std::lock_guard lock(mutex_);
    // Keyed by the full path, which is what open() receives.
    openFailures_[nodePath(node)] = errorNumber;
}

void FakeHidrawKernel::failTransfers(int errorNumber, int count)
{
    std::lock_guard lock(mutex_);
    // Appends count copies of the error; ioctl uses them first in, first out, one per transfer.
    transferFailures_.insert(transferFailures_.end(), static_cast<std::size_t>(count), errorNumber);
}

void FakeHidrawKernel::shortTransfers(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    shortBytes_ = bytes;
}

void FakeHidrawKernel::reassign(const std::string& node)
{
    std::lock_guard lock(mutex_);
    for (Node& entry : nodes_)
        if (entry.name == node) {
            entry.vendorId = kForeignVendor;
            entry.productId = kForeignProduct;
            entry.mouse = entry.configuration = false;
        }
}

void FakeHidrawKernel::unplugAfter(int transfers)
{
    std::lock_guard lock(mutex_);
    // 0 unplugs at once. Otherwise ioctl counts down; -1 means no unplug is armed.
    if (transfers == 0)
        unplugLocked();
    else
        unplugCountdown_ = transfers;
}

void FakeHidrawKernel::unplugLocked()
{
    // Disarms the countdown so the unplug happens once. Only nodes marked mouse are removed; the
    // foreign hidraw1 stays.
    unplugCountdown_ = -1;
    for (Node& node : nodes_)
        if (node.mouse) {
            node.gone = true;
            std::error_code ignored;
            fs::remove_all(fs::path(sysfsRoot_) / node.name, ignored);
            fs::remove(fs::path(deviceRoot_) / node.name, ignored);
        }
}

std::vector<std::string> FakeHidrawKernel::transfers() const
{
    std::lock_guard lock(mutex_);
    return transfers_;
}

FakeHidrawKernel::Node* FakeHidrawKernel::nodeAt(const std::string& path)
{
    for (Node& node : nodes_)
        if (nodePath(node.name) == path)
            return &node;
    return nullptr;
}

int FakeHidrawKernel::open(const char* path, int flags)
{
    std::lock_guard lock(mutex_);
    // Checked before the real open, so a node set to fail never gets a descriptor.
    if (auto failure = openFailures_.find(path); failure != openFailures_.end()) {
        errno = failure->second;
        return -1;
    }
    const int fd = ::open(path, flags);
    if (fd < 0)
        return fd;
    // The node is kept as an index, which stays valid because nodes_ does not grow after
    // construction. A descriptor that is not a node drops any old mapping, because its number may
    // have belonged to a node descriptor that was closed earlier.
    if (Node* node = nodeAt(path))
        openNodes_[fd] = static_cast<std::size_t>(node - nodes_.data());
    else
        openNodes_.erase(fd);
    return fd;
}

int FakeHidrawKernel::ioctl(int fd, unsigned long request, void* argument)
{
    std::lock_guard lock(mutex_);
    auto open = openNodes_.find(fd);
    // Descriptors that are not nodes go to the real ioctl unchanged.
    if (open == openNodes_.end())
        return ::ioctl(fd, request, argument);
    Node& node = nodes_[open->second];
    // After the unplug, every call on a node descriptor fails with ENODEV, HIDIOCGRAWINFO
    // included.
    if (node.gone) {
        errno = ENODEV;
        return -1;
    }
    // Answers with the node's current ids, so after reassign() the foreign ids come back while
    // sysfs keeps the old uevent.
    if (request == HIDIOCGRAWINFO) {
        auto* info = static_cast<hidraw_devinfo*>(argument);
        info->bustype = BUS_USB;
        info->vendor = static_cast<__s16>(node.vendorId);
        info->product = static_cast<__s16>(node.productId);
        return 0;
    }
    // Set and get feature requests carry the buffer length in their size field, so only the type
    // and number are compared. HIDIOCSFEATURE(64) matches set and gives length 64.
    const bool set = _IOC_TYPE(request) == 'H' && _IOC_NR(request) == _IOC_NR(HIDIOCSFEATURE(0));
    const bool get = _IOC_TYPE(request) == 'H' && _IOC_NR(request) == _IOC_NR(HIDIOCGFEATURE(0));
    if (!set && !get) {
        errno = ENOTTY;
        return -1;
    }
    const std::size_t length = _IOC_SIZE(request);
    // The transfer is logged before any fault applies, so a failing transfer still appears, as
    // "SET hidraw3 64".
    transfers_.push_back(std::string(set ? "SET " : "GET ") + node.name + " " + std::to_string(length));

    // With unplugAfter(2), the first transfer counts down to 1 and goes on; the second reaches 0,
    // unplugs and fails.
    if (unplugCountdown_ > 0 && --unplugCountdown_ == 0) {
        unplugLocked();
        errno = ENODEV;
        return -1;
    }
    if (!transferFailures_.empty()) {
        errno = transferFailures_.front();
        transferFailures_.pop_front();
        return -1;
    }
    // An interface without the configuration reports stalls the request,
    // as a USB device does for a report it does not have.
    if (!node.configuration) {
        errno = EPIPE;
        return -1;
    }
    auto* bytes = static_cast<std::uint8_t*>(argument);
    // With shortTransfers(8) and a 64-byte request, moved is 8; with 0 it is the full length.
    const std::size_t moved = shortBytes_ != 0 ? std::min(shortBytes_, length) : length;
    if (set) {
        // The emulated mouse gets the whole report; only the count returned to the caller is cut
        // to moved.
        if (!mouse_.setFeature(bytes, length)) {
            errno = EPIPE;
            return -1;
        }
        return static_cast<int>(moved);
    }
    // The reply starts as a copy of the caller's buffer, so the report id the caller put in the
    // first byte reaches the emulated mouse. Only moved bytes are copied back.
    std::vector<std::uint8_t> reply(bytes, bytes + length);
    if (!mouse_.getFeature(reply.data(), length)) {
        errno = EPIPE;
        return -1;
    }
    std::memcpy(bytes, reply.data(), moved);
    return static_cast<int>(moved);
}

} // namespace pelmo::test
