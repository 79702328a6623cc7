/*
 * Checks that a byte buffer holds an uncompressed 24- or 32-bit BMP whose rows can be read where
 * they lie, and records where the pixels start and how far apart rows are. The two little-endian
 * readers pull header fields at fixed offsets, and open accepts or refuses the file in one pass.
 * The result points into the caller's bytes, so those bytes must outlive it.
 */
#include "ui/resources/BmpRows.h"

namespace pelmo::ui {

namespace {

std::uint32_t little32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t little16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

} // namespace

std::optional<BmpRows> BmpRows::open(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t fileHeader = 14;
    constexpr std::uint32_t largestSide = 1u << 24;
    // 14 + 40 = 54 bytes covers the file header and the smallest accepted info header, so every
    // fixed-offset read below, up to byte 33, stays inside the buffer.
    if (bytes.size() < fileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint32_t offset = little32(bytes, 10);
    const std::uint32_t headerSize = little32(bytes, 14);
    if (headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(little32(bytes, 18));
    const auto height = static_cast<std::int32_t>(little32(bytes, 22));
    const std::uint16_t planes = little16(bytes, 26);
    const std::uint16_t bits = little16(bytes, 28);
    const std::uint32_t compression = little32(bytes, 30);
    // With no colour table stb_image wants the pixels right after the header.
    if (planes != 1 || (bits != 24 && bits != 32) || compression != 0 || offset != fileHeader + headerSize)
        return std::nullopt;
    // A height of zero or below, which would be rows stored top first, is refused; the 2^24 cap
    // keeps width times bytes per pixel far from overflowing.
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > largestSide
        || static_cast<std::uint32_t>(height) > largestSide)
        return std::nullopt;
    BmpRows rows;
    rows.width_ = width;
    rows.height_ = height;
    rows.bytesPerPixel_ = bits / 8;
    // Rows are padded to whole 32-bit words.
    rows.stride_ = (static_cast<std::size_t>(width) * rows.bytesPerPixel_ + 3) & ~std::size_t{3};
    // Dividing instead of multiplying stride by height cannot overflow: 100 bytes after the offset
    // with stride 16 hold 6 whole rows.
    if (offset > bytes.size() || (bytes.size() - offset) / rows.stride_ < static_cast<std::size_t>(rows.height_))
        return std::nullopt;
    rows.pixels_ = bytes.data() + offset;
    return rows;
}

} // namespace pelmo::ui
