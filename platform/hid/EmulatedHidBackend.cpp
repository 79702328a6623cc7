#include "platform/hid/EmulatedHidBackend.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/debug/DebugOutput.h"
#include "platform/files/AtomicFile.h"

namespace pelmo::platform {

namespace {

constexpr std::uint16_t kVendorId = 0x251F;
constexpr std::uint16_t kProductId = 0x1002;
constexpr HidUsage kPointerCollection{0x0001, 0x0002};
constexpr HidUsage kConfigurationCollection{0xFF01, 0x0002};

// Holds an exclusive lock on STATE_FILE.lock for as long as it lives, so two
// processes never interleave transfers on one emulated mouse. A lock that
// cannot be taken is a problem, never a reason to go on unlocked.
class StateLock {
public:
    explicit StateLock(const std::string& stateFile)
    {
        const std::string lockPath = stateFile + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            errorNumber_ = errno;
            problem_ = "cannot lock the emulated mouse's state file: cannot open " + lockPath + ": "
                + std::strerror(errorNumber_);
            return;
        }
        int locked;
        while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            errorNumber_ = errno;
            problem_ = "cannot lock the emulated mouse's state file " + lockPath + ": " + std::strerror(errorNumber_);
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~StateLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    const std::string& problem() const { return problem_; }
    int errorNumber() const { return errorNumber_; }

private:
    int fd_ = -1;
    int errorNumber_ = 0;
    std::string problem_;
};

} // namespace

class EmulatedHidBackend::Handle final : public HidHandle {
public:
    Handle(EmulatedHidBackend& backend, std::unique_ptr<StateLock> lock)
        : backend_(backend)
        , lock_(std::move(lock))
    {
    }

    bool setFeature(const std::uint8_t* report, std::size_t length) override
    {
        bool ok = backend_.mouse_->setFeature(report, length);
        return persist() && ok;
    }

    bool getFeature(std::uint8_t* report, std::size_t length) override
    {
        bool ok = backend_.mouse_->getFeature(report, length);
        return persist() && ok;
    }

    std::string failureReason() const override { return failure_; }

    std::optional<HidDeviceId> deviceId() const override { return HidDeviceId{kVendorId, kProductId}; }

    // Writes the state back whenever anything of it changed (fault counters
    // move on every transfer). A mouse whose state cannot be kept fails the
    // transfer: going on in memory would forget what the caller wrote.
    bool persist()
    {
        failure_.clear();
        if (!backend_.stateFile_)
            return true;
        auto bytes = emulator::EmulatedMouse::serialize(backend_.mouse_->state());
        if (bytes == lastSaved_)
            return true;
        std::string error;
        if (!writeFileAtomically(*backend_.stateFile_, bytes, &error, Durability::Unsynced)) {
            failure_ = "the emulated mouse cannot save its state: " + error;
            debugOutput(failure_);
            return false;
        }
        lastSaved_ = std::move(bytes);
        return true;
    }

private:
    EmulatedHidBackend& backend_;
    std::unique_ptr<StateLock> lock_;
    std::vector<std::uint8_t> lastSaved_;
    std::string failure_;
};

EmulatedHidBackend::EmulatedHidBackend()
    : mouse_(std::make_unique<emulator::EmulatedMouse>())
{
}

EmulatedHidBackend::EmulatedHidBackend(std::string stateFile)
    : mouse_(std::make_unique<emulator::EmulatedMouse>())
    , stateFile_(std::move(stateFile))
{
    reload();
}

EmulatedHidBackend::~EmulatedHidBackend() = default;

std::string EmulatedHidBackend::reload()
{
    if (!stateFile_)
        return {};
    std::string problem;
    // Without a state file yet the mouse in memory stands: a factory mouse,
    // or one a test has set up.
    if (auto state = loadState(*stateFile_, &problem))
        mouse_ = std::make_unique<emulator::EmulatedMouse>(*state);
    return problem;
}

std::vector<HidInterfaceInfo> EmulatedHidBackend::enumerate()
{
    std::vector<HidInterfaceInfo> interfaces = {
        HidInterfaceInfo{kPointerPath, kVendorId, kProductId, {kPointerCollection}},
        HidInterfaceInfo{kConfigurationPath, kVendorId, kProductId, {kConfigurationCollection}},
    };
    // A state file that cannot be locked or read still lists the mouse, so
    // that opening it reports the problem instead of a missing mouse.
    if (stateFile_) {
        StateLock lock(*stateFile_);
        if (!lock.problem().empty() || !reload().empty())
            return interfaces;
    }
    if (!mouse_->plugged())
        return {};
    return interfaces;
}

std::unique_ptr<HidHandle> EmulatedHidBackend::open(const std::string& path, HidOpenError& error)
{
    if (path != kPointerPath && path != kConfigurationPath) {
        error = {ENOENT, "cannot open " + path + ": the emulated mouse has no such interface"};
        return nullptr;
    }
    std::unique_ptr<StateLock> lock;
    if (stateFile_) {
        lock = std::make_unique<StateLock>(*stateFile_);
        if (!lock->problem().empty()) {
            error = {lock->errorNumber(), lock->problem()};
            return nullptr;
        }
        if (std::string problem = reload(); !problem.empty()) {
            error = {0, problem};
            return nullptr;
        }
    }
    if (!mouse_->plugged()) {
        error = {ENODEV, "cannot open " + path + ": the emulated mouse is unplugged", HidOpenFailure::Gone};
        return nullptr;
    }
    // Saving at once creates a missing state file and shows that the state
    // can be kept at all, before any transfer depends on it.
    auto handle = std::make_unique<Handle>(*this, std::move(lock));
    if (!handle->persist()) {
        error = {0, handle->failureReason()};
        return nullptr;
    }
    return handle;
}

std::optional<emulator::MouseState> EmulatedHidBackend::loadState(const std::string& stateFile, std::string* problem)
{
    if (problem)
        problem->clear();
    const auto unreadable = [&](const std::string& why) {
        if (problem)
            *problem = "cannot read the emulated mouse's state file: " + why;
        return std::nullopt;
    };
    if (auto why = notARegularFile(stateFile))
        return unreadable(*why);
    auto bytes = readWholeFile(stateFile, 1u << 20);
    if (!bytes) {
        if (errno == ENOENT)
            return std::nullopt;
        return unreadable(stateFile + ": " + std::strerror(errno));
    }
    auto state = emulator::EmulatedMouse::deserialize(*bytes);
    if (!state && problem)
        *problem = "the emulated mouse's state file " + stateFile
            + " is not a state file of this version; remove it to start with a factory mouse";
    return state;
}

bool EmulatedHidBackend::saveState(const std::string& stateFile, const emulator::MouseState& state, std::string* error)
{
    return writeFileAtomically(stateFile, emulator::EmulatedMouse::serialize(state), error);
}

bool EmulatedHidBackend::updateState(const std::string& stateFile,
                                     const std::function<void(emulator::MouseState&)>& change, std::string* error)
{
    StateLock lock(stateFile);
    if (!lock.problem().empty()) {
        if (error)
            *error = lock.problem();
        return false;
    }
    std::string problem;
    std::optional<emulator::MouseState> state = loadState(stateFile, &problem);
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    if (!state)
        state = emulator::EmulatedMouse::factoryState();
    change(*state);
    return writeFileAtomically(stateFile, emulator::EmulatedMouse::serialize(*state), error, Durability::Unsynced);
}

} // namespace pelmo::platform
