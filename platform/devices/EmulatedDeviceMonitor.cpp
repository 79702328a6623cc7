/*
 * Reports plug and unplug of the emulated mouse by watching its state file's folder with inotify.
 * open sets up the watch, and the constructor records whether the mouse is plugged at that moment.
 * readChanges drains the descriptor and reloads the state only when an event named the file or
 * events were lost. It emits an arrival or removal for both interface paths only when the plugged
 * state differs from the one last seen.
 */
#include "platform/devices/EmulatedDeviceMonitor.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/hid/EmulatedHidBackend.h"

namespace pelmo::platform {

namespace {

constexpr std::uint16_t kVendorId = 0x251F;
constexpr std::uint16_t kProductId = 0x1002;

} // namespace

std::unique_ptr<EmulatedDeviceMonitor> EmulatedDeviceMonitor::open(const std::string& stateFile, std::string* error)
{
    const std::filesystem::path path(stateFile);
    // A bare file name has no parent path, so the current folder is watched.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Without IN_NONBLOCK, the draining loop in readChanges would block once no events remain.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = std::string("cannot watch the emulated mouse: ") + std::strerror(errno);
        return nullptr;
    }
    // The state file is replaced by a rename, so the folder is watched, not
    // the file.
    if (::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
        if (error)
             *error = "cannot watch the emulated mouse's folder " + folder.string() + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<EmulatedDeviceMonitor>(
        new EmulatedDeviceMonitor(fd, stateFile, path.filename().string()));
}

// The plugged_ initialiser reads stateFile_, which works only because stateFile_ is declared
// before plugged_.
EmulatedDeviceMonitor::EmulatedDeviceMonitor(int fd, std::string stateFile, std::string fileName)
    : fd_(fd)
    , stateFile_(std::move(stateFile))
    , fileName_(std::move(fileName))
    , plugged_(pluggedIn(stateFile_))
{
}

EmulatedDeviceMonitor::~EmulatedDeviceMonitor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<std::string> EmulatedDeviceMonitor::interfacePaths()
{
    return {hidInterfacePath(kVendorId, kProductId, "EMULATED&POINTER"),
            hidInterfacePath(kVendorId, kProductId, "EMULATED&CONFIGURATION")};
}

bool EmulatedDeviceMonitor::pluggedIn(const std::string& stateFile)
{
    std::string problem;
    const auto state = EmulatedHidBackend::loadState(stateFile, &problem);
    // A file that cannot be read still shows the mouse, so that opening it
    // reports the problem, as the HID backend lists it.
    return !state || state->faults.unplugged == 0;
}

std::vector<DeviceChange> EmulatedDeviceMonitor::readChanges()
{
    alignas(inotify_event) char buffer[4096];
    bool touched = false;
    for (;;) {
        // Reads until read returns 0 or -1, which happens once the queue is empty because the
        // descriptor is non-blocking.
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An overflow means events were lost, so the file counts as touched. Events with an
            // empty name concern the folder itself.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && fileName_ == event->name))
                touched = true;
            // Each record is the fixed header followed by len name bytes, padding included.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!touched)
        return {};
    const bool plugged = pluggedIn(stateFile_);
    // A rewrite that keeps the plugged state, such as a change of other faults, reports nothing.
    if (plugged == plugged_)
        return {};
    plugged_ = plugged;
    std::vector<DeviceChange> changes;
    // The temporary vector lives through the loop, so moving each path out of it is allowed.
    for (std::string& path : interfacePaths())
        changes.push_back(DeviceChange{plugged ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                                       DeviceBroadcast{DBT_DEVTYP_DEVICEINTERFACE, std::move(path)}});
    return changes;
}

} // namespace pelmo::platform
