// Finding and opening the configuration interface among the system's HID
// interfaces, and the raw feature exports.

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "DeviceTestSupport.h"
#include "device/DeviceContext.h"
#include "pelmo_api.h"

namespace pelmo::test {
namespace {

using platform::HidInterfaceInfo;
using platform::HidUsage;

// kMouse is the HID generic-desktop mouse usage (page 0x0001, usage 0x0002). kConfiguration is
// usage 0x0002 on page 0xFF01, which lies in the vendor-defined range. An interface qualifies only
// when it lists this exact pair and comes from 251f:1002.
constexpr HidUsage kMouse{0x0001, 0x0002};
constexpr HidUsage kConfiguration{0xFF01, 0x0002};

// A system's HID interfaces, described as data. Opening records the path;
// the handles accept every transfer.
class ListedBackend final : public platform::HidBackend {
public:
    // Each enumerate call hands back this list unchanged and in order, so tests fill it before
    // calling Open_ZR_device.
    std::vector<HidInterfaceInfo> interfaces;
    // An entry makes open fail with that errno. EACCES becomes NotPermitted, and any other value
    // becomes Other.
    std::map<std::string, int> refuseWithErrno; // paths that cannot be opened
    // Successful opens are appended in order, so a test can see which path was chosen and how many
    // opens happened.
    std::vector<std::string> opened;
    // Counts enumerate calls; the test for a missing mouse expects exactly one per Open_ZR_device.
    int enumerations = 0;

    std::vector<HidInterfaceInfo> enumerate() override
    {
        ++enumerations;
        return interfaces;
    }

    std::unique_ptr<platform::HidHandle> open(const std::string& path, platform::HidOpenError& error) override
    {
        // Refusal is checked before recording, so a refused path never appears in opened.
        if (auto refused = refuseWithErrno.find(path); refused != refuseWithErrno.end()) {
            // The message is fixed apart from the path; only the failure kind depends on the
            // errno.
            error = {refused->second, "cannot open " + path + ": permission denied. Install the udev rule",
                     refused->second == EACCES ? platform::HidOpenFailure::NotPermitted
                                               : platform::HidOpenFailure::Other};
            return nullptr;
        }
        opened.push_back(path);
        // Every set and get returns success and leaves the buffer untouched, so a transfer
        // succeeds whenever a handle is open.
        struct AcceptingHandle final : platform::HidHandle {
            bool setFeature(const std::uint8_t*, std::size_t) override { return true; }
            bool getFeature(std::uint8_t*, std::size_t) override { return true; }
        };
        return std::make_unique<AcceptingHandle>();
    }
};

class HidTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ownership of the backend moves into the context. backend_ is a non-owning pointer,
        // usable only until TearDown replaces that context.
        auto backend = std::make_unique<ListedBackend>();
        backend_ = backend.get();
        // The exported C functions work through this replaced global context, so they see
        // ListedBackend and a virtual clock.
        device::replaceHidContext(std::make_unique<platform::HidContext>(
            std::move(backend), std::make_unique<platform::VirtualClock>()));
    }
    // After this replacement the test's context is gone, and backend_ must not be used.
    void TearDown() override { device::replaceHidContext(guardContext()); }

    // Whatever Get_last_diagnostic writes is returned. After a successful open this is the empty
    // string.
    std::string lastDiagnostic()
    {
        char line[256];
        Get_last_diagnostic(line, sizeof line);
        return line;
    }

    ListedBackend* backend_ = nullptr;
};

// Of seven interfaces, hidraw5 and hidraw6 both match vendor, product, page and usage, and only
// the first, hidraw5, is opened. hidraw5 also lists kMouse, so an interface qualifies when any one
// of its usages is the configuration pair.
TEST_F(HidTransport, OpensOnlyTheVendorCollectionOfTheRightMouseAndTheFirstOneListed)
{
    backend_->interfaces = {
        {"/dev/hidraw0", 0x046D, 0xC077, {kConfiguration}},            // another vendor's device
        {"/dev/hidraw1", 0x251F, 0x1003, {kConfiguration}},            // another product
        {"/dev/hidraw2", 0x251F, 0x1002, {kMouse}},                    // the pointer interface
        {"/dev/hidraw3", 0x251F, 0x1002, {HidUsage{0xFF01, 0x0001}}},  // right page, wrong usage
        {"/dev/hidraw4", 0x251F, 0x1002, {HidUsage{0xFF00, 0x0002}}},  // wrong page, right usage
        {"/dev/hidraw5", 0x251F, 0x1002, {kMouse, kConfiguration}},    // first mouse
        {"/dev/hidraw6", 0x251F, 0x1002, {kConfiguration}},            // second mouse
    };
    EXPECT_EQ(Open_ZR_device(), 1);
    EXPECT_EQ(backend_->opened, std::vector<std::string>{"/dev/hidraw5"});
    EXPECT_EQ(lastDiagnostic(), "");
    Close_ZR_device();
}

