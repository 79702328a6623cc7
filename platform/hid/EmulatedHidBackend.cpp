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
// cannot be taken leaves `error` saying why; the mouse must then not be used,
// or another process's changes could be lost.
class StateLock {
public:
    explicit StateLock(const std::string& stateFile)
    {
        const std::string lockPath = stateFile + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = "the emulated mouse cannot lock its state: cannot open " + lockPath + ": " + std::strerror(errno);
            return;
        }
        int result;
        while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0)
            error_ = "the emulated mouse cannot lock its state: " + lockPath + ": " + std::strerror(errno);
    }
    ~StateLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // Empty when the lock is held.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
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
        const bool ok = backend_.mouse_->setFeature(report, length);
        return persist() && ok;
    }

    bool getFeature(std::uint8_t* report, std::size_t length) override
    {
        const bool ok = backend_.mouse_->getFeature(report, length);
        return persist() && ok;
    }

    std::string failureReason() const override { return failure_; }

private:
    // Fault counters move on every transfer, so the state is written back
    // whenever anything of it changed. A state that cannot be saved fails the
    // transfer: the mouse would forget it when the process ends.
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
    std::string error;
    auto state = loadState(*stateFile_, &error);
    // Without a state file yet the mouse in memory stands: a factory mouse,
    // or one a test has set up.
    if (state)
        mouse_ = std::make_unique<emulator::EmulatedMouse>(*state);
    return error;
}

std::vector<HidInterfaceInfo> EmulatedHidBackend::enumerate()
{
    // A state that cannot be locked or loaded still lists the mouse, so that
    // opening it says what is wrong instead of the mouse seeming absent.
    bool usable = true;
    if (stateFile_) {
        StateLock lock(*stateFile_);
        usable = lock.error().empty() && reload().empty();
    }
    if (usable && !mouse_->plugged())
        return {};
    return {
        HidInterfaceInfo{kPointerPath, kVendorId, kProductId, {kPointerCollection}},
        HidInterfaceInfo{kConfigurationPath, kVendorId, kProductId, {kConfigurationCollection}},
    };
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
        std::string problem = lock->error().empty() ? reload() : lock->error();
        if (!problem.empty()) {
            error = {EIO, "cannot open " + path + ": " + problem};
            return nullptr;
        }
    }
    if (!mouse_->plugged()) {
        error = {ENODEV, "cannot open " + path + ": the emulated mouse is unplugged"};
        return nullptr;
    }
    return std::make_unique<Handle>(*this, std::move(lock));
}

std::optional<emulator::MouseState> EmulatedHidBackend::loadState(const std::string& stateFile, std::string* error)
{
    auto bytes = readWholeFile(stateFile, 1u << 20);
    if (!bytes) {
        if (errno != ENOENT && error)
            *error = "the emulated mouse cannot read its state " + stateFile + ": " + std::strerror(errno);
        return std::nullopt;
    }
    auto state = emulator::EmulatedMouse::deserialize(*bytes);
    if (!state && error)
        *error = stateFile + " is not an emulated mouse's state file; move it away for a factory mouse";
    return state;
}

bool EmulatedHidBackend::saveState(const std::string& stateFile, const emulator::MouseState& state, std::string* error)
{
    return writeFileAtomically(stateFile, emulator::EmulatedMouse::serialize(state), error);
}

} // namespace pelmo::platform
