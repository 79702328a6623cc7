/*
 * Emulates the mouse's feature-report protocol in memory. Each setFeature decodes a command,
 * profile-data or control report, updates MouseState and records a CommandReply. The next
 * getFeature of the command or profile-data report builds its answer from that reply, and a flash
 * block read returns the block named by the last control request. Fault counters in MouseState can
 * fail chosen transfers, drop a profile write, answer busy or not-ready, replace the status byte
 * or unplug the mouse after some transfers. serialize and deserialize turn the whole state into a
 * checked byte image and back.
 */
#include "emulator/EmulatedMouse.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace pelmo::emulator {

namespace {

// Report ids; reportSize pairs each one with its exact length, which counts the id byte.
constexpr std::uint8_t kCommandReport = 0x60;
constexpr std::uint8_t kProfileDataReport = 0x61;
constexpr std::uint8_t kControlReport = 0x03;
constexpr std::uint8_t kFlashBlockReport = 0x05;

constexpr std::size_t kCommandReportSize = 64;
// The profile data report holds a 1024-byte half starting at kPayloadOffset 16, so the half ends
// at byte 1039.
constexpr std::size_t kProfileDataReportSize = 1041;
constexpr std::size_t kControlReportSize = 8;
constexpr std::size_t kFlashBlockReportSize = 1025;

constexpr std::uint8_t kCommandFirmwareInfo = 0x02;
constexpr std::uint8_t kCommandCurrentProfile = 0x03;
constexpr std::uint8_t kCommandSetCurrentProfile = 0x04;
constexpr std::uint8_t kCommandReadProfileHalf = 0x07;
constexpr std::uint8_t kCommandWriteProfileHalf = 0x08;
constexpr std::uint8_t kCommandLightingOff = 0x30;
constexpr std::uint8_t kCommandLightingOn = 0x31;

constexpr std::uint8_t kControlFlashBlockRequest = 0xF1;

// A status goes out in byte 1 of the reply, through sentStatus.
constexpr std::uint8_t kStatusFailed = 0;
constexpr std::uint8_t kStatusOk = 1;
constexpr std::uint8_t kStatusBusy = 3;

// Where the fields sit in the command and profile data reports.
constexpr std::size_t kStatusOffset = 1;
// Byte 1 carries the command in a request and the status in a reply.
constexpr std::size_t kCommandOffset = 1;
constexpr std::size_t kProfileArgumentOffset = 5;
constexpr std::size_t kHalfArgumentOffset = 6;
constexpr std::size_t kPayloadOffset = 16;
constexpr std::size_t kInfoByteBOffset = 54;
constexpr std::size_t kInfoByteAOffset = 55;
constexpr std::size_t kFlashBlockNumberOffset = 4;

// The assert ties a profile half to one flash block, so flashBlock can map block n to half n % 2
// of profile n / 2.
constexpr std::size_t kHalfSize = kProfileImageSize / 2;
constexpr std::size_t kFlashBlockSize = 1024;
static_assert(kHalfSize == kFlashBlockSize, "each profile half fills exactly one flash block");

// Zero for a report id the mouse does not have.
constexpr std::size_t reportSize(std::uint8_t reportId)
{
    switch (reportId) {
    case kCommandReport:
        return kCommandReportSize;
    case kProfileDataReport:
        return kProfileDataReportSize;
    case kControlReport:
        return kControlReportSize;
    case kFlashBlockReport:
        return kFlashBlockReportSize;
    default:
        return 0;
    }
}

// Guards every index into images: only profiles below kProfileCount and halves 0 and 1 pass.
[[nodiscard]] bool validProfileHalf(std::uint8_t profile, std::uint8_t half)
{
    return profile < kProfileCount && half < 2;
}

// Builds the shipped image of one profile: every byte is zero except the profile number, the
// enabled flag, the size, the report rate, the DPI tables, angle snapping, lift-off and the kind
// and value of 13 button entries.
ProfileImageBytes makeFactoryImage(std::uint8_t profile)
{
    ProfileImageBytes image{};
    auto put = [&image](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };

    put(0, {profile, 1});
    put(17, {0x00, 0x08});                        // 2048, little-endian
    put(21, {2});                                 // report rate 500 Hz
    put(52, {1, 2, 4, 8});                        // optical DPI levels in steps of 400
    put(56, {1, 2, 4, 12});                       // DUVO DPI levels in steps of 400
    put(60, {9, 9, 18, 18, 40, 40, 67, 67});      // laser X and Y per level in steps of 90
    put(68, {4});                                 // angle snapping
    put(69, {9});                                 // lift-off distance

    // Each button entry is (kind, value, address lo, address hi, count lo,
    // count hi, macro number); a factory mouse binds no macros, so only kind
    // and value are set.
    struct ButtonBinding {
        std::uint8_t kind;
        std::uint8_t value;
    };
    // In the image an entry is seven bytes, the ones DeviceButton sends, starting at byte 80; the
    // 13th entry ends at 80 + 13 * 7 = 171.
    constexpr std::size_t kButtonTableOffset = 80;
    constexpr std::size_t kButtonEntrySize = 7;
    constexpr ButtonBinding kFactoryButtons[] = {
        {0x00, 0x01}, {0x00, 0x02}, {0x00, 0x04}, {0x0A, 0x01}, {0x0B, 0x01},
        {0x00, 0x10}, {0x00, 0x08}, {0xFF, 0x01}, {0xFF, 0x01}, {0x08, 0x01},
        {0xFF, 0x01}, {0x01, 0x01}, {0x01, 0xFF},
    };
    std::size_t offset = kButtonTableOffset;
    for (const ButtonBinding& button : kFactoryButtons) {
        put(offset, {button.kind, button.value});
        offset += kButtonEntrySize;
    }
    return image;
}

// The state file's header. Its fields are stored in the machine's byte order:
// the file is shared between processes on one machine, never carried across.
#pragma pack(push, 1)
struct StateFileHeader {
    char magic[8];
    std::uint32_t formatVersion;
    std::uint32_t payloadSize;
};
#pragma pack(pop)
// The file is this header followed by MouseState's raw bytes.
static_assert(sizeof(StateFileHeader) == 16);
static_assert(std::is_trivially_copyable_v<MouseState>, "MouseState is copied to and from the file byte by byte");

constexpr char kStateFileMagic[8] = {'P', 'E', 'L', 'M', 'O', 'E', 'M', 'U'};
constexpr std::uint32_t kStateFileFormatVersion = 1;

// A state file may have been edited by hand or by an older build. Flags that
// are tested against zero become exactly 0 or 1, and a current profile the
// mouse could not have is reset, so nothing that reads the state later sees a
// value outside its range.
void normalise(MouseState& state)
{
    if (state.currentProfile >= kProfileCount)
        state.currentProfile = 0;
    state.lightsOn = state.lightsOn != 0 ? 1 : 0;
    state.faults.unplugged = state.faults.unplugged != 0 ? 1 : 0;
    state.faults.overrideStatus = state.faults.overrideStatus != 0 ? 1 : 0;
    std::fill(std::begin(state.reserved), std::end(state.reserved), std::uint8_t{0});
}

} // namespace

