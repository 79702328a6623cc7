// The small commands against the emulated mouse, read back from the
// protocol trace and the virtual clock.

#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "pelmo_api.h"

namespace pelmo::test {
namespace {

// Opening here and then clearing the trace leaves transfers() showing only what the test itself
// sends.
class DeviceCommands : public EmulatedMouseTest {
protected:
    void SetUp() override
    {
        EmulatedMouseTest::SetUp();
        ASSERT_EQ(Open_ZR_device(), 1);
        resetTrace();
    }
    void TearDown() override
    {
        Close_ZR_device();
        EmulatedMouseTest::TearDown();
    }
};

// One command: its request code and argument byte, and the pause it must take between sending and
// reading the answer.
struct CommandCase {
    const char* name;
    ApiResult (*run)();
    std::uint8_t code;
    std::uint8_t argument;
    std::uint32_t pauseMs;
};

// Globals, because the table's lambdas capture nothing and become plain function pointers.
std::uint16_t version;
std::uint8_t infoA, infoB, profile;

const CommandCase kCommands[] = {
    {"Get_fw_info", [] { return Get_fw_info(&version, &infoA, &infoB); }, 0x02, 0, 20},
    {"Get_fw_version", [] { return Get_fw_version(&version); }, 0x02, 0, 10},
    {"Get_current_profile_id", [] { return Get_current_profile_id(&profile); }, 0x03, 0, 10},
    {"Set_current_profile_id", [] { return Set_current_profile_id(3); }, 0x04, 3, 300},
    {"Set_LED_black_out", [] { return Set_LED_black_out(); }, 0x30, 0, 10},
    {"Set_LED_black_out_off", [] { return Set_LED_black_out_off(); }, 0x31, 0, 10},
};

TEST_F(DeviceCommands, EachCommandSendsItsRequestPausesAndReadsTheAnswer)
{
    for (const CommandCase& command : kCommands) {
        SCOPED_TRACE(command.name);
        resetTrace();
        EXPECT_EQ(command.run(), ApiResult::Ok);

        auto records = transfers();
        // Every command makes exactly three records: the request sent, the pause, and a 64-byte
        // read of the answer.
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].verb, "SET");
        EXPECT_EQ(records[0].bytes, commandRequest(command.code, command.argument));
        EXPECT_EQ(records[1].verb, "SLEEP");
        EXPECT_EQ(records[2].verb, "GET");
        EXPECT_EQ(records[2].argument, "64");
        // The virtual clock must show one pause per command, of that command's own length, e.g.
        // 300 ms after setting the profile.
        EXPECT_EQ(pauses(), std::vector<std::uint32_t>{command.pauseMs});
    }
}

TEST_F(DeviceCommands, CommandsWriteTheirOutputsAndChangeTheMouse)
{
    mouseState().firmwareVersion = 123; // answered as the bytes 7b 00
    mouseState().infoA = 0xA1;
    mouseState().infoB = 0xB2;
    version = 0;
    ASSERT_EQ(Get_fw_info(&version, &infoA, &infoB), ApiResult::Ok);
    EXPECT_EQ(version, 123);
    EXPECT_EQ(infoA, 0xA1);
    EXPECT_EQ(infoB, 0xB2);
    auto reply = transfers().back().bytes;
    // The version comes back low byte first at offsets 16 and 17: 123 is 0x7B then 0x00.
    EXPECT_EQ(reply[16], 0x7B);
    EXPECT_EQ(reply[17], 0x00);

    ASSERT_EQ(Set_current_profile_id(2), ApiResult::Ok);
    ASSERT_EQ(Get_current_profile_id(&profile), ApiResult::Ok);
    EXPECT_EQ(profile, 2);

    ASSERT_EQ(Set_LED_black_out(), ApiResult::Ok);
    EXPECT_EQ(mouseState().lightsOn, 0);
    ASSERT_EQ(Set_LED_black_out_off(), ApiResult::Ok);
    EXPECT_EQ(mouseState().lightsOn, 1);
}

