/*
 * Tests HidrawBackend in two ways. Enumeration and the open checks run over a fixture tree of
 * sysfs entries and plain files, and over a symlinked tree built in the test's temporary folder as
 * sysfs lays it out. The other tests run the real backend over FakeHidrawKernel, passed in as a
 * shared pointer with its own sysfs and device roots. This lets them make opens and transfers
 * fail, fall short or be interrupted, and find a node reassigned, unplugged or locked. Failures
 * are checked both as errno and kind and as the one-line text shown to the user.
 */
#include "platform/hid/HidrawBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeHidrawKernel.h"
#include "ScopedVariable.h"
#include "platform/hid/HidContext.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace pelmo::platform {
namespace {

namespace fs = std::filesystem;

// Its sys folder holds the hidraw entries listed below. Its dev folder holds regular files, used
// where a node must exist but is no hidraw device.
const std::string kTree = std::string(PELMO_FIXTURES) + "/hidraw/two_mice_and_keyboard";

// Usage page and usage pairs from HID's usage tables: Generic Desktop mouse and keyboard, Consumer
// Control, and a page in the vendor-defined range 0xFF00 to 0xFFFF.
constexpr HidUsage kMouse{0x01, 0x02};
constexpr HidUsage kKeyboard{0x01, 0x06};
constexpr HidUsage kConsumerControl{0x0C, 0x01};
constexpr HidUsage kVendorConfiguration{0xFF01, 0x02};

using Listed = std::tuple<std::string, std::uint16_t, std::uint16_t, std::vector<HidUsage>>;

// Flattens each interface to a tuple, so whole listings compare with == and print field by field
// when they differ.
std::vector<Listed> listed(const std::vector<HidInterfaceInfo>& interfaces)
{
    std::vector<Listed> rows;
    for (const auto& info : interfaces)
        rows.emplace_back(info.path, info.vendorId, info.productId, info.topLevelCollections);
    return rows;
}

std::size_t openDescriptorCount()
{
    // The iterator holds a descriptor of its own while counting, but it does so on every call, so
    // before and after counts still compare.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(HidrawEnumerationTest, ListsReadableNodesInNumericOrderWithTheirIdsAndCollections)
{
    // Only the sysfs root is read here; node paths are formed under /dev without opening anything
    // there.
    HidrawBackend backend(kTree + "/sys", "/dev");

    // hidraw3 has a garbled HID_ID, hidraw4 no report descriptor, and
    // hidraw5.old is not a hidraw node name; hidraw10 sorts after hidraw2.
    const std::vector<Listed> expected{
        {"/dev/hidraw0", 0x046D, 0xC31C, {kKeyboard, kConsumerControl}},
        {"/dev/hidraw1", 0x251F, 0x1002, {kMouse}},
        {"/dev/hidraw2", 0x251F, 0x1002, {kVendorConfiguration}},
        {"/dev/hidraw10", 0x251F, 0x1002, {kVendorConfiguration}},
    };
    // Nodes are ordered by number, not by string, so hidraw10 follows hidraw2.
    EXPECT_EQ(listed(backend.enumerate()), expected);
}

TEST(HidrawEnumerationTest, FollowsSymlinkedNodesAndDeviceLinksAsSysfsLaysThemOut)
{
    // /sys/class/hidraw/hidrawN links to .../<hid device>/hidraw/hidrawN,
    // whose `device` links back up to the HID device holding uevent and
    // report_descriptor.
    const fs::path root = fs::path(::testing::TempDir()) / ("hidraw_symlinks_" + std::to_string(::getpid()));
    // The pid in the folder name keeps parallel runs apart, and clearing the folder first drops
    // anything a crashed run left.
    fs::remove_all(root);
    const fs::path hidDevice = root / "devices/0003:251F:1002.0007";
    fs::create_directories(hidDevice / "hidraw/hidraw7");
    fs::create_directories(root / "class/hidraw");
    const fs::path source = fs::path(kTree) / "sys/hidraw2/device";
    fs::copy_file(source / "uevent", hidDevice / "uevent");
    fs::copy_file(source / "report_descriptor", hidDevice / "report_descriptor");
    // Relative to hidraw/hidraw7, "../.." resolves to the HID device folder that holds uevent and
    // report_descriptor.
    fs::create_directory_symlink("../..", hidDevice / "hidraw/hidraw7/device");
    // Relative to class/hidraw, this reaches the node folder under devices.
    fs::create_directory_symlink("../../devices/0003:251F:1002.0007/hidraw/hidraw7", root / "class/hidraw/hidraw7");

    HidrawBackend backend((root / "class/hidraw").string(), "/dev");
    const std::vector<Listed> expected{{"/dev/hidraw7", 0x251F, 0x1002, {kVendorConfiguration}}};
    // Only the class folder is given to the backend, so finding the ids and the collection shows
    // both links were followed.
    EXPECT_EQ(listed(backend.enumerate()), expected);

    fs::remove_all(root);
}

TEST(HidrawEnumerationTest, MissingSysfsFolderListsNothing)
{
    // A missing root gives an empty list, not an error.
    HidrawBackend backend(kTree + "/no_such_folder", "/dev");
    EXPECT_TRUE(backend.enumerate().empty());
}

TEST(HidrawOpenTest, NodeThatIsNotHidrawIsRefusedAtOpenWithTheIoctlsErrorAndClosed)
{
    // A regular file answers HIDIOCGRAWINFO with ENOTTY, as anything but a
    // hidraw node does: nothing is sent to it.
    HidrawBackend backend(kTree + "/sys", kTree + "/dev");
    const std::size_t descriptorsBefore = openDescriptorCount();
    HidOpenError error;
    const std::string path = kTree + "/dev/hidraw2";
    // The regular file opens, so only the HIDIOCGRAWINFO check can refuse it.
    EXPECT_EQ(backend.open(path, error), nullptr);
    EXPECT_EQ(error.errorNumber, ENOTTY);
    EXPECT_EQ(error.kind, HidOpenFailure::WrongDevice);
    EXPECT_NE(error.message.find(path), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("ENOTTY"), std::string::npos) << error.message;
    // Counting /proc/self/fd shows the descriptor opened for the check was closed again on
    // refusal.
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "a refused node must be closed again";
}

TEST(HidrawOpenTest, MissingNodeGivesNoHandleAndSaysTheMouseWasUnplugged)
{
    HidrawBackend backend(kTree + "/sys", kTree + "/dev");
    HidOpenError error;
    const std::string path = kTree + "/dev/hidraw7";
    EXPECT_EQ(backend.open(path, error), nullptr);
    EXPECT_EQ(error.errorNumber, ENOENT);
    // hidraw7 is absent from the dev folder, which gives ENOENT. The message is the same text
    // describeHidrawOpenFailure gives for that errno.
    EXPECT_EQ(error.message, describeHidrawOpenFailure(path, ENOENT));
}

TEST(HidrawOpenTest, FailureLinesNameTheNodeAndTheCauseOrFix)
{
    struct Case {
        int errorNumber;
        std::vector<std::string> mentions;
    };
    // Permission errors point at the udev rule and the commands that load it. ENOENT and ENODEV
    // say the mouse was unplugged. Anything else falls back to strerror plus the errno's name.
    const std::vector<Case> cases{
        {EACCES, {"permission denied", "70-pelmo.rules", "/etc/udev/rules.d", "udevadm control --reload", "replug"}},
        {EPERM, {"permission denied", "70-pelmo.rules", "udevadm trigger"}},
        {ENOENT, {"unplugged"}},
        {ENODEV, {"unplugged"}},
        {EIO, {std::strerror(EIO), "EIO"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::strerror(row.errorNumber));
        const std::string line = describeHidrawOpenFailure("/dev/hidraw3", row.errorNumber);
        EXPECT_NE(line.find("/dev/hidraw3"), std::string::npos) << line;
        // Each message stays on a single line.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        for (const auto& mention : row.mentions)
            EXPECT_NE(line.find(mention), std::string::npos) << line << "\nlacks: " << mention;
    }
}

// The real backend over the fake driver: the mouse's configuration node,
// opened as the library opens it.
class HidrawOverFakeKernel : public ::testing::Test {
protected:
    // lockWait bounds how long open waits while another holder has the node locked; 100 ms keeps
    // the tests short.
    std::unique_ptr<HidHandle> openNode(HidOpenError& error, const char* node = test::FakeHidrawKernel::kConfigurationNode,
                                        std::chrono::milliseconds lockWait = std::chrono::milliseconds(100))
    {
        // Passing kernel_ routes the backend's calls through the fake, over the fake's own sysfs
        // and device roots.
        HidrawBackend backend(kernel_->sysfsRoot(), kernel_->deviceRoot(), kernel_, lockWait);
        return backend.open(kernel_->nodePath(node), error);
    }
    std::unique_ptr<HidHandle> openNode()
    {
        HidOpenError error;
        // If the configuration node won't open, this fails the test but still returns null.
        auto handle = openNode(error);
        EXPECT_NE(handle, nullptr) << error.message;
        return handle;
    }

    std::shared_ptr<test::FakeHidrawKernel> kernel_ = std::make_shared<test::FakeHidrawKernel>();
};

TEST_F(HidrawOverFakeKernel, TheEnvironmentPointsTheSystemsBackendAtAnotherTree)
{
    // With PELMO_DEVICE unset, the backend built from the environment lists the fake's nodes
    // through the two path variables.
    test::ScopedVariable device("PELMO_DEVICE", std::nullopt);
    test::ScopedVariable sysfs("PELMO_HIDRAW_SYSFS", kernel_->sysfsRoot());
    test::ScopedVariable dev("PELMO_HIDRAW_DEV", kernel_->deviceRoot());

    const std::vector<Listed> expected{
        {kernel_->nodePath("hidraw0"), 0x251F, 0x1002, {kMouse}},
        {kernel_->nodePath("hidraw1"), test::FakeHidrawKernel::kForeignVendor, test::FakeHidrawKernel::kForeignProduct,
         {kVendorConfiguration}},
        {kernel_->nodePath("hidraw2"), 0x251F, 0x1002, {kKeyboard, kConsumerControl}},
        {kernel_->nodePath("hidraw3"), 0x251F, 0x1002, {kVendorConfiguration}},
    };
    // Among the fake's four nodes is a foreign device's configuration node, listed with that
    // device's own ids.
    EXPECT_EQ(listed(HidContext::backendFromEnvironment()->enumerate()), expected);
}

TEST_F(HidrawOverFakeKernel, OpenedNodeSaysWhoseItIsNowNotWhatSysfsListed)
{
    // reassign changes the node's owner after sysfs was laid out, so the id must come from the
    // opened node.
    kernel_->reassign(test::FakeHidrawKernel::kConfigurationNode);
    auto handle = openNode();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->deviceId().has_value());
    EXPECT_EQ(*handle->deviceId(),
              (HidDeviceId{test::FakeHidrawKernel::kForeignVendor, test::FakeHidrawKernel::kForeignProduct}));
}

TEST_F(HidrawOverFakeKernel, ATransferSucceedsOnlyWhenTheWholeReportMoved)
{
    auto handle = openNode();
    ASSERT_NE(handle, nullptr);
    std::vector<std::uint8_t> request(64, 0);
    // Byte 0 is the report id 0x60.
    request[0] = 0x60;
    request[1] = 0x01; // the firmware query
    ASSERT_TRUE(handle->setFeature(request.data(), request.size())) << handle->failureReason();
    std::vector<std::uint8_t> reply(64, 0);
    reply[0] = 0x60;
    ASSERT_TRUE(handle->getFeature(reply.data(), reply.size())) << handle->failureReason();
    EXPECT_EQ(handle->failureReason(), "");

    // From here each transfer moves only 10 bytes. Moving 10 of 64 counts as a failure, and the
    // count is kept.
    kernel_->shortTransfers(10);
    EXPECT_FALSE(handle->setFeature(request.data(), request.size()));
    EXPECT_EQ(handle->failureReason(), "the mouse took 10 of the 64 bytes sent");
    EXPECT_EQ(handle->failureByteCount(), 10);
    EXPECT_FALSE(handle->getFeature(reply.data(), reply.size()));
    EXPECT_EQ(handle->failureReason(), "the mouse answered 10 of the 64 bytes asked for");
    EXPECT_EQ(handle->failureByteCount(), 10);
}

TEST_F(HidrawOverFakeKernel, AFailedTransferKeepsItsErrnoAndSaysWhatItMeans)
{
    struct Case {
        int errorNumber;
        std::string reason;
    };
    const std::vector<Case> cases{
        {EPIPE, "the mouse refused the report (EPIPE)"},
        {ENODEV, "the mouse was unplugged (ENODEV)"},
        {ESHUTDOWN, "the mouse was unplugged (ESHUTDOWN)"},
        {EAGAIN, "the mouse was busy and did not answer in time (EAGAIN)"},
        {ETIMEDOUT, "the mouse was busy and did not answer in time (ETIMEDOUT)"},
        {EIO, "the USB transfer failed (EIO)"},
        {EPROTO, "the USB transfer failed (EPROTO)"},
        {ENOMEM, std::string("the transfer failed: ") + std::strerror(ENOMEM) + " (ENOMEM)"},
    };
    auto handle = openNode();
    ASSERT_NE(handle, nullptr);
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 0x60;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reason);
        // Each row makes the transfer fail with its errno. No bytes moved, so the count is -1.
        kernel_->failTransfers(row.errorNumber);
        EXPECT_FALSE(handle->setFeature(report.data(), report.size()));
        EXPECT_EQ(handle->failureErrorNumber(), row.errorNumber);
        EXPECT_EQ(handle->failureReason(), row.reason);
        EXPECT_EQ(handle->failureByteCount(), -1);
    }
    // An interrupted call is made again, and leaves no failure behind.
    kernel_->failTransfers(EINTR, 3);
    // The interrupted attempts are made again until the transfer goes through. That success also
    // clears the ENOMEM failure left by the last row.
    EXPECT_TRUE(handle->setFeature(report.data(), report.size())) << handle->failureReason();
    EXPECT_EQ(handle->failureErrorNumber(), 0);
}

