/*
 * Drives EmulatedMouse only through its byte-level setFeature and getFeature calls and its state,
 * and pins down four report kinds by id and exact length: 64-byte command reports (0x60),
 * 1041-byte profile-data reports (0x61), 8-byte control reports (0x03) and 1025-byte read-only
 * flash reports (0x05). Helpers build every request as a zeroed buffer with the id in byte 0, the
 * command in byte 1, the profile in byte 5, the half in byte 6 and data from byte 16. A get
 * returns the reply that the last set left pending. The tests cover command replies, profile
 * halves, flash blocks, faults injected through state().faults, and the checks the serialized
 * state file must pass.
 */
#include "emulator/EmulatedMouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace pelmo::emulator {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteAt = std::pair<std::size_t, std::uint8_t>;

// These are the only lengths each report accepts; RefuseWrongLengthsAndUnknownReportIds shows that
// one byte more or less fails.
constexpr std::size_t kCommandSize = 64;
constexpr std::size_t kProfileDataSize = 1041;
constexpr std::size_t kControlSize = 8;
constexpr std::size_t kFlashSize = 1025;

// A report buffer holding `id` followed by zeros, with `bytes` written over it.
Bytes report(std::uint8_t id, std::size_t length, std::initializer_list<ByteAt> bytes = {})
{
    // Every offset in bytes must lie below length; byte 0 is always the id.
    Bytes buffer(length, 0);
    buffer[0] = id;
    for (auto [offset, value] : bytes)
        buffer[offset] = value;
    return buffer;
}

Bytes commandRequest(std::uint8_t command, std::uint8_t profile = 0, std::uint8_t half = 0)
{
    return report(0x60, kCommandSize, {{1, command}, {5, profile}, {6, half}});
}

Bytes writeHalfRequest(std::uint8_t profile, std::uint8_t half, const std::uint8_t* data, std::uint8_t command = 0x08)
{
    // The 1024 data bytes start at offset 16. command defaults to 0x08, the write; the refusal
    // test passes other values through it.
    Bytes buffer = report(0x61, kProfileDataSize, {{1, command}, {5, profile}, {6, half}});
    std::memcpy(buffer.data() + 16, data, 1024);
    return buffer;
}

bool set(EmulatedMouse& mouse, const Bytes& buffer)
{
    return mouse.setFeature(buffer.data(), buffer.size());
}

// Reads a report that is expected to arrive; a failed transfer fails the test.
Bytes get(EmulatedMouse& mouse, std::uint8_t id, std::size_t length)
{
    Bytes buffer = report(id, length);
    // The failure is non-fatal, so the caller still gets the buffer, unchanged where the mouse
    // wrote nothing.
    EXPECT_TRUE(mouse.getFeature(buffer.data(), buffer.size())) << "get of report " << int(id);
    return buffer;
}

// The reply to a command is fetched from the same 0x60 report the request went out on.
Bytes askCommand(EmulatedMouse& mouse, std::uint8_t command, std::uint8_t profile = 0)
{
    EXPECT_TRUE(set(mouse, commandRequest(command, profile)));
    return get(mouse, 0x60, kCommandSize);
}

Bytes readHalf(EmulatedMouse& mouse, std::uint8_t profile, std::uint8_t half)
{
    // Command 0x07 asks for one half, but its reply arrives on the 0x61 data report.
    EXPECT_TRUE(set(mouse, commandRequest(0x07, profile, half)));
    return get(mouse, 0x61, kProfileDataSize);
}

std::uint16_t versionIn(const Bytes& reply)
{
    // The version is little-endian in bytes 16 and 17. For example, 1002 is 0x03EA, so byte 16 is
    // 0xEA and byte 17 is 0x03, as the firmware-info case expects.
    return static_cast<std::uint16_t>(reply[16] | (reply[17] << 8));
}

