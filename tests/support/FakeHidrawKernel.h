#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/EmulatedMouse.h"
#include "platform/hid/HidrawSystem.h"

namespace pelmo::test {

// A hidraw driver of the tests' own, so the real backend's enumeration,
// open, lock, ioctl and error code run without a mouse and without
// preloading anything. It lays out a sysfs tree and a device folder in a
// temporary folder, as the kernel does for:
//   hidraw0  the mouse's pointer interface          251f:1002
//   hidraw1  a foreign device that carries the mouse's vendor collection
//   hidraw2  the mouse's keyboard and consumer interface
//   hidraw3  the mouse's configuration interface, answered by the emulated firmware
// The nodes are regular files, so descriptors and flock are the kernel's;
// opens and ioctls on them come here. Faults are armed per test.
class FakeHidrawKernel final : public platform::HidrawSystem {
public:
    static constexpr std::uint16_t kForeignVendor = 0x046D;
    static constexpr std::uint16_t kForeignProduct = 0xC52B;

    FakeHidrawKernel();
    ~FakeHidrawKernel() override;
    FakeHidrawKernel(const FakeHidrawKernel&) = delete;
    FakeHidrawKernel& operator=(const FakeHidrawKernel&) = delete;

    const std::string& sysfsRoot() const { return sysfsRoot_; }
    const std::string& deviceRoot() const { return deviceRoot_; }
    std::string nodePath(const std::string& node) const { return deviceRoot_ + "/" + node; }
    static constexpr const char* kConfigurationNode = "hidraw3";

    emulator::EmulatedMouse& mouse() { return mouse_; }

    // Opening `node` fails with `errorNumber` (EACCES: no udev rule).
    void failOpen(const std::string& node, int errorNumber);
    // The next `count` feature transfers fail with `errorNumber`.
    void failTransfers(int errorNumber, int count = 1);
    // Every get-feature from now on answers only the first `bytes` bytes
    // and every set-feature takes only that many; 0 switches it off.
    void shortTransfers(std::size_t bytes);
    // The node's number has gone to another device: HIDIOCGRAWINFO on it
    // answers the foreign ids, while sysfs still lists what it was.
    void reassign(const std::string& node);
    // The mouse goes away after `transfers` more feature transfers (0: at
    // once): its nodes leave sysfs and the device folder, and every call on
    // a descriptor still open fails with ENODEV.
    void unplugAfter(int transfers);

    // Every feature transfer that reached the fake, as "SET hidraw3 64".
    std::vector<std::string> transfers() const;

    int open(const char* path, int flags) override;
    int ioctl(int fd, unsigned long request, void* argument) override;

private:
    struct Node {
        std::string name;
        std::uint16_t vendorId;
        std::uint16_t productId;
        bool mouse;
        bool configuration;
        bool gone = false;
    };
    Node* nodeAt(const std::string& path);
    void unplugLocked();

    mutable std::mutex mutex_;
    std::string root_, sysfsRoot_, deviceRoot_;
    std::vector<Node> nodes_;
    std::map<int, std::size_t> openNodes_; // descriptor -> node
    std::map<std::string, int> openFailures_;
    std::deque<int> transferFailures_;
    std::size_t shortBytes_ = 0;
    int unplugCountdown_ = -1;
    std::vector<std::string> transfers_;
    emulator::EmulatedMouse mouse_;
};

} // namespace pelmo::test