TEST_F(DeviceCommands, FailuresLeaveTheOutputsUntouched)
{
    struct FailureCase {
        const char* name;
        void (*arm)(emulator::MouseFaults&);
        ApiResult expected;
        bool paused; // whether the request went out before the failure
    };
    const FailureCase cases[] = {
        {"unplugged", [](emulator::MouseFaults& f) { f.unplugged = 1; }, ApiResult::TransferFailed, false},
        {"refused with status 0",
         [](emulator::MouseFaults& f) { f.overrideStatus = 1, f.statusByte = 0; }, ApiResult::DeviceError, true},
        {"failed request", [](emulator::MouseFaults& f) { f.failSetAt = 1; }, ApiResult::TransferFailed, false},
        {"failed answer", [](emulator::MouseFaults& f) { f.failGetAt = 1; }, ApiResult::TransferFailed, true},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // The faults are cleared and armed again before each call, so both calls meet the same
        // failure.
        faults() = {};
        failure.arm(faults());
        resetTrace();
        // Sentinel values: any write to an output on a failed call would change them.
        version = 0x5555;
        infoA = infoB = profile = 0x55;
        EXPECT_EQ(Get_fw_info(&version, &infoA, &infoB), failure.expected);
        EXPECT_EQ(version, 0x5555);
        EXPECT_EQ(infoA, 0x55);
        EXPECT_EQ(infoB, 0x55);
        // Only failures that come after the request went out have passed through the pause.
        EXPECT_EQ(pauses().size(), failure.paused ? 1u : 0u);

        faults() = {};
        failure.arm(faults());
        EXPECT_EQ(Get_current_profile_id(&profile), failure.expected);
        EXPECT_EQ(profile, 0x55);
    }
}

TEST_F(DeviceCommands, ProfileNumbersThatFitAByteGoOutUncheckedAndTheMouseJudgesThem)
{
    // 7 fits in a byte, so it is sent as it stands; the mouse refuses it, which comes back as
    // DeviceError.
    EXPECT_EQ(Set_current_profile_id(7), ApiResult::DeviceError);
    EXPECT_EQ(transfers().front().bytes, commandRequest(0x04, 7));
    EXPECT_EQ(Set_current_profile_id(4), ApiResult::Ok);
    EXPECT_EQ(mouseState().currentProfile, 4);
}

TEST_F(DeviceCommands, ArgumentsOutOfRangeAreRejectedInsteadOfCutToTheirLowByte)
{
    // Static, so the capture-free lambdas below can name them.
    static DeviceProfile record;
    static std::uint8_t block[1024];
    const struct {
        const char* call;
        ApiResult (*run)();
    } cases[] = {
        {"Set_current_profile_id(256)", [] { return Set_current_profile_id(256); }},
        {"Set_current_profile_id(260)", [] { return Set_current_profile_id(260); }},
        {"Set_current_profile_id(-1)", [] { return Set_current_profile_id(-1); }},
        {"Set_driver_control(258)", [] { return Set_driver_control(258); }},
        {"Set_driver_control(-254)", [] { return Set_driver_control(-254); }},
        {"Read_flash_block(259)", [] { return Read_flash_block(259, block); }},
        {"Read_flash_block(-1)", [] { return Read_flash_block(-1, block); }},
        {"Read_profile(256)", [] { return Read_profile(256, &record); }},
        {"Read_profile(5)", [] { return Read_profile(5, &record); }},
        {"Read_profile(-1)", [] { return Read_profile(-1, &record); }},
    };
    mouseState().currentProfile = 1;
    for (const auto& rejected : cases) {
        SCOPED_TRACE(rejected.call);
        resetTrace();
        EXPECT_EQ(rejected.run(), ApiResult::Rejected);
        // A rejection happens before any transfer is made.
        EXPECT_TRUE(transfers().empty());
    }
    // Nothing reached the mouse, so its profile stays at 1.
    EXPECT_EQ(mouseState().currentProfile, 1);
}

TEST_F(DeviceCommands, CommandsWithoutAnOpenInterfaceFailAtTheFirstTransfer)
{
    Close_ZR_device();
    resetTrace();
    EXPECT_EQ(Set_LED_black_out(), ApiResult::TransferFailed);
    EXPECT_EQ(Set_driver_control(0), ApiResult::TransferFailed);
    EXPECT_EQ(Read_flash_block(0, nullptr), ApiResult::TransferFailed);
    // Without an interface each command fails on its first transfer, and nothing appears in the
    // trace.
    EXPECT_TRUE(transfers().empty());
}