TEST_F(HidrawOverFakeKernel, OpenFailuresSayWhatTheyMeanToTheUser)
{
    struct Case {
        int errorNumber;
        HidOpenFailure kind;
    };
    const std::vector<Case> cases{
        {EACCES, HidOpenFailure::NotPermitted},
        {EPERM, HidOpenFailure::NotPermitted},
        {ENOENT, HidOpenFailure::Gone},
        {ENODEV, HidOpenFailure::Gone},
        {EIO, HidOpenFailure::Other},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::strerror(row.errorNumber));
        // Each errno maps to a kind the user can act on: not permitted, gone, or other.
        kernel_->failOpen(test::FakeHidrawKernel::kConfigurationNode, row.errorNumber);
        HidOpenError error;
        EXPECT_EQ(openNode(error), nullptr);
        EXPECT_EQ(error.errorNumber, row.errorNumber);
        EXPECT_EQ(error.kind, row.kind);
        EXPECT_EQ(error.message,
                  describeHidrawOpenFailure(kernel_->nodePath(test::FakeHidrawKernel::kConfigurationNode),
                                            row.errorNumber));
    }
}

TEST_F(HidrawOverFakeKernel, AnOpenNodeIsLockedAgainstOtherProgramsUntilItIsClosed)
{
    auto holder = openNode();
    ASSERT_NE(holder, nullptr);

    HidOpenError error;
    const auto start = std::chrono::steady_clock::now();
    // The holder is in this same process, so the busy message names this test's own PID.
    EXPECT_EQ(openNode(error, test::FakeHidrawKernel::kConfigurationNode, std::chrono::milliseconds(200)), nullptr);
    // The refused open must spend the whole 200 ms waiting for the lock before it gives up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "the open must wait first";
    EXPECT_EQ(error.errorNumber, EBUSY);
    EXPECT_EQ(error.kind, HidOpenFailure::Busy);
    EXPECT_NE(error.message.find("the mouse is busy with another program (PID " + std::to_string(::getpid())),
              std::string::npos)
        << error.message;

    // Another node of the mouse is not held.
    EXPECT_NE(openNode(error, "hidraw0"), nullptr) << error.message;

    // A holder that finishes within the wait lets the waiting open through.
    std::thread release([&] {
        // The 50 ms sleep puts the release well inside the waiter's 10 s wait, so the waiter first
        // finds the lock held and then gets it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        holder.reset();
    });
    auto waiter = openNode(error, test::FakeHidrawKernel::kConfigurationNode, std::chrono::seconds(10));
    // Joining before the check ensures holder has been reset before the waiter's result is judged.
    release.join();
    EXPECT_NE(waiter, nullptr) << error.message;
}

TEST_F(HidrawOverFakeKernel, AnUnpluggedNodeFailsEveryCallAsGone)
{
    auto handle = openNode();
    ASSERT_NE(handle, nullptr);
    // With unplugAfter(0), the very next transfer fails with ENODEV.
    kernel_->unplugAfter(0);
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 0x60;
    EXPECT_FALSE(handle->setFeature(report.data(), report.size()));
    EXPECT_EQ(handle->failureErrorNumber(), ENODEV);

    HidrawBackend backend(kernel_->sysfsRoot(), kernel_->deviceRoot(), kernel_);
    // Unplugging removes the mouse's nodes from sysfs, so only the foreign device's hidraw1 is
    // still listed.
    EXPECT_EQ(listed(backend.enumerate()),
              (std::vector<Listed>{{kernel_->nodePath("hidraw1"), test::FakeHidrawKernel::kForeignVendor,
                                    test::FakeHidrawKernel::kForeignProduct, {kVendorConfiguration}}}));
    HidOpenError error;
    EXPECT_EQ(openNode(error), nullptr);
    EXPECT_EQ(error.kind, HidOpenFailure::Gone);
}

} // namespace
} // namespace pelmo::platform