// Every profile starts with its factory image; all other fields, firmware version and faults
// included, start at zero.
EmulatedMouse::EmulatedMouse()
    : state_(factoryState())
{
}

EmulatedMouse::EmulatedMouse(const MouseState& state)
    : state_(state)
{
}

// False means the host's transfer failed. An unplugged mouse fails without counting the transfer.
// Otherwise the fail-at fault, a null report or a report of unknown id or wrong length fails, and
// the transfer still counts toward unplugAfterTransfers.
bool EmulatedMouse::setFeature(const std::uint8_t* report, std::size_t length)
{
    if (!plugged())
        return false;
    bool ok = transferAllowed(state_.faults.failSetAt) && report != nullptr && acceptSet({report, length});
    countTransfer();
    return ok;
}

bool EmulatedMouse::getFeature(std::uint8_t* report, std::size_t length)
{
    if (!plugged())
        return false;
    // Same order as setFeature; byte 0 of the caller's buffer chooses which reply is read.
    bool ok = transferAllowed(state_.faults.failGetAt) && report != nullptr && answerGet({report, length});
    countTransfer();
    return ok;
}

// Counts the transfer against a fail-at fault; false for the one transfer
// that brings the counter from 1 to 0.
bool EmulatedMouse::transferAllowed(std::uint32_t& failAtCounter)
{
    // Example: failAt 3 passes transfers one and two, fails the third, and stays at 0, so every
    // later transfer passes.
    if (failAtCounter == 0)
        return true;
    --failAtCounter;
    return failAtCounter != 0;
}