// Every profile image filled with bytes that differ between profiles and
// between halves, so a mixed-up offset shows.
MouseState patternedState()
{
    MouseState state = EmulatedMouse::factoryState();
    for (std::size_t p = 0; p < kProfileCount; ++p)
        for (std::size_t i = 0; i < kProfileImageSize; ++i)
            state.images[p][i] = static_cast<std::uint8_t>(p * 41 + i * 7 + i / 1024);
    return state;
}

TEST(EmulatedMouseCommands, AnswerEachCommandWithExactlyItsReplyBytes)
{
    struct Case {
        const char* what;
        std::uint8_t command;
        std::uint8_t argument;
        std::uint8_t lightsBefore;
        // Lists only the bytes the reply must carry; the rest of the 64 must be zero.
        std::vector<ByteAt> reply; // everything not listed is zero
        std::uint8_t profileAfter;
        std::uint8_t lightsAfter;
    };
    const Case cases[] = {
        {"firmware info", 0x02, 0, 1, {{1, 1}, {16, 0xEA}, {17, 0x03}, {54, 0x22}, {55, 0x11}}, 3, 1},
        {"current profile", 0x03, 0, 1, {{1, 1}, {16, 3}}, 3, 1},
        {"set current profile", 0x04, 4, 1, {{1, 1}}, 4, 1},
        {"set a profile the mouse lacks", 0x04, 5, 1, {{1, 0}}, 3, 1},
        {"lighting off", 0x30, 0, 1, {{1, 1}}, 3, 0},
        {"lighting on", 0x31, 0, 0, {{1, 1}}, 3, 1},
        {"unknown command", 0x55, 0, 1, {{1, 0}}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh mouse on profile 3 with non-zero info bytes, so a reply
        // that leaked them or a command that moved the profile would show.
        MouseState state = EmulatedMouse::factoryState();
        state.firmwareVersion = 1002; // V10.02, both bytes non-zero
        state.infoA = 0x11;
        state.infoB = 0x22;
        state.currentProfile = 3;
        state.lightsOn = c.lightsBefore;
        EmulatedMouse mouse(state);

        Bytes expected = report(0x60, kCommandSize);
        for (auto [offset, value] : c.reply)
            expected[offset] = value;
        EXPECT_EQ(askCommand(mouse, c.command, c.argument), expected);
        EXPECT_EQ(mouse.state().currentProfile, c.profileAfter);
        EXPECT_EQ(mouse.state().lightsOn, c.lightsAfter);
    }
}

TEST(EmulatedMouseCommands, AnswerStatusZeroWhenNothingIsPending)
{
    EmulatedMouse mouse;
    // With nothing pending, each readable report comes back as just its id followed by zeros.
    EXPECT_EQ(get(mouse, 0x60, kCommandSize), report(0x60, kCommandSize));
    EXPECT_EQ(get(mouse, 0x61, kProfileDataSize), report(0x61, kProfileDataSize));
    EXPECT_EQ(get(mouse, 0x05, kFlashSize), report(0x05, kFlashSize));
}

TEST(EmulatedMouseCommands, KeepAReplyUntilTheNextCommandReplacesIt)
{
    EmulatedMouse mouse;
    ASSERT_TRUE(set(mouse, commandRequest(0x03)));
    Bytes first = get(mouse, 0x60, kCommandSize);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(get(mouse, 0x60, kCommandSize), first);

    // A profile read answers on the data report, so the command report no
    // longer holds the earlier reply.
    ASSERT_TRUE(set(mouse, commandRequest(0x07, 1, 0)));
    EXPECT_EQ(get(mouse, 0x60, kCommandSize), report(0x60, kCommandSize));
    // Status byte 1 marks the profile read as answered on the data report.
    EXPECT_EQ(get(mouse, 0x61, kProfileDataSize)[1], 1);
}

TEST(EmulatedMouseProfiles, FactoryImagesHoldTheDocumentedBytes)
{
    for (std::uint8_t p = 0; p < kProfileCount; ++p) {
        SCOPED_TRACE(int(p));
        ProfileImageBytes expected{};
        // Offsets left out of this list stay zero in expected, so the comparison checks the whole
        // image.
        const std::vector<ByteAt> bytes = {
            {0, p}, {1, 1}, {17, 0x00}, {18, 0x08}, {21, 2},
            {52, 1}, {53, 2}, {54, 4}, {55, 8}, {56, 1}, {57, 2}, {58, 4}, {59, 12},
            {60, 9}, {61, 9}, {62, 18}, {63, 18}, {64, 40}, {65, 40}, {66, 67}, {67, 67},
            {68, 4}, {69, 9},
        };
        for (auto [offset, value] : bytes)
            expected[offset] = value;
        const std::pair<std::uint8_t, std::uint8_t> buttons[13] = {{0x00, 0x01}, {0x00, 0x02}, {0x00, 0x04}, {0x0A, 0x01}, {0x0B, 0x01},
                                    {0x00, 0x10}, {0x00, 0x08}, {0xFF, 0x01}, {0xFF, 0x01}, {0x08, 0x01},
                                    {0xFF, 0x01}, {0x01, 0x01}, {0x01, 0xFF}};
        for (std::size_t k = 0; k < 13; ++k) {
            // The 13 button entries take two bytes each at a stride of 7 from offset 80. For
            // example, k = 12 lands at 164 and 165.
            expected[80 + 7 * k] = buttons[k].first;
            expected[80 + 7 * k + 1] = buttons[k].second;
        }
        EXPECT_EQ(EmulatedMouse::factoryImages()[p], expected);

        // The same bytes come out of a new mouse over the protocol.
        EmulatedMouse mouse;
        Bytes low = readHalf(mouse, p, 0);
        // Only the low half is read over the protocol; its data starts at reply offset 16.
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 1024, low.begin() + 16));
    }
}

