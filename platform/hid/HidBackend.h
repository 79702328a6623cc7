#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmo::platform {

// Usage page and usage of one top-level collection of a report descriptor.
struct HidUsage {
    std::uint16_t page = 0;
    std::uint16_t usage = 0;
    friend bool operator==(const HidUsage&, const HidUsage&) = default;
};

// One HID interface as the system lists it. On Linux one hidraw node stands
// for one interface, and its report descriptor may hold several top-level
// collections; all of them are listed.
struct HidInterfaceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<HidUsage> topLevelCollections;

    [[nodiscard]] bool hasCollection(HidUsage wanted) const;
};

// The vendor and product of the device behind an opened node.
struct HidDeviceId {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    friend bool operator==(const HidDeviceId&, const HidDeviceId&) = default;
};

// An opened interface. Buffers include the report-id byte at index 0, as the
// kernel's feature-report calls expect. A transfer succeeds only when the
// whole report moved.
class HidHandle {
public:
    virtual ~HidHandle() = default;
    [[nodiscard]] virtual bool setFeature(const std::uint8_t* report, std::size_t length) = 0;
    [[nodiscard]] virtual bool getFeature(std::uint8_t* report, std::size_t length) = 0;
    // Why the last transfer failed, when the handle knows more than the
    // device not answering; empty otherwise.
    virtual std::string failureReason() const { return {}; }
    // The errno of the last failed transfer; 0 when it had no system cause.
    virtual int failureErrorNumber() const { return 0; }
    // For a short transfer: how many bytes did move; -1 otherwise.
    virtual long failureByteCount() const { return -1; }
    // Who the node belongs to now, as the system reports it for the opened
    // node itself; nothing when the backend has no such question.
    virtual std::optional<HidDeviceId> deviceId() const { return std::nullopt; }
};

// What an open failure means to the user.
enum class HidOpenFailure : std::uint8_t {
    NoFailure,
    NotPermitted, // the node is there but this user may not open it
    Busy,         // another program kept the mouse past the wait
    Gone,         // the node went away: the device was unplugged
    WrongDevice,  // the node is not, or no longer, the device that was listed
    Other,
};

// Why an open failed, for the caller's diagnostics.
struct HidOpenError {
    int errorNumber = 0;  // errno, 0 when the failure has no system cause
    std::string message;  // one line naming the node and, where there is one, the fix
    HidOpenFailure kind = HidOpenFailure::Other;
};

// "EPIPE" for EPIPE, as diagnostics and the trace name a system error;
// "errno N" for a number the C library does not name.
std::string errnoName(int errorNumber);

// One way of reaching HID interfaces: the kernel's hidraw nodes, or the
// emulated mouse. State lives on the backend object, never in globals.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Every present interface, in a stable order.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;

    // Opens an interface for reading and writing; null with `error` filled on failure.
    virtual std::unique_ptr<HidHandle> open(const std::string& path, HidOpenError& error) = 0;
};

} // namespace pelmo::platform
