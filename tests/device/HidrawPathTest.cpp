// The library over the real hidraw backend: enumeration, open, lock, ioctls
// and their errors, against the tests' own fake hidraw driver whose
// configuration node the emulated firmware answers.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

#include "DeviceTestSupport.h"
#include "FakeHidrawKernel.h"
#include "device/DeviceContext.h"
#include "pelmo_api.h"
#include "platform/hid/HidrawBackend.h"

namespace pelmo::test {
namespace {

// Runs the real HidrawBackend over the fake kernel's sysfs and device trees, with every transfer
// traced to a temporary file.
class HidrawPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkstemp creates a uniquely named empty file. Its descriptor is closed at once because
        // only the path goes to HidTrace.
        char pattern[] = "/tmp/pelmo-trace-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ASSERT_GE(fd, 0);
        ::close(fd);
        tracePath_ = pattern;
        // The exported API then uses this hidraw backend, a virtual clock and a trace written to
        // tracePath_.
        device::replaceHidContext(std::make_unique<platform::HidContext>(
            backend(), std::make_unique<platform::VirtualClock>(), std::make_unique<platform::HidTrace>(tracePath_)));
    }
    void TearDown() override
    {
        // The test's context is replaced first, and only then is the trace file unlinked.
        device::replaceHidContext(guardContext());
        ::unlink(tracePath_.c_str());
    }

    // Each call builds a new backend over the same kernel_. This lets a test open a node outside
    // the library, as the busy case does to hold hidraw3.
    std::unique_ptr<platform::HidrawBackend> backend() const
    {
        return std::make_unique<platform::HidrawBackend>(kernel_->sysfsRoot(), kernel_->deviceRoot(), kernel_,
                                                         std::chrono::milliseconds(100));
    }

    static std::string lastDiagnostic()
    {
        // The buffer is larger than in the transfer tests because these diagnostics carry paths,
        // ids and PIDs.
        char line[512];
        Get_last_diagnostic(line, sizeof line);
        return line;
    }

    // The trace's FAIL lines, without their verb.
    std::vector<std::string> failures() const
    {
        // The whole trace is re-read on each call. For example, a short read yields "GET 1041
        // SHORT 64".
        std::vector<std::string> lines;
        for (const TraceRecord& record : readTrace(tracePath_))
            if (record.verb == "FAIL")
                lines.push_back(record.argument);
        return lines;
    }

    // Shared with the backend, so tests can edit the mouse's state and inject faults while the
    // library is open.
    std::shared_ptr<FakeHidrawKernel> kernel_ = std::make_shared<FakeHidrawKernel>();
    std::string tracePath_;
};

TEST_F(HidrawPath, TheLibraryOpensTheMousesConfigurationNodeAndReadsItsProfiles)
{
    ASSERT_EQ(Open_ZR_device(), 1) << lastDiagnostic();
    EXPECT_EQ(Get_open_state(), PELMO_OPEN_OPENED);

    std::uint16_t version = 0;
    std::uint8_t infoA = 0, infoB = 0;
    ASSERT_EQ(Get_fw_info(&version, &infoA, &infoB), ApiResult::Ok);
    EXPECT_EQ(version, kernel_->mouse().state().firmwareVersion);

    // Byte 10 of image 2 is changed, so profile 2 can differ from profile 1 only if it is read
    // from the mouse's own image.
    kernel_->mouse().state().images[2][10] = 0x55;
    DeviceProfile record{};
    ASSERT_EQ(Read_profile(2, &record), ApiResult::Ok);
    DeviceProfile fromFactory{};
    EXPECT_EQ(Read_profile(1, &fromFactory), ApiResult::Ok);
    EXPECT_NE(std::memcmp(&record, &fromFactory, sizeof record), 0) << "profile 2 must be the mouse's own";
    Close_ZR_device();

    // Only the configuration node is talked to: never the foreign device that
    // carries the same collection, never the mouse's other interfaces.
    for (const std::string& transfer : kernel_->transfers())
        EXPECT_NE(transfer.find(" hidraw3 "), std::string::npos) << transfer;
    // The good path leaves no FAIL line in the trace.
    EXPECT_TRUE(failures().empty());
}