TEST(EmulatedMouseProfiles, FactoryStateIsProfileZeroLitAtV123WithoutFaults)
{
    const MouseState state = EmulatedMouse::factoryState();
    EXPECT_EQ(state.currentProfile, 0);
    EXPECT_EQ(state.lightsOn, 1);
    EXPECT_EQ(state.firmwareVersion, 123);
    EXPECT_EQ(state.infoA, 0x10);
    EXPECT_EQ(state.infoB, 0x02);
    const MouseFaults none{};
    // A value-initialised MouseFaults sets every fault to zero, so equal bytes mean the factory
    // state injects nothing.
    EXPECT_EQ(std::memcmp(&state.faults, &none, sizeof(none)), 0);
    EXPECT_TRUE(EmulatedMouse().plugged());
}

TEST(EmulatedMouseProfiles, StoreWrittenHalvesAndReadThemBackLeavingOtherProfilesAlone)
{
    const MouseState patterned = patternedState();
    EmulatedMouse mouse;
    for (std::uint8_t half = 0; half < 2; ++half) {
        ASSERT_TRUE(set(mouse, writeHalfRequest(2, half, patterned.images[2].data() + half * 1024)));
        // Each half-write answers status 1 on the command report, not on the data report.
        EXPECT_EQ(get(mouse, 0x60, kCommandSize), report(0x60, kCommandSize, {{1, 1}}));
    }
    EXPECT_EQ(mouse.state().images[2], patterned.images[2]);

    for (std::uint8_t half = 0; half < 2; ++half) {
        SCOPED_TRACE(int(half));
        Bytes expected = report(0x61, kProfileDataSize, {{1, 1}, {5, 2}, {6, half}});
        std::memcpy(expected.data() + 16, patterned.images[2].data() + half * 1024, 1024);
        EXPECT_EQ(readHalf(mouse, 2, half), expected);
    }
    // The other four profiles must still equal their factory images after profile 2 is written.
    for (std::size_t p : {0, 1, 3, 4})
        EXPECT_EQ(mouse.state().images[p], EmulatedMouse::factoryImages()[p]) << "profile " << p;
}

