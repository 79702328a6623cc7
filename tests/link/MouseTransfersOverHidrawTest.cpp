// The link's exchanges over the real hidraw backend and the tests' own fake
// hidraw driver: what a failed transfer's result tells the user.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>

#include "FakeHidrawKernel.h"
#include "LinkTestSupport.h"
#include "app/link/MouseTransfers.h"
#include "platform/hid/HidrawBackend.h"

namespace pelmo::test {
namespace {

// Installs a hidraw backend over the fake kernel as the in-process library's HID context and binds
// the library's entry points, so every transfer made through transfers_ reaches the fake driver.
class MouseTransfersOverHidraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend keeps its own reference to kernel_, which is why kernel_ is shared: the test
        // can still arrange failures on it after SetUp has run.
        device::replaceHidContext(std::make_unique<platform::HidContext>(
            std::make_unique<platform::HidrawBackend>(kernel_->sysfsRoot(), kernel_->deviceRoot(), kernel_,
                                                      std::chrono::milliseconds(100)),
            std::make_unique<platform::VirtualClock>()));
        platform::RecordingMessageBox messages;
        library_.bindEntryPoints(resolverOf(inProcessEntryPoints()), messages);
        // Binding must show no message; any message fails setup before a test starts.
        ASSERT_TRUE(messages.shown.empty());
    }
    // Restoring guardContext() keeps the next test, or the next loop iteration, from reaching a
    // kernel that has been replaced.
    void TearDown() override { device::replaceHidContext(guardContext()); }

    std::shared_ptr<FakeHidrawKernel> kernel_ = std::make_shared<FakeHidrawKernel>();
    app::DeviceLibrary library_;
    platform::VirtualClock clock_;
    // Declared after library_ and clock_, so both exist when this member is built from them.
    app::MouseTransfers transfers_{library_, clock_};
};

TEST_F(MouseTransfersOverHidraw, AFailedReadNamesWhatTheSystemSaidAndSavesNoProfiles)
{
    struct Case {
        const char* what;
        std::function<void(FakeHidrawKernel&)> arrange;
        std::string described;
    };
    const std::vector<Case> cases{
        {"replies cut short", [](FakeHidrawKernel& k) { k.shortTransfers(64); },
         "the mouse answered 64 of the 1041 bytes asked for while profile 1 was read"},
        {"requests cut short", [](FakeHidrawKernel& k) { k.shortTransfers(10); },
         "the mouse took 10 of the 64 bytes sent while profile 1 was read"},
        {"the request refused", [](FakeHidrawKernel& k) { k.failTransfers(EPIPE); },
         "the mouse refused the report (EPIPE) while profile 1 was read"},
        {"a bus error", [](FakeHidrawKernel& k) { k.failTransfers(EIO); },
         "the USB transfer failed (EIO) while profile 1 was read"},
        {"unplugged after the profiles", [](FakeHidrawKernel& k) { k.unplugAfter(21); },
         "the mouse was unplugged (ENODEV) when asked for its active profile"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Each row starts from a new fake kernel, because a failure arranged on the old one would
        // otherwise carry into later rows; SetUp must run after kernel_ is replaced so the backend
        // picks up the new one.
        TearDown();
        kernel_ = std::make_shared<FakeHidrawKernel>();
        SetUp();
        row.arrange(*kernel_);
        app::MouseRead read = transfers_.readProfiles();
        EXPECT_FALSE(read.result.ok());
        EXPECT_EQ(read.profiles, nullptr);
        // The description names what the system reported and the step that failed; in the last row
        // every profile read succeeds and only the active-profile query fails.
        EXPECT_EQ(read.result.describe(), row.described);
    }
}

TEST_F(MouseTransfersOverHidraw, ARefusedFirmwareQuerySaysSoInsteadOfTheMouseStoppingToAnswer)
{
    kernel_->failTransfers(EPIPE);
    app::FirmwareAnswer answer = transfers_.queryFirmware();
    EXPECT_EQ(answer.result.describe(), "the mouse refused the report (EPIPE) when asked for its firmware version");
}

TEST(FirmwareVersionForUser, TheNotReadyValueIsNoVersion)
{
    // Any other value reads as hundreds before the point, so 123 becomes "V1.23".
    EXPECT_EQ(app::firmwareVersionForUser(app::kFirmwareNotReady), "not ready");
    EXPECT_EQ(app::firmwareVersionForUser(123), "V1.23");
}

} // namespace
} // namespace pelmo::test