TEST_F(HidrawPath, AShortReplyFailsTheReadWithTheCounts)
{
    ASSERT_EQ(Open_ZR_device(), 1) << lastDiagnostic();
    // The kernel now answers with 64 bytes. A profile read asks for 1041, so both counts appear in
    // the diagnostic and the trace.
    kernel_->shortTransfers(64);
    DeviceProfile record{};
    EXPECT_EQ(Read_profile(0, &record), ApiResult::TransferFailed);
    EXPECT_EQ(lastDiagnostic(), "the mouse answered 64 of the 1041 bytes asked for");
    EXPECT_EQ(failures(), std::vector<std::string>{"GET 1041 SHORT 64"});
    Close_ZR_device();
}

TEST_F(HidrawPath, AFailedTransferKeepsItsErrnoInTheDiagnosticAndTheTrace)
{
    ASSERT_EQ(Open_ZR_device(), 1) << lastDiagnostic();
    // The first transfer of Get_fw_info is a 64-byte SET, and it fails with EPIPE.
    kernel_->failTransfers(EPIPE);
    std::uint16_t version = 0;
    std::uint8_t infoA = 0, infoB = 0;
    EXPECT_EQ(Get_fw_info(&version, &infoA, &infoB), ApiResult::TransferFailed);
    EXPECT_EQ(lastDiagnostic(), "the mouse refused the report (EPIPE)");
    EXPECT_EQ(failures(), std::vector<std::string>{"SET 64 EPIPE"});

    kernel_->unplugAfter(2);
    DeviceProfile record{};
    EXPECT_EQ(Read_profile(0, &record), ApiResult::TransferFailed);
    EXPECT_EQ(lastDiagnostic(), "the mouse was unplugged (ENODEV)");
    // back() is used because the earlier EPIPE failure is still in the trace.
    EXPECT_EQ(failures().back(), "GET 1041 ENODEV");
    Close_ZR_device();
}

TEST_F(HidrawPath, AnOpenThatFailsSaysWhyAndWhatItMeans)
{
    // Each row arranges one fault and gives the open state and the diagnostic text it must
    // produce.
    struct Case {
        const char* what;
        std::function<void(FakeHidrawKernel&)> arrange;
        int state;
        std::string diagnosticMentions;
    };
    // Declared outside the rows so that the busy row's handle stays open through Open_ZR_device.
    // It is released at the end of every row.
    std::unique_ptr<platform::HidHandle> holder;
    const std::vector<Case> cases{
        {"no permission", [](FakeHidrawKernel& k) { k.failOpen("hidraw3", EACCES); }, PELMO_OPEN_NOT_PERMITTED,
         "permission denied"},
        {"unplugged", [](FakeHidrawKernel& k) { k.unplugAfter(0); }, PELMO_OPEN_NOT_FOUND, "no Pelmo mouse"},
        {"gone between listing and opening", [](FakeHidrawKernel& k) { k.failOpen("hidraw3", ENOENT); },
         PELMO_OPEN_GONE, "unplugged"},
        {"its number went to another device", [](FakeHidrawKernel& k) { k.reassign("hidraw3"); },
         PELMO_OPEN_WRONG_DEVICE, "belongs to another device (USB 046d:c52b)"},
        {"held by another program",
         [&](FakeHidrawKernel& k) {
             platform::HidOpenError error;
             // Opening hidraw3 through a second backend leaves it held. The library's open must
             // then report this process's PID.
             holder = backend()->open(k.nodePath("hidraw3"), error);
         },
         PELMO_OPEN_BUSY, "busy with another program (PID " + std::to_string(::getpid())},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // kernel_ is replaced between TearDown and SetUp because SetUp's backend() reads it. Each
        // row therefore starts with a fresh driver and trace, free of earlier faults.
        TearDown();
        kernel_ = std::make_shared<FakeHidrawKernel>();
        SetUp();
        row.arrange(*kernel_);
        EXPECT_EQ(Open_ZR_device(), 0);
        EXPECT_EQ(Get_open_state(), row.state);
        EXPECT_NE(lastDiagnostic().find(row.diagnosticMentions), std::string::npos) << lastDiagnostic();
        // Whatever the failure, no transfer may reach any node.
        EXPECT_TRUE(kernel_->transfers().empty()) << "nothing may be sent to a node that is not the mouse's";
        holder.reset();
    }
}

} // namespace
} // namespace pelmo::test