TEST(EmulatedMouseProfiles, RefuseWritesAndReadsOutsideTheImages)
{
    struct Case {
        const char* what;
        std::uint8_t command;
        std::uint8_t profile;
        std::uint8_t half;
    };
    const Case cases[] = {
        {"profile 5", 0x08, 5, 0},
        {"half 2", 0x08, 0, 2},
        {"profile 255", 0x08, 255, 1},
        {"not a write", 0x09, 0, 0},
    };
    // The junk comes from patterned profile 4, which differs from every factory image, so any
    // write that landed would show.
    const ProfileImageBytes junk = patternedState().images[4];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedMouse mouse;
        ASSERT_TRUE(set(mouse, writeHalfRequest(c.profile, c.half, junk.data(), c.command)));
        // The set call itself succeeds; the refusal shows only as status 0 in the reply.
        EXPECT_EQ(get(mouse, 0x60, kCommandSize)[1], 0);
        const MouseState factory = EmulatedMouse::factoryState();
        EXPECT_EQ(std::memcmp(mouse.state().images, factory.images, sizeof(factory.images)), 0);

        if (c.command == 0x08) {
            // Reading back the same out-of-range address answers with an all-zero data report,
            // status included.
            EXPECT_EQ(readHalf(mouse, c.profile, c.half), report(0x61, kProfileDataSize));
        }
    }
}

TEST(EmulatedMouseFlash, ServesProfileImagesAsBlocksAndErasedFlashBeyond)
{
    EmulatedMouse mouse(patternedState());
    for (int block : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 255}) {
        SCOPED_TRACE(block);
        std::array<std::uint8_t, 1024> expected;
        // Blocks 0 to 9 map to profile block / 2 and half block % 2; for example, block 7 is the
        // second half of profile 3. Blocks from 10 up read as 0xFF.
        if (block < 10)
            std::memcpy(expected.data(), mouse.state().images[block / 2].data() + (block % 2) * 1024, 1024);
        else
            expected.fill(0xFF);
        EXPECT_EQ(mouse.flashBlock(static_cast<std::uint8_t>(block)), expected);

        // A control set with 0xF1 in byte 1 and the block number in byte 4 picks the block. The
        // control get answers 1, and the flash report then carries the block's 1024 bytes right
        // after its id.
        ASSERT_TRUE(set(mouse, report(0x03, kControlSize, {{1, 0xF1}, {4, static_cast<std::uint8_t>(block)}})));
        EXPECT_EQ(get(mouse, 0x03, kControlSize)[1], 1);
        Bytes reply = get(mouse, 0x05, kFlashSize);
        EXPECT_EQ(reply[0], 0x05);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reply.begin() + 1));
    }
}

TEST(EmulatedMouseFaults, OverriddenStatusReplacesEveryStatusByteSent)
{
    EmulatedMouse mouse;
    mouse.state().faults.overrideStatus = 1;
    mouse.state().faults.statusByte = 0x7E;

    // The override applies even to the empty reply given when nothing is pending.
    EXPECT_EQ(get(mouse, 0x60, kCommandSize)[1], 0x7E); // nothing pending
    EXPECT_EQ(askCommand(mouse, 0x03)[1], 0x7E);
    EXPECT_EQ(askCommand(mouse, 0x55)[1], 0x7E);
    Bytes data = readHalf(mouse, 1, 0);
    EXPECT_EQ(data[1], 0x7E);
    // Byte 16 is the first image byte, which factory images set to the profile number, here 1.
    EXPECT_EQ(data[16], 1) << "the data still comes with the overridden status";
    EXPECT_EQ(get(mouse, 0x03, kControlSize)[1], 0x7E);
}

TEST(EmulatedMouseFaults, FailSetAtFailsOnlyTheNthSetAndLeavesNoTrace)
{
    EmulatedMouse mouse;
    // Only the third set fails: the state stays on profile 2 and the pending reply is still the
    // second set's. The same request sent next succeeds, so the count does not fire again.
    mouse.state().faults.failSetAt = 3;
    EXPECT_TRUE(set(mouse, commandRequest(0x04, 1)));
    EXPECT_TRUE(set(mouse, commandRequest(0x04, 2)));
    EXPECT_FALSE(set(mouse, commandRequest(0x04, 4)));
    EXPECT_EQ(mouse.state().currentProfile, 2);
    EXPECT_EQ(get(mouse, 0x60, kCommandSize)[1], 1) << "the reply of the last set that worked";
    EXPECT_TRUE(set(mouse, commandRequest(0x04, 4)));
    EXPECT_EQ(mouse.state().currentProfile, 4);
    EXPECT_TRUE(mouse.plugged());
}