// Runs after the transfer has finished, so the transfer that uses up the
// count still completes and only the next one finds the mouse gone.
void EmulatedMouse::countTransfer()
{
    std::uint32_t& remaining = state_.faults.unplugAfterTransfers;
    if (remaining == 0)
        return;
    --remaining;
    // Example: with 2, the first transfer leaves 1 and the second sets unplugged, so the third
    // fails.
    if (remaining == 0)
        state_.faults.unplugged = 1;
}

std::uint8_t EmulatedMouse::sentStatus(std::uint8_t status) const
{
    // While overrideStatus is set, statusByte replaces every status sent, failures included.
    return state_.faults.overrideStatus != 0 ? state_.faults.statusByte : status;
}

bool EmulatedMouse::acceptSet(std::span<const std::uint8_t> report)
{
    // reportSize gives 0 for unknown ids, so any non-empty report with an unknown id fails here.
    if (report.empty() || report.size() != reportSize(report[0]))
        return false;
    switch (report[0]) {
    case kCommandReport:
        runCommand(report);
        return true;
    case kProfileDataReport:
        storeProfileHalf(report);
        return true;
    case kControlReport:
        runControl(report);
        return true;
    default:
        // The flash block report only carries data from the mouse.
        return false;
    }
}

bool EmulatedMouse::answerGet(std::span<std::uint8_t> report)
{
    if (report.empty() || report.size() != reportSize(report[0]))
        return false;
    const std::uint8_t reportId = report[0];
    // Everything but the id is cleared, so fields a reply does not set read as zero.
    std::fill(report.begin(), report.end(), std::uint8_t{0});
    report[0] = reportId;
    switch (reportId) {
    case kCommandReport:
        writeCommandReply(report);
        break;
    case kProfileDataReport:
        writeProfileReadReply(report);
        break;
    case kControlReport:
        writeControlReply(report);
        break;
    // Only the flash block id gets here, since the size check has already turned unknown ids away.
    default:
        writeFlashBlockReply(report);
        break;
    }
    return true;
}

// Commands are answered later: the status and arguments go to commandReply_, and the next read of
// the matching report turns them into a reply. Unknown commands, and a profile number past the
// last, record failure.
void EmulatedMouse::runCommand(std::span<const std::uint8_t> request)
{
    const std::uint8_t command = request[kCommandOffset];
    const std::uint8_t profile = request[kProfileArgumentOffset];
    const std::uint8_t half = request[kHalfArgumentOffset];
    std::uint8_t status = kStatusFailed;
    std::uint8_t replyReport = kCommandReport;

    switch (command) {
    case kCommandFirmwareInfo:
    case kCommandCurrentProfile:
        status = kStatusOk;
        break;
    case kCommandSetCurrentProfile:
        if (profile < kProfileCount) {
            state_.currentProfile = profile;
            status = kStatusOk;
        }
        break;
    case kCommandReadProfileHalf:
        // This reply is fetched on the profile data report, so a command-report read after it
        // finds the wrong id and fails.
        replyReport = kProfileDataReport;
        status = validProfileHalf(profile, half) ? kStatusOk : kStatusFailed;
        break;
    case kCommandLightingOff:
        state_.lightsOn = 0;
        status = kStatusOk;
        break;
    case kCommandLightingOn:
        state_.lightsOn = 1;
        status = kStatusOk;
        break;
    default:
        break;
    }
    // Replaces any unread reply; only the latest command is ever answered.
    commandReply_ = CommandReply{replyReport, command, status, profile, half};
}