TEST_F(DeviceCommands, TheQualityStubsAnswerOkWithoutTouchingTheMouse)
{
    faults().unplugged = 1;
    // Even with the mouse unplugged these answer Ok and send nothing.
    EXPECT_EQ(Get_squal(), ApiResult::Ok);
    EXPECT_EQ(Get_squal_avg(), ApiResult::Ok);
    EXPECT_EQ(Get_profile_state(), ApiResult::Ok);
    EXPECT_TRUE(transfers().empty());
}

std::vector<std::uint8_t> controlReport(std::uint8_t code, std::uint8_t argument4 = 0)
{
    // An eight-byte report: 0x03 first, the code in byte 1, and an optional argument in byte 4.
    return {0x03, code, 0, 0, argument4, 0, 0, 0};
}

TEST_F(DeviceCommands, DriverControlAcceptsOnlyModesZeroAndTwo)
{
    EXPECT_EQ(Set_driver_control(1), ApiResult::Rejected);
    // 0x101's low byte is 1, itself refused, so this value is refused either way.
    EXPECT_EQ(Set_driver_control(0x101), ApiResult::Rejected);
    EXPECT_TRUE(transfers().empty());

    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        resetTrace();
        EXPECT_EQ(Set_driver_control(mode), ApiResult::Ok);
        auto records = transfers();
        // Two requests, 0x10 and then the mode, each followed by a read; the waiting is done by
        // reading again, not by pausing.
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[0].bytes, controlReport(0x10));
        EXPECT_EQ(records[1].verb, "GET");
        EXPECT_EQ(records[2].bytes, controlReport(static_cast<std::uint8_t>(mode)));
        EXPECT_EQ(records[3].verb, "GET");
        EXPECT_TRUE(pauses().empty());
    }
}

TEST_F(DeviceCommands, DriverControlWaitsWhileTheMouseIsBusyButNotForever)
{
    faults().busyControlReads = 3;
    EXPECT_EQ(Set_driver_control(2), ApiResult::Ok);
    // Three busy answers then a done one make four reads for the first request and one for the
    // second; with the two requests, that is 7.
    EXPECT_EQ(transfers().size(), 2u + 4u + 1u); // two requests, four reads for the first, one for the second

    // Ten busy answers in a row: the mouse never became ready.
    resetTrace();
    faults().busyControlReads = 10;
    EXPECT_EQ(Set_driver_control(0), ApiResult::TransferFailed);
    // One request and ten reads, all busy: the wait gives up, and the second request is never
    // sent.
    EXPECT_EQ(transfers().size(), 11u);

    // A failed read right after a busy one keeps waiting; the next read says done.
    resetTrace();
    faults().busyControlReads = 1;
    faults().failGetAt = 2;
    // The second read fails after one busy answer; the wait goes on, and the third read reports
    // done.
    EXPECT_EQ(Set_driver_control(0), ApiResult::Ok);

    // A failed read that follows no busy answer ends the wait unsuccessfully.
    faults() = {};
    faults().failGetAt = 1;
    EXPECT_EQ(Set_driver_control(0), ApiResult::TransferFailed);

    // So does a done status other than 1.
    faults() = {};
    faults().overrideStatus = 1;
    faults().statusByte = 2;
    EXPECT_EQ(Set_driver_control(0), ApiResult::TransferFailed);
}

TEST_F(DeviceCommands, FlashBlocksArriveAfterASecond)
{
    std::uint8_t block[1024];
    ASSERT_EQ(Read_flash_block(3, block), ApiResult::Ok);
    auto records = transfers();
    ASSERT_EQ(records.size(), 3u);
    // The block number travels in byte 4, and the answer is read with length 1025 after a 1000 ms
    // pause.
    EXPECT_EQ(records[0].bytes, controlReport(0xF1, 0x03));
    EXPECT_EQ(records[2].argument, "1025");
    EXPECT_EQ(pauses(), std::vector<std::uint32_t>{1000});

    auto expected = backend_->mouse().flashBlock(3);
    // The bytes returned must equal the emulator's own copy of block 3.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block));
}

} // namespace
} // namespace pelmo::test