TEST(EmulatedMouseFaults, FailGetAtFailsOnlyTheNthGetWithoutTouchingTheBuffer)
{
    EmulatedMouse mouse;
    // The first get is a busy control read. The second get is the one that fails, so the busy
    // count drops only once, from 5 to 4.
    mouse.state().faults.failGetAt = 2;
    mouse.state().faults.busyControlReads = 5;
    ASSERT_TRUE(set(mouse, commandRequest(0x03)));
    get(mouse, 0x03, kControlSize);

    Bytes untouched = report(0x03, kControlSize, {{1, 0xAB}});
    EXPECT_FALSE(mouse.getFeature(untouched.data(), untouched.size()));
    EXPECT_EQ(untouched, report(0x03, kControlSize, {{1, 0xAB}}));
    EXPECT_EQ(mouse.state().faults.busyControlReads, 4u) << "the failed read does not count as a busy answer";
    // The command reply from the earlier set is still pending after the failed get.
    EXPECT_EQ(get(mouse, 0x60, kCommandSize)[1], 1);
}

TEST(EmulatedMouseFaults, ControlReadsAnswerBusyUntilTheCountIsUsedUp)
{
    EmulatedMouse mouse;
    mouse.state().faults.busyControlReads = 2;
    ASSERT_TRUE(set(mouse, report(0x03, kControlSize, {{1, 0x10}})));
    // Two busy reads answer status 3. After that, reads answer 1 and the count stays at zero.
    for (std::uint8_t expected : std::initializer_list<std::uint8_t>{3, 3, 1, 1})
        EXPECT_EQ(get(mouse, 0x03, kControlSize), report(0x03, kControlSize, {{1, expected}}));
    EXPECT_EQ(mouse.state().faults.busyControlReads, 0u);
}

TEST(EmulatedMouseFaults, VersionRepliesCarryCCCCUntilTheCountIsUsedUp)
{
    EmulatedMouse mouse;
    mouse.state().faults.notReadyVersionReads = 2;
    // Command 0x03 carries no version, so its bytes 16 and 17 read 0 and it does not use up the
    // count.
    EXPECT_EQ(versionIn(askCommand(mouse, 0x03)), 0) << "only version replies count";
    for (std::uint16_t expected : std::initializer_list<std::uint16_t>{0xCCCC, 0xCCCC, 123, 123})
        EXPECT_EQ(versionIn(askCommand(mouse, 0x02)), expected);
    EXPECT_EQ(mouse.state().faults.notReadyVersionReads, 0u);
}

TEST(EmulatedMouseFaults, UnplugsAfterTheNthTransferCountingFailedOnes)
{
    EmulatedMouse mouse;
    mouse.state().faults.unplugAfterTransfers = 3;
    // The too-short set fails but still counts as the first of the three transfers.
    Bytes tooShort = report(0x60, kCommandSize - 1);
    EXPECT_FALSE(mouse.setFeature(tooShort.data(), tooShort.size()));
    EXPECT_TRUE(set(mouse, commandRequest(0x04, 2)));
    EXPECT_TRUE(mouse.plugged());
    get(mouse, 0x60, kCommandSize); // the third transfer still completes
    EXPECT_FALSE(mouse.plugged());

    Bytes buffer = report(0x60, kCommandSize);
    // Once unplugged, both directions fail and the state keeps its last value, profile 2.
    EXPECT_FALSE(mouse.getFeature(buffer.data(), buffer.size()));
    EXPECT_FALSE(set(mouse, commandRequest(0x04, 3)));
    EXPECT_EQ(mouse.state().currentProfile, 2);
}