// Profile data arrives on report 0x61, with the write command in byte 1, the profile in byte 5,
// the half in byte 6 and 1024 bytes from byte 16.
void EmulatedMouse::storeProfileHalf(std::span<const std::uint8_t> request)
{
    const std::uint8_t command = request[kCommandOffset];
    const std::uint8_t profile = request[kProfileArgumentOffset];
    const std::uint8_t half = request[kHalfArgumentOffset];
    std::uint8_t status = kStatusFailed;

    if (command == kCommandWriteProfileHalf && validProfileHalf(profile, half)) {
        // The drop fault counts valid writes down, and the one that brings it to 0 is acknowledged
        // but not stored. Example: 2 stores the first write and drops the second.
        const bool dropped = state_.faults.dropProfileWriteAt != 0 && --state_.faults.dropProfileWriteAt == 0;
        auto source = request.subspan(kPayloadOffset, kHalfSize);
        if (!dropped)
            std::copy(source.begin(), source.end(),
                      state_.images[profile].begin() + static_cast<std::ptrdiff_t>(half * kHalfSize));
        status = kStatusOk;
    }
    // The write is acknowledged on the command report, like every other command.
    commandReply_ = CommandReply{kCommandReport, command, status, profile, half};
}

void EmulatedMouse::runControl(std::span<const std::uint8_t> request)
{
    // Prepare (0x10) and the driver control modes (0x00, 0x02) change nothing
    // the emulator models; a block request stays pending until the next one.
    if (request[kCommandOffset] == kControlFlashBlockRequest)
        requestedFlashBlock_ = request[kFlashBlockNumberOffset];
}

void EmulatedMouse::writeCommandReply(std::span<std::uint8_t> reply)
{
    // Any reply recorded for the profile data report reads as failure here.
    if (commandReply_.reportId != kCommandReport) {
        reply[kStatusOffset] = sentStatus(kStatusFailed);
        return;
    }
    reply[kStatusOffset] = sentStatus(commandReply_.status);
    if (commandReply_.status != kStatusOk)
        return;

    switch (commandReply_.command) {
    case kCommandFirmwareInfo: {
        // Right after power-up the firmware answers 0xCCCC until its version
        // is readable; the not-ready fault counts such answers down.
        std::uint16_t version = state_.firmwareVersion;
        if (state_.faults.notReadyVersionReads > 0) {
            --state_.faults.notReadyVersionReads;
            version = kFirmwareNotReadyVersion;
        }
        // The version goes out little-endian: 0x0123 is sent as 0x23, then 0x01.
        reply[kPayloadOffset] = static_cast<std::uint8_t>(version & 0xFF);
        reply[kPayloadOffset + 1] = static_cast<std::uint8_t>(version >> 8);
        reply[kInfoByteBOffset] = state_.infoB;
        reply[kInfoByteAOffset] = state_.infoA;
        break;
    }
    case kCommandCurrentProfile:
        reply[kPayloadOffset] = state_.currentProfile;
        break;
    default:
        break;
    }
}

void EmulatedMouse::writeProfileReadReply(std::span<std::uint8_t> reply) const
{
    // Only a read-profile-half request leaves the profile data id in commandReply_; anything else
    // reads as failure.
    if (commandReply_.reportId != kProfileDataReport) {
        reply[kStatusOffset] = sentStatus(kStatusFailed);
        return;
    }
    reply[kStatusOffset] = sentStatus(commandReply_.status);
    if (commandReply_.status != kStatusOk)
        return;

    const std::uint8_t profile = commandReply_.profile;
    const std::uint8_t half = commandReply_.half;
    // The profile and half are echoed at their request offsets, ahead of the payload.
    reply[kProfileArgumentOffset] = profile;
    reply[kHalfArgumentOffset] = half;
    // Example: profile 2, half 1 copies bytes 1024 to 2047 of images[2].
    auto source = std::span<const std::uint8_t>(state_.images[profile]).subspan(half * kHalfSize, kHalfSize);
    std::copy(source.begin(), source.end(), reply.begin() + static_cast<std::ptrdiff_t>(kPayloadOffset));
}

