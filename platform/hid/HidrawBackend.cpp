#include "platform/hid/HidrawBackend.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/hidraw.h>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/files/AtomicFile.h"
#include "platform/hid/ReportDescriptor.h"
#include "platform/system/InstallLayout.h"

namespace pelmo::platform {

namespace {

// The kernel never hands out a report descriptor longer than this
// (HID_MAX_DESCRIPTOR_SIZE in include/linux/hid.h).
constexpr std::size_t kMaxDescriptorSize = 4096;

// A sysfs attribute is at most one page; the margin covers larger pages.
constexpr std::size_t kMaxUeventSize = 65536;

// The length of a feature report travels in the size field of the ioctl
// request number, which is _IOC_SIZEBITS wide; a longer length would spill
// into the neighbouring fields and name a different request.
constexpr std::size_t kMaxFeatureLength = (std::size_t{1} << _IOC_SIZEBITS) - 1;

template <typename Call>
int retryOnInterrupt(Call call)
{
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

class HidrawHandle final : public HidHandle {
public:
    HidrawHandle(int fd, std::shared_ptr<HidrawSystem> system, HidDeviceId id)
        : fd_(fd)
        , system_(std::move(system))
        , id_(id)
    {
    }
    ~HidrawHandle() override { ::close(fd_); } // closing releases the lock

    HidrawHandle(const HidrawHandle&) = delete;
    HidrawHandle& operator=(const HidrawHandle&) = delete;

    bool setFeature(const std::uint8_t* report, std::size_t length) override
    {
        if (!report || length == 0 || length > kMaxFeatureLength)
            return refuse(length);
        // The driver takes a non-const buffer for both directions.
        auto* buffer = const_cast<std::uint8_t*>(report);
        int result = retryOnInterrupt([&] { return system_->ioctl(fd_, HIDIOCSFEATURE(length), buffer); });
        return finish(result, length, Direction::Sent);
    }

    bool getFeature(std::uint8_t* report, std::size_t length) override
    {
        if (!report || length == 0 || length > kMaxFeatureLength)
            return refuse(length);
        // HIDIOCGFEATURE takes the report id from byte 0 and returns the
        // report in place, id first, with the count of bytes received.
        int result = retryOnInterrupt([&] { return system_->ioctl(fd_, HIDIOCGFEATURE(length), report); });
        return finish(result, length, Direction::Received);
    }

    std::string failureReason() const override { return failure_; }
    int failureErrorNumber() const override { return failureErrno_; }
    long failureByteCount() const override { return failureCount_; }
    std::optional<HidDeviceId> deviceId() const override { return id_; }

private:
    bool refuse(std::size_t length)
    {
        failureErrno_ = EINVAL;
        failureCount_ = -1;
        failure_ = "pelmo_api asked for a feature report of " + std::to_string(length)
            + " bytes, which hidraw cannot move";
        errno = EINVAL;
        return false;
    }

    enum class Direction { Sent, Received };

    // A report the kernel moved only in part is no report: its missing bytes
    // would be read as zeros, and a short write leaves the request undone.
    bool finish(int result, std::size_t length, Direction direction)
    {
        failureErrno_ = 0;
        failureCount_ = -1;
        failure_.clear();
        if (result < 0) {
            failureErrno_ = errno;
            failure_ = describeHidrawTransferFailure(failureErrno_);
            return false;
        }
        if (static_cast<std::size_t>(result) != length) {
            failureCount_ = result;
            const std::string counts = std::to_string(result) + " of the " + std::to_string(length);
            failure_ = direction == Direction::Sent ? "the mouse took " + counts + " bytes sent"
                                                    : "the mouse answered " + counts + " bytes asked for";
            return false;
        }
        return true;
    }

    int fd_;
    std::shared_ptr<HidrawSystem> system_;
    HidDeviceId id_;
    std::string failure_;
    int failureErrno_ = 0;
    long failureCount_ = -1;
};

// How often a busy node's lock is tried again while waiting.
constexpr std::chrono::milliseconds kLockPollInterval{20};

[[nodiscard]] HidOpenFailure openFailureKind(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return HidOpenFailure::NotPermitted;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return HidOpenFailure::Gone;
    default:
        return HidOpenFailure::Other;
    }
}

// The N of a directory entry named hidrawN, N written in decimal.
[[nodiscard]] std::optional<unsigned> hidrawNumber(std::string_view name)
{
    constexpr std::string_view kPrefix = "hidraw";
    if (!name.starts_with(kPrefix))
        return std::nullopt;
    std::string_view digits = name.substr(kPrefix.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

[[nodiscard]] std::optional<std::uint32_t> hexField(std::string_view field)
{
    if (field.empty() || field.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
    if (error != std::errc{} || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

struct HidId {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// The HID_ID line of a HID device's uevent, which the kernel writes as
// "HID_ID=%04X:%08X:%08X" (bus, vendor, product) in hid_uevent().
[[nodiscard]] std::optional<HidId> parseHidId(std::string_view uevent)
{
    constexpr std::string_view kKey = "HID_ID=";
    while (!uevent.empty()) {
        std::size_t newline = uevent.find('\n');
        std::string_view line = uevent.substr(0, newline);
        uevent = newline == std::string_view::npos ? std::string_view{} : uevent.substr(newline + 1);
        if (!line.starts_with(kKey))
            continue;

        std::string_view value = line.substr(kKey.size());
        std::size_t firstColon = value.find(':');
        if (firstColon == std::string_view::npos)
            return std::nullopt;
        std::size_t secondColon = value.find(':', firstColon + 1);
        if (secondColon == std::string_view::npos)
            return std::nullopt;
        auto bus = hexField(value.substr(0, firstColon));
        auto vendor = hexField(value.substr(firstColon + 1, secondColon - firstColon - 1));
        auto product = hexField(value.substr(secondColon + 1));
        if (!bus || !vendor || !product)
            return std::nullopt;
        return HidId{static_cast<std::uint16_t>(*vendor & 0xFFFF), static_cast<std::uint16_t>(*product & 0xFFFF)};
    }
    return std::nullopt;
}

} // namespace

HidrawBackend::HidrawBackend(std::string sysfsRoot, std::string deviceRoot, std::shared_ptr<HidrawSystem> system,
                             std::chrono::milliseconds lockWait)
    : sysfsRoot_(std::move(sysfsRoot))
    , deviceRoot_(std::move(deviceRoot))
    , system_(system ? std::move(system) : HidrawSystem::kernel())
    , lockWait_(lockWait)
{
}

std::vector<HidInterfaceInfo> HidrawBackend::enumerate()
{
    std::vector<std::pair<unsigned, std::string>> nodes;
    if (DIR* folder = ::opendir(sysfsRoot_.c_str())) {
        // Entries under /sys/class/hidraw are symlinks into the device tree,
        // so the entry type is not checked; reading through them is enough.
        while (const dirent* entry = ::readdir(folder)) {
            if (auto number = hidrawNumber(entry->d_name))
                nodes.emplace_back(*number, entry->d_name);
        }
        ::closedir(folder);
    }
    std::sort(nodes.begin(), nodes.end());

    std::vector<HidInterfaceInfo> interfaces;
    for (const auto& [number, name] : nodes) {
        const std::string device = sysfsRoot_ + "/" + name + "/device/";
        auto uevent = readWholeFile(device + "uevent", kMaxUeventSize);
        if (!uevent)
            continue;
        auto id = parseHidId(std::string_view(reinterpret_cast<const char*>(uevent->data()), uevent->size()));
        if (!id)
            continue;
        auto descriptor = readWholeFile(device + "report_descriptor", kMaxDescriptorSize);
        if (!descriptor)
            continue;

        HidInterfaceInfo info;
        info.path = deviceRoot_ + "/" + name;
        info.vendorId = id->vendorId;
        info.productId = id->productId;
        info.topLevelCollections = topLevelCollections(*descriptor);
        interfaces.push_back(std::move(info));
    }
    return interfaces;
}

std::unique_ptr<HidHandle> HidrawBackend::open(const std::string& path, HidOpenError& error)
{
    const int fd = retryOnInterrupt([&] { return system_->open(path.c_str(), O_RDWR | O_CLOEXEC); });
    if (fd < 0) {
        error = hidrawOpenError(path, errno);
        return nullptr;
    }
    const auto fail = [&](int errorNumber, HidOpenFailure kind, std::string message) {
        ::close(fd);
        error = {errorNumber, std::move(message), kind};
        return nullptr;
    };

    // Whoever holds the node finishes its exchange first. The wait is
    // bounded so that a program that hangs on to the mouse is named instead
    // of freezing this one.
    const auto deadline = std::chrono::steady_clock::now() + lockWait_;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            const int lockError = errno;
            return fail(lockError, HidOpenFailure::Other,
                        "cannot lock " + path + ": " + std::strerror(lockError) + " (" + errnoName(lockError) + ")");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string holder = flockHolder(fd);
            return fail(EBUSY, HidOpenFailure::Busy,
                        "cannot open " + path + ": the mouse is busy with another program"
                            + (holder.empty() ? std::string() : " (" + holder + ")")
                            + "; let it finish or close it, then try again");
        }
        std::this_thread::sleep_for(kLockPollInterval);
    }

    // hidraw numbers are handed out again as devices come and go: what was
    // listed may since have become another device, and only the opened node
    // itself can say whose it is.
    hidraw_devinfo info{};
    if (retryOnInterrupt([&] { return system_->ioctl(fd, HIDIOCGRAWINFO, &info); }) < 0) {
        const int infoError = errno;
        if (infoError == ENODEV)
            return fail(ENODEV, HidOpenFailure::Gone,
                        "cannot open " + path + ": the node is gone; the mouse was probably unplugged");
        return fail(infoError, HidOpenFailure::WrongDevice,
                    "cannot open " + path + ": it is not a hidraw node (" + errnoName(infoError) + ")");
    }
    const HidDeviceId id{static_cast<std::uint16_t>(info.vendor), static_cast<std::uint16_t>(info.product)};
    return std::make_unique<HidrawHandle>(fd, system_, id);
}

HidOpenError hidrawOpenError(const std::string& path, int errorNumber)
{
    return {errorNumber, describeHidrawOpenFailure(path, errorNumber), openFailureKind(errorNumber)};
}

std::string describeHidrawOpenFailure(const std::string& path, int errorNumber)
{
    const std::string node = "cannot open " + path + ": ";
    switch (errorNumber) {
    case EACCES:
    case EPERM: {
        const InstallLayout& layout = InstallLayout::current();
        return node + "permission denied. " + layout.udevRuleAdvice(layout.udevRuleInstalled());
    }
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return node + "the node is gone; the mouse was probably unplugged.";
    default:
        return node + std::strerror(errorNumber) + " (" + errnoName(errorNumber) + ").";
    }
}

std::string describeHidrawTransferFailure(int errorNumber)
{
    const std::string name = " (" + errnoName(errorNumber) + ")";
    switch (errorNumber) {
    case EPIPE:
        // The device stalled the control transfer: it does not take this
        // report, or not in its present state.
        return "the mouse refused the report" + name;
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
    case ENOENT:
        return "the mouse was unplugged" + name;
    case EAGAIN:
    case EBUSY:
    case ETIMEDOUT:
        return "the mouse was busy and did not answer in time" + name;
    case EIO:
    case EPROTO:
    case EILSEQ:
    case EOVERFLOW:
        return "the USB transfer failed" + name;
    case ENOTTY:
        return "the node does not take feature reports" + name;
    default:
        return std::string("the transfer failed: ") + std::strerror(errorNumber) + name;
    }
}

std::string flockHolder(int fd)
{
    struct stat node{};
    if (::fstat(fd, &node) != 0)
        return {};
    std::ifstream locks("/proc/locks");
    std::string line;
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; lines of waiters
    // carry "->" after the number and are skipped.
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, access, pid, where;
        if (!(fields >> number >> type >> mode >> access >> pid >> where) || type != "FLOCK")
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3)
            continue;
        if (major != ::major(node.st_dev) || minor != ::minor(node.st_dev) || inode != node.st_ino)
            continue;
        std::string holder = "PID " + pid;
        std::ifstream comm("/proc/" + pid + "/comm");
        if (std::string name; std::getline(comm, name) && !name.empty())
            holder += ", " + name;
        return holder;
    }
    return {};
}

} // namespace pelmo::platform
