/*
 * Encodes a platform surface as an uncompressed 24-bit BMP file held in a byte vector. The two
 * packed header structs are filled in and copied byte for byte to the front of the buffer,
 * followed by the pixel rows. Rows are stored bottom up and padded to four-byte multiples.
 */
#include "BmpWriter.h"

#include <bit>
#include <cstring>

namespace pelmo::tools {

namespace {

// The headers are copied with memcpy, so their fields must already be in the little-endian order
// that BMP files use.
static_assert(std::endian::native == std::endian::little, "the bitmap headers are written as laid out in memory");

#pragma pack(push, 1)
struct BitmapFileHeader {
    char magic[2];
    std::uint32_t fileSize;
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint32_t pixelOffset;
};
struct BitmapInfoHeader {
    std::uint32_t headerSize;
    std::int32_t width;
    std::int32_t height; // positive: the rows run from the bottom up
    std::uint16_t planes;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t imageSize;
    std::int32_t xPixelsPerMetre;
    std::int32_t yPixelsPerMetre;
    std::uint32_t coloursUsed;
    std::uint32_t coloursImportant;
};
#pragma pack(pop)
static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(sizeof(BitmapInfoHeader) == 40);

// 96 pixels per inch, the resolution the pictures are drawn for.
constexpr std::int32_t kPixelsPerMetre = 3780;

} // namespace

std::vector<std::uint8_t> BmpWriter::encode(const platform::Surface& surface)
{
    const int width = surface.width();
    const int height = surface.height();
    // Each row is rounded up to a multiple of four bytes; for example, width 5 gives 15 bytes, and
    // (15 + 3) & ~3 gives 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t pixelOffset = sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader);
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);

    BitmapFileHeader file{{'B', 'M'}, static_cast<std::uint32_t>(pixelOffset + imageSize), 0, 0,
                          static_cast<std::uint32_t>(pixelOffset)};
    BitmapInfoHeader info{sizeof(BitmapInfoHeader), width, height, 1, 24, 0, static_cast<std::uint32_t>(imageSize),
                          kPixelsPerMetre, kPixelsPerMetre, 0, 0};

    // The buffer starts zero-filled, so the padding bytes at the end of each row stay zero.
    std::vector<std::uint8_t> out(pixelOffset + imageSize, 0);
    std::memcpy(out.data(), &file, sizeof file);
    std::memcpy(out.data() + sizeof file, &info, sizeof info);
    for (int y = 0; y < height; ++y) {
        // Surface row 0 lands in the last stored row, because a positive height means the rows run
        // from the bottom up.
        std::uint8_t* row = out.data() + pixelOffset + stride * static_cast<std::size_t>(height - 1 - y);
        const std::uint32_t* pixels = surface.row(y);
        for (int x = 0; x < width; ++x) {
            // The low byte of each pixel is written first, then bits 8–15 and bits 16–23; the top
            // byte is dropped.
            row[3 * x] = static_cast<std::uint8_t>(pixels[x]);           // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);  // green
            row[3 * x + 2] = static_cast<std::uint8_t>(pixels[x] >> 16); // red
        }
    }
    return out;
}

} // namespace pelmo::tools