void EmulatedMouse::writeControlReply(std::span<std::uint8_t> reply)
{
    std::uint8_t status = kStatusOk;
    // The first busyControlReads control reads answer busy (3); after that, reads answer OK.
    if (state_.faults.busyControlReads > 0) {
        --state_.faults.busyControlReads;
        status = kStatusBusy;
    }
    reply[kStatusOffset] = sentStatus(status);
}

void EmulatedMouse::writeFlashBlockReply(std::span<std::uint8_t> reply) const
{
    // With no block request since construction, the reply stays zero after the id.
    if (!requestedFlashBlock_)
        return;
    const auto block = flashBlock(*requestedFlashBlock_);
    // The 1024 bytes fill the whole report after the id.
    std::copy(block.begin(), block.end(), reply.begin() + 1);
}

std::array<std::uint8_t, 1024> EmulatedMouse::flashBlock(std::uint8_t block) const
{
    std::array<std::uint8_t, kFlashBlockSize> bytes;
    // Block numbers past the last profile read as all 0xFF. Otherwise, for example, block 5 is the
    // second half of profile 2.
    if (block >= kProfileCount * 2) {
        bytes.fill(0xFF);
        return bytes;
    }
    const ProfileImageBytes& image = state_.images[block / 2];
    const auto start = image.begin() + static_cast<std::ptrdiff_t>((block % 2) * kFlashBlockSize);
    std::copy(start, start + static_cast<std::ptrdiff_t>(kFlashBlockSize), bytes.begin());
    return bytes;
}

const std::array<ProfileImageBytes, kProfileCount>& EmulatedMouse::factoryImages()
{
    // Built once, on first use; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const std::array<ProfileImageBytes, kProfileCount> images = [] {
        std::array<ProfileImageBytes, kProfileCount> built{};
        for (std::size_t profile = 0; profile < kProfileCount; ++profile)
            built[profile] = makeFactoryImage(static_cast<std::uint8_t>(profile));
        return built;
    }();
    return images;
}

MouseState EmulatedMouse::factoryState()
{
    MouseState state{};
    std::copy(factoryImages().begin(), factoryImages().end(), std::begin(state.images));
    return state;
}

// Copies MouseState's bytes as they lie in memory, so only a build with the same layout and byte
// order can read the result.
std::vector<std::uint8_t> EmulatedMouse::serialize(const MouseState& state)
{
    StateFileHeader header{};
    std::memcpy(header.magic, kStateFileMagic, sizeof(header.magic));
    header.formatVersion = kStateFileFormatVersion;
    header.payloadSize = static_cast<std::uint32_t>(sizeof(MouseState));

    std::vector<std::uint8_t> bytes(sizeof(StateFileHeader) + sizeof(MouseState));
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), &state, sizeof(state));
    return bytes;
}

std::optional<MouseState> EmulatedMouse::deserialize(std::span<const std::uint8_t> bytes)
{
    // Any other length, short or long, is refused before the header is read.
    if (bytes.size() != sizeof(StateFileHeader) + sizeof(MouseState))
        return std::nullopt;

    StateFileHeader header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.magic, kStateFileMagic, sizeof(header.magic)) != 0
        || header.formatVersion != kStateFileFormatVersion || header.payloadSize != sizeof(MouseState))
        return std::nullopt;

    MouseState state{};
    std::memcpy(&state, bytes.data() + sizeof(header), sizeof(state));
    // Clamps values that a file edited by hand could put out of range.
    normalise(state);
    return state;
}

} // namespace pelmo::emulator