// With nothing listed, open fails after a single enumeration, and the diagnostic names the
// expected USB ids.
TEST_F(HidTransport, ReportsWhyNoMouseCouldBeOpened)
{
    EXPECT_EQ(Open_ZR_device(), 0);
    EXPECT_EQ(backend_->enumerations, 1);
    EXPECT_EQ(lastDiagnostic(), "no Pelmo mouse (USB 251f:1002) is connected");

    // The node matches but refuses with EACCES, so the diagnostic must carry both the path and the
    // udev hint.
    backend_->interfaces = {{"/dev/hidraw7", 0x251F, 0x1002, {kConfiguration}}};
    backend_->refuseWithErrno["/dev/hidraw7"] = EACCES;
    EXPECT_EQ(Open_ZR_device(), 0);
    EXPECT_NE(lastDiagnostic().find("/dev/hidraw7"), std::string::npos);
    EXPECT_NE(lastDiagnostic().find("udev rule"), std::string::npos);

    // The diagnostic is whole even when the caller's buffer is short.
    char shortBuffer[8];
    // The return value is the full diagnostic length, not the count copied. The 8-byte buffer
    // receives "cannot " (7 characters) plus the terminator.
    EXPECT_EQ(Get_last_diagnostic(shortBuffer, sizeof shortBuffer), static_cast<int>(lastDiagnostic().size()));
    EXPECT_STREQ(shortBuffer, "cannot ");
}

// An EBUSY refusal is not final: the search moves on to hidraw2, and the success leaves the
// diagnostic empty.
TEST_F(HidTransport, SkipsAnInterfaceThatCannotBeOpenedAndTakesTheNext)
{
    backend_->interfaces = {{"/dev/hidraw1", 0x251F, 0x1002, {kConfiguration}},
                            {"/dev/hidraw2", 0x251F, 0x1002, {kConfiguration}}};
    backend_->refuseWithErrno["/dev/hidraw1"] = EBUSY;
    EXPECT_EQ(Open_ZR_device(), 1);
    EXPECT_EQ(backend_->opened, std::vector<std::string>{"/dev/hidraw2"});
    EXPECT_EQ(lastDiagnostic(), "");
    Close_ZR_device();
}

// Both nodes refuse, and the state and text come from the first failure (hidraw1, EACCES,
// NOT_PERMITTED), not from EIO. The empty list that follows gives NOT_FOUND, so the state is
// recomputed on every attempt.
TEST_F(HidTransport, WhenNoListedInterfaceOpensTheFirstFailureIsTheOneReported)
{
    backend_->interfaces = {{"/dev/hidraw1", 0x251F, 0x1002, {kConfiguration}},
                            {"/dev/hidraw2", 0x251F, 0x1002, {kConfiguration}}};
    backend_->refuseWithErrno["/dev/hidraw1"] = EACCES;
    backend_->refuseWithErrno["/dev/hidraw2"] = EIO;
    EXPECT_EQ(Open_ZR_device(), 0);
    EXPECT_EQ(Get_open_state(), PELMO_OPEN_NOT_PERMITTED);
    EXPECT_NE(lastDiagnostic().find("/dev/hidraw1"), std::string::npos) << lastDiagnostic();

    backend_->interfaces = {};
    EXPECT_EQ(Open_ZR_device(), 0);
    EXPECT_EQ(Get_open_state(), PELMO_OPEN_NOT_FOUND);
}

// Closing with nothing open returns 1, and transfers return 0. A null buffer returns 0 even though
// AcceptingHandle accepts everything, so the library rejects it before reaching the handle. A
// repeated close still returns 1.
TEST_F(HidTransport, FeatureTransfersFailWhileNothingIsOpenAndCloseIsAlwaysHarmless)
{
    unsigned char report[64] = {0x60};
    EXPECT_EQ(Close_ZR_device(), 1);
    EXPECT_EQ(Close_FeatureDevice(), 1);
    EXPECT_EQ(SetFeature(report, sizeof report), 0);
    EXPECT_EQ(GetFeature(report, sizeof report), 0);

    backend_->interfaces = {{"/dev/hidraw1", 0x251F, 0x1002, {kConfiguration}}};
    ASSERT_EQ(Open_FeatureDevice(), 1);
    EXPECT_EQ(SetFeature(report, sizeof report), 1);
    EXPECT_EQ(GetFeature(report, sizeof report), 1);
    EXPECT_EQ(SetFeature(nullptr, 64), 0);
    EXPECT_EQ(Close_ZR_device(), 1);
    EXPECT_EQ(Close_ZR_device(), 1);
    EXPECT_EQ(SetFeature(report, sizeof report), 0);
}

// A second open performs a fresh open (two recorded), and transfers keep working on the new
// handle.
TEST_F(HidTransport, OpeningAgainReplacesTheOpenInterface)
{
    backend_->interfaces = {{"/dev/hidraw1", 0x251F, 0x1002, {kConfiguration}}};
    ASSERT_EQ(Open_ZR_device(), 1);
    ASSERT_EQ(Open_ZR_device(), 1);
    EXPECT_EQ(backend_->opened.size(), 2u);
    unsigned char report[8] = {0x03};
    EXPECT_EQ(GetFeature(report, sizeof report), 1);
    Close_ZR_device();
}

} // namespace
} // namespace pelmo::test