TEST(EmulatedMouseTransfers, RefuseWrongLengthsAndUnknownReportIds)
{
    struct Case {
        std::uint8_t id;
        std::size_t length;
        bool tryGet;
    };
    // The cases are one byte short or long for each id, two unknown ids, and a set on the flash
    // report at its own length. Every request carries a profile change to 3, so currentProfile
    // staying 0 shows that none was acted on.
    const Case cases[] = {
        {0x60, 63, true}, {0x60, 65, true}, {0x61, 1040, true}, {0x61, 1042, true},
        {0x03, 7, true},  {0x03, 64, true}, {0x05, 1024, true}, {0x05, 1026, true},
        {0x42, 64, true}, {0x00, 64, true}, {0x05, 1025, false}, // the flash report is read-only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "report " << int(c.id) << ", " << c.length << " bytes");
        EmulatedMouse mouse;
        Bytes request = report(c.id, c.length, {{1, 0x04}, {5, 3}});
        EXPECT_FALSE(set(mouse, request));
        EXPECT_EQ(mouse.state().currentProfile, 0);
        if (c.tryGet) {
            Bytes buffer = report(c.id, c.length);
            EXPECT_FALSE(mouse.getFeature(buffer.data(), buffer.size()));
        }
    }

    EmulatedMouse mouse;
    // Null buffers are refused in both directions.
    EXPECT_FALSE(mouse.setFeature(nullptr, 0));
    EXPECT_FALSE(mouse.getFeature(nullptr, 64));
}

TEST(EmulatedMouseStateFile, RoundTripsEveryField)
{
    MouseState state = patternedState();
    state.currentProfile = 4;
    state.lightsOn = 0;
    state.firmwareVersion = 204;
    state.infoA = 0x33;
    state.infoB = 0x44;
    state.faults.overrideStatus = 1;
    state.faults.statusByte = 9;
    state.faults.failSetAt = 7;
    // A count above 65535 checks that the field round-trips wider than two bytes.
    state.faults.unplugAfterTransfers = 100000;

    const std::optional<MouseState> loaded = EmulatedMouse::deserialize(EmulatedMouse::serialize(state));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(std::memcmp(&*loaded, &state, sizeof(state)), 0);
}

TEST(EmulatedMouseStateFile, RefusesTruncatedOrGarbledFiles)
{
    const Bytes good = EmulatedMouse::serialize(EmulatedMouse::factoryState());
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Copies the good file with one byte replaced; the case names say which header field each
    // offset belongs to.
    auto changed = [&good](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + 16)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"one byte long", [&good] { Bytes b = good; b.push_back(0); return b; }()},
        {"wrong magic", changed(7, 'X')},
        {"format version 2", changed(8, 2)},
        {"payload size off by one", changed(12, static_cast<std::uint8_t>(good[12] + 1))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(EmulatedMouse::deserialize(c.bytes).has_value()) << c.what;
}

TEST(EmulatedMouseStateFile, BringsOutOfRangeValuesBackIntoRange)
{
    MouseState state = EmulatedMouse::factoryState();
    // Values out of range are brought back into range on load: profile 9 becomes 0, lights 0x80
    // become 1, and unplugged 2 becomes 1.
    state.currentProfile = 9;
    state.lightsOn = 0x80;
    state.faults.unplugged = 2;
    const std::optional<MouseState> loaded = EmulatedMouse::deserialize(EmulatedMouse::serialize(state));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->currentProfile, 0);
    EXPECT_EQ(loaded->lightsOn, 1);
    EXPECT_EQ(loaded->faults.unplugged, 1);
}

// The state fuzzer starts from this file, so it must stay a state file this
// build accepts; write a new one (pelmoctl --emulate=FILE info) when the
// format changes.
TEST(EmulatedMouseStateFile, TheFuzzersSeedIsAValidStateFile)
{
    std::ifstream file(PELMO_FIXTURES "/emulator/factory_mouse.state", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The seed file must be exactly this size, as well as accepted by deserialize.
    EXPECT_EQ(bytes.size(), 10288u);
    EXPECT_TRUE(EmulatedMouse::deserialize(bytes));
}

} // namespace
} // namespace pelmo::emulator
