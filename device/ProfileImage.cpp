/*
 * Converts between a DeviceProfile record and the mouse's 2,048-byte profile image. Header and
 * button bytes are copied between fixed offsets by one shared range table, so the two directions
 * mirror each other. Macros are laid out as 7-byte event lines in the macro area on encode and
 * read back through each button entry's address and count on decode. Encoding checks every count
 * before it writes anything, and updates the record's button entries before copying them, so the
 * image carries the new addresses.
 */
#include "device/ProfileImage.h"

#include <algorithm>
#include <cstring>

namespace pelmo::device {

namespace {

// The header ranges that travel: {record offset, image offset, length}.
struct HeaderRange {
    std::size_t recordOffset;
    std::size_t imageOffset;
    std::size_t length;
};
// Shared by encode and decode, so changing a range moves the same bytes both ways; on the record
// side the ranges run without gaps over bytes 0-33.
constexpr HeaderRange kHeaderRanges[] = {{0, 0, 4}, {4, 17, 10}, {14, 50, 20}};

// The header ranges are byte offsets into the record, so they rely on its packed layout.
std::uint8_t* bytesOf(DeviceProfile& record)
{
    return reinterpret_cast<std::uint8_t*>(&record);
}

} // namespace

[[nodiscard]] bool encodeProfileImage(DeviceProfile& record, ProfileImage image)
{
    // Every macro slot is checked before anything is written, so a refusal leaves both record and
    // image as they were; slots of non-macro buttons are not counted.
    std::size_t totalEvents = 0;
    for (std::size_t k = 0; k < PELMO_BUTTON_ENTRIES; ++k) {
        if (record.buttons[k].kind != kMacroButtonKind)
            continue;
        const std::size_t count = record.macros[k].eventCount;
        if (count > PELMO_MAX_MACRO_EVENTS)
            return false;
        totalEvents += count;
    }
    if (totalEvents > kMaxEventsPerProfile)
        return false;

    // Zeroing supplies the end line after each macro and the bytes between the header ranges.
    std::fill(image.begin(), image.end(), std::uint8_t{0});

    std::size_t offset = kMacroAreaOffset;
    for (std::size_t k = 0; k < PELMO_BUTTON_ENTRIES; ++k) {
        DeviceButton& button = record.buttons[k];
        if (button.kind != kMacroButtonKind)
            continue;
        const DeviceMacro& macro = record.macros[k];
        // Example: the first macro starts at 800 and is stored as 780; with 3 events it takes 4
        // lines, so the next macro starts at 828, stored as 808.
        button.macroAddress = static_cast<std::uint16_t>(offset - kMacroAddressBias);
        button.macroEventCount = macro.eventCount;
        for (std::size_t j = 0; j < macro.eventCount; ++j) {
            const DeviceMacroEvent& event = macro.events[j];
            std::uint8_t* line = image.data() + offset;
            line[0] = event.kind;
            line[1] = static_cast<std::uint8_t>(event.code);
            line[2] = static_cast<std::uint8_t>(event.code >> 8);
            // The direction goes out plus one; the code goes low byte first, and the delay as its
            // low 24 bits, low byte first.
            line[3] = static_cast<std::uint8_t>(event.direction + 1);
            line[4] = static_cast<std::uint8_t>(event.delay);
            line[5] = static_cast<std::uint8_t>(event.delay >> 8);
            line[6] = static_cast<std::uint8_t>(event.delay >> 16);
            offset += kMacroLineSize;
        }
        offset += kMacroLineSize; // the all-zero end line
    }

    const std::uint8_t* source = bytesOf(record);
    for (const HeaderRange& range : kHeaderRanges)
        std::memcpy(image.data() + range.imageOffset, source + range.recordOffset, range.length);
    // Buttons are copied after the macro loop so that the image gets the addresses and counts just
    // written into them.
    for (std::size_t k = 0; k < PELMO_BUTTON_ENTRIES; ++k)
        std::memcpy(image.data() + kButtonEntryOffset + kButtonEntrySize * k, &record.buttons[k], kButtonEntrySize);
    return true;
}

void decodeProfileImage(ConstProfileImage image, DeviceProfile& record)
{
    std::uint8_t* target = bytesOf(record);
    for (const HeaderRange& range : kHeaderRanges)
        std::memcpy(target + range.recordOffset, image.data() + range.imageOffset, range.length);
    for (std::size_t k = 0; k < PELMO_BUTTON_ENTRIES; ++k)
        std::memcpy(&record.buttons[k], image.data() + kButtonEntryOffset + kButtonEntrySize * k, kButtonEntrySize);

    for (std::size_t k = 0; k < PELMO_BUTTON_ENTRIES; ++k) {
        const DeviceButton& button = record.buttons[k];
        if (button.kind != kMacroButtonKind)
            continue;
        // The entry's count and address come from the mouse. Keep only the
        // events that exist both in the slot and inside the image.
        const std::size_t start = std::size_t{button.macroAddress} + kMacroAddressBias;
        // Example: address 2020 gives start 2040, which leaves 8 bytes and so one whole line; a
        // start at or past 2048 leaves none.
        const std::size_t linesInImage = start < kProfileImageSize ? (kProfileImageSize - start) / kMacroLineSize : 0;
        const std::size_t count = std::min({std::size_t{button.macroEventCount},
                                            std::size_t{PELMO_MAX_MACRO_EVENTS}, linesInImage});

        DeviceMacro& macro = record.macros[k];
        macro.eventCount = static_cast<std::uint16_t>(count);
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint8_t* line = image.data() + start + kMacroLineSize * j;
            DeviceMacroEvent& event = macro.events[j];
            // Code and delay come back in the opposite byte order from the
            // one they were written in, and the direction keeps the wire's +1;
            // the program undoes both.
            event.kind = line[0];
            event.code = static_cast<std::uint16_t>(line[1] << 8 | line[2]);
            event.direction = line[3];
            event.delay = std::uint32_t{line[4]} << 16 | std::uint32_t{line[5]} << 8 | line[6];
        }
    }
}

} // namespace pelmo::device
