/*
 * Parses a zip archive held in memory. open scans backwards for the end record, reads the size and
 * place of the central directory from it, then walks each central header and keeps the name,
 * flags, method, CRC, sizes and local header offset of each item. The bytes are taken over only
 * once every header has passed its checks. extract finds an item by name, checks its size against
 * the limit, finds its data past the local header's own variable fields, and copies or inflates it
 * into a buffer of the stated size. It checks the CRC-32 before handing the buffer to `out`, which
 * is left untouched on every status but Ok.
 */
#include "ui/resources/ZipArchive.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <zlib.h>

namespace pelmo::ui {

namespace {

// The three record signatures, compared against four bytes read as little-endian words.
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t centralSignature = 0x02014b50;
constexpr std::uint32_t localSignature = 0x04034b50;
// Fixed sizes of each record before its variable-length name, extra and comment fields.
constexpr std::size_t endSize = 22;
constexpr std::size_t centralSize = 46;
constexpr std::size_t localSize = 30;

// Little-endian: the bytes 0x50, 0x4B read as 0x4B50. The caller keeps `at + 1` inside the vector.
std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Lengths are compared first, so std::equal never reads past `b`; then byte by byte through
// std::tolower, so "Skin.XML" matches "skin.xml".
[[nodiscard]] bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<ZipArchive> ZipArchive::open(std::vector<std::uint8_t> bytes)
{
    if (bytes.size() < endSize)
        return std::nullopt;
    // The end record sits at the very end, before a comment of at most 65,535 bytes.
    std::size_t lowest = bytes.size() > endSize + 0xFFFF ? bytes.size() - endSize - 0xFFFF : 0;
    // The search starts where an end record with no comment would begin and moves back one byte at
    // a time; for files under 65,557 bytes, `lowest` is 0 and the whole file is searched.
    std::size_t end = bytes.size() - endSize;
    while (read32(bytes, end) != endSignature) {
        if (end == lowest)
            return std::nullopt;
        --end;
    }
    // The fields at offsets 10, 12 and 16 are the entry count, the directory's size and the
    // directory's offset. The sum is taken in 64 bits so that a huge offset cannot wrap, and the
    // directory must end before the end record.
    std::uint16_t count = read16(bytes, end + 10);
    std::uint32_t directorySize = read32(bytes, end + 12);
    std::uint32_t directoryOffset = read32(bytes, end + 16);
    if (static_cast<std::uint64_t>(directoryOffset) + directorySize > end)
        return std::nullopt;

    ZipArchive archive;
    std::size_t at = directoryOffset;
    std::size_t directoryEnd = static_cast<std::size_t>(directoryOffset) + directorySize;
    // Each header is bounded by directoryEnd, so a count larger than the headers present fails
    // instead of reading past them.
    for (std::uint16_t i = 0; i < count; ++i) {
        if (at + centralSize > directoryEnd || read32(bytes, at) != centralSignature)
            return std::nullopt;
        Item item;
        item.flags = read16(bytes, at + 8);
        item.method = read16(bytes, at + 10);
        item.crc = read32(bytes, at + 16);
        item.packedSize = read32(bytes, at + 20);
        item.size = read32(bytes, at + 24);
        std::size_t nameLength = read16(bytes, at + 28);
        std::size_t extraLength = read16(bytes, at + 30);
        std::size_t commentLength = read16(bytes, at + 32);
        item.localOffset = read32(bytes, at + 42);
        // The next header follows the name, extra and comment fields; this bound is checked before
        // the name is copied, so the copy stays inside the directory.
        std::size_t next = at + centralSize + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            return std::nullopt;
        item.name.assign(reinterpret_cast<const char*>(bytes.data() + at + centralSize), nameLength);
        archive.items_.push_back(std::move(item));
        at = next;
    }
    // The bytes are moved in only after every header is read; any earlier return leaves the caller
    // with nullopt.
    archive.bytes_ = std::move(bytes);
    return archive;
}

ZipArchive::Status ZipArchive::extract(std::string_view name, std::size_t limit, std::vector<std::uint8_t>& out) const
{
    // On names that differ only in case, the first item in directory order wins.
    auto found = std::find_if(items_.begin(), items_.end(), [name](const Item& item) { return sameName(item.name, name); });
    if (found == items_.end())
        return Status::NotFound;
    const Item& item = *found;
    // Empty is reported before the limit and before the local header is touched.
    if (item.size == 0)
        return Status::Empty;
    if (item.size > limit)
        return Status::TooLarge;
    if (item.flags & 0x1) // encrypted
        return Status::Failed;

    // The local header carries its own name and extra lengths (offsets 26 and 28), which can
    // differ from the central ones. For example, a header at 100 with a 10-byte name and 4 extra
    // bytes puts the data at 144.
    std::size_t local = item.localOffset;
    if (local + localSize > bytes_.size() || read32(bytes_, local) != localSignature)
        return Status::Failed;
    std::size_t dataAt = local + localSize + read16(bytes_, local + 26) + read16(bytes_, local + 28);
    // packedSize is compared with what remains, rather than added to dataAt, so the sum cannot
    // overflow.
    if (dataAt > bytes_.size() || item.packedSize > bytes_.size() - dataAt)
        return Status::Failed;
    const std::uint8_t* packed = bytes_.data() + dataAt;

    std::vector<std::uint8_t> result(item.size);
    // Stored: the packed bytes must cover the item, and exactly `size` of them are copied.
    if (item.method == 0) {
        if (item.packedSize < item.size)
            return Status::Failed;
        std::memcpy(result.data(), packed, item.size);
    } else if (item.method == 8) {
        z_stream stream{};
        // Negative window bits make zlib read raw deflate data with no zlib header, the form zip
        // stores.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return Status::Failed;
        stream.next_in = const_cast<Bytef*>(packed);
        stream.avail_in = item.packedSize;
        stream.next_out = result.data();
        stream.avail_out = item.size;
        // One call with all the input and an output buffer of exactly the stated size; `filled` is
        // true only when exactly `item.size` bytes came out.
        int status = inflate(&stream, Z_FINISH);
        bool filled = stream.avail_out == 0;
        inflateEnd(&stream);
        if (!filled || (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR))
            return Status::Failed;
    } else {
        return Status::Failed;
    }
    // The CRC-32 of the whole result must equal the central directory's; on a mismatch, `out`
    // keeps its old contents.
    if (crc32(0L, result.data(), static_cast<uInt>(result.size())) != item.crc)
        return Status::Failed;
    out = std::move(result);
    return Status::Ok;
}

} // namespace pelmo::ui
