/*
 * Checks that BmpRows, which reads the rows of uncompressed BMP files as they lie, gives the same
 * pixels as stb_image followed by RgbaConversion, both through ImageDecoder::decode and through
 * WindowShape::loadMaskRegion, and that it refuses the variants it does not read that way. makeBmp
 * builds test files from the kinds in kKinds: odd and even widths, 24 and 32 bits, and info
 * headers of 40, 56, 108 and 124 bytes. generalDecoding produces the expected pixels and alpha
 * flag the in-place path must match.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "tests/platform/TemporaryFolder.h"
#include "ui/painter/WindowShape.h"
#include "ui/resources/BmpRows.h"
#include "ui/resources/ImageDecoder.h"
#include "ui/resources/RgbaConversion.h"
#include "ui/resources/StbImage.h"

namespace pelmo::ui {
namespace {

// headerSize is the info-header size written at byte 14, which also moves where the pixels begin.
struct BmpKind {
    int width;
    int height;
    int bitsPerPixel; // 24 or 32
    std::uint32_t headerSize;
};

// Writes value little-endian, lowest byte first.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// An uncompressed BMP whose pixels mix white, the colour key (pure magenta)
// and varied colours, with odd widths so that rows carry padding.
std::vector<std::uint8_t> makeBmp(const BmpKind& kind)
{
    const int rows = kind.height;
    const std::size_t pixelBytes = static_cast<std::size_t>(kind.bitsPerPixel / 8);
    // Rows are padded to a multiple of four bytes: width 5 at 24 bits is 15 bytes, stored in 16.
    const std::size_t stride = (kind.width * pixelBytes + 3) & ~std::size_t{3};
    const std::size_t offset = 14 + kind.headerSize;
    // The buffer starts as 0xEE, so row padding is non-zero and would show up if it were read as
    // pixels.
    std::vector<std::uint8_t> bytes(offset + stride * rows, 0xEE);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 6, 0);
    put32(bytes, 10, static_cast<std::uint32_t>(offset));
    // The header area is zeroed, leaving compression at byte 30 as 0, meaning uncompressed, before
    // the sizes, offset, planes and bit count are written.
    std::fill(bytes.begin() + 14, bytes.begin() + static_cast<long>(offset), 0);
    put32(bytes, 14, kind.headerSize);
    put32(bytes, 18, static_cast<std::uint32_t>(kind.width));
    put32(bytes, 22, static_cast<std::uint32_t>(kind.height));
    bytes[26] = 1;
    bytes[28] = static_cast<std::uint8_t>(kind.bitsPerPixel);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < kind.width; ++x) {
            std::uint8_t* pixel = bytes.data() + offset + y * stride + x * pixelBytes;
            // pick cycles 0 to 4: 0 gives white, 1 the colour key, the rest varied colours; x=1,
            // y=0 gives 7 % 5 = 2, a varied pixel.
            const int pick = (x * 7 + y * 3) % 5;
            const std::uint8_t red = pick == 0 ? 0xFF : pick == 1 ? 0xFF : static_cast<std::uint8_t>(x * 37 + y);
            const std::uint8_t green = pick == 0 ? 0xFF : pick == 1 ? 0x00 : static_cast<std::uint8_t>(y * 11);
            const std::uint8_t blue = pick == 0 ? 0xFF : pick == 1 ? 0xFF : static_cast<std::uint8_t>(x ^ y);
            // BMP stores each pixel blue, green, red.
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            if (pixelBytes == 4)
                pixel[3] = static_cast<std::uint8_t>(x * 5);
        }
    return bytes;
}

// 6 pixels at 24 bits is 18 bytes, padded to 20; 32-bit rows never need padding.
const BmpKind kKinds[] = {
    {5, 4, 24, 40}, {1, 1, 24, 40}, {7, 3, 24, 56}, {6, 5, 24, 124}, {9, 2, 24, 108}, {3, 6, 32, 40}, {4, 2, 32, 124},
};

// The picture stb_image and the conversion make of the bytes: what every
// image decoded before the BMP rows were read in place.
std::vector<std::uint32_t> generalDecoding(const std::vector<std::uint8_t>& bytes, std::uint32_t mask, bool& hasAlpha)
{
    int width = 0;
    int height = 0;
    std::uint8_t* rgba = stb::loadRgba(bytes.data(), static_cast<int>(bytes.size()), &width, &height);
    if (!rgba)
        return {};
    const std::size_t count = static_cast<std::size_t>(width) * height;
    hasAlpha = RgbaConversion::convertEachPixel(rgba, count, mask);
    std::vector<std::uint32_t> pixels(count);
    std::memcpy(pixels.data(), rgba, count * 4);
    stb::release(rgba);
    return pixels;
}

TEST(BmpRows, DecodingGivesTheSamePixelsAsTheGeneralDecoder)
{
    for (const BmpKind& kind : kKinds)
        for (std::uint32_t mask : {0u, 0xFFFF00FFu}) {
            SCOPED_TRACE(std::to_string(kind.width) + "x" + std::to_string(kind.height) + " " +
                         std::to_string(kind.bitsPerPixel) + " bits, header " + std::to_string(kind.headerSize) +
                         ", mask " + std::to_string(mask));
            const std::vector<std::uint8_t> bytes = makeBmp(kind);
            // Asserting open first ensures each picture is one BmpRows accepts rather than one
            // left to the general path.
            ASSERT_TRUE(BmpRows::open(bytes));
            bool expectedAlpha = false;
            const std::vector<std::uint32_t> expected = generalDecoding(bytes, mask, expectedAlpha);
            ASSERT_FALSE(expected.empty());
            std::unique_ptr<LoadedImage> image = ImageDecoder::decode(bytes, mask);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, kind.width);
            EXPECT_EQ(image->height, kind.height);
            EXPECT_EQ(image->hasAlpha, expectedAlpha);
            const auto pixels = image->bitmap.pixels();
            EXPECT_EQ(std::vector<std::uint32_t>(pixels.begin(), pixels.end()), expected);
        }
}

// The file written to disk must give loadMaskRegion the same rectangles as a mask region built
// from the decoded bitmap.
TEST(BmpRows, MaskRegionReadInPlaceIsTheRegionOfTheDecodedPicture)
{
    test::TemporaryFolder folder;
    for (const BmpKind& kind : kKinds) {
        SCOPED_TRACE(std::to_string(kind.width) + "x" + std::to_string(kind.height) + " " +
                     std::to_string(kind.bitsPerPixel) + " bits");
        const std::vector<std::uint8_t> bytes = makeBmp(kind);
        const std::string path = folder.file("mask.bmp");
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes, nullptr, platform::Durability::Unsynced));
        std::unique_ptr<LoadedImage> decoded = ImageDecoder::decode(bytes, 0);
        ASSERT_TRUE(decoded);
        const std::optional<platform::Region> region = WindowShape::loadMaskRegion(path);
        ASSERT_TRUE(region);
        EXPECT_EQ(region->rects(), WindowShape::buildMaskRegion(decoded->bitmap).rects());
    }
}

// Each case spoils one field of a good file: compression at 30, a pixel offset of 58 rather than
// 14 + 40 = 54, planes at 26, bit count at 28, header size at 14, width at 18.
TEST(BmpRows, LeavesToTheGeneralDecoderWhatItDoesNotReadTheSameWay)
{
    const std::vector<std::uint8_t> good = makeBmp({5, 4, 24, 40});
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"compressed", 30, 1},         {"a colour table before the pixels", 10, 58}, {"two planes", 26, 2},
        {"an 8-bit picture", 28, 8},   {"an OS/2 header", 14, 12},                   {"no width", 18, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        // Width is a four-byte field, so it is cleared whole; the others change a single byte.
        if (c.at == 18)
            put32(bytes, 18, 0);
        else
            bytes[c.at] = c.value;
        EXPECT_FALSE(BmpRows::open(bytes)) << c.what;
    }
    std::vector<std::uint8_t> topFirst = good;
    // A height of -4 stored as unsigned means rows stored top first; ImageDecoder refuses it as
    // well.
    put32(topFirst, 22, static_cast<std::uint32_t>(-4));
    EXPECT_FALSE(BmpRows::open(topFirst)) << "rows stored top first, which the decoder refuses";
    EXPECT_FALSE(ImageDecoder::decode(topFirst, 0));
    // One byte short of the last row.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    EXPECT_FALSE(BmpRows::open(truncated)) << "a missing byte of the last row";
    // Only the first 20 bytes, which end inside the info header.
    EXPECT_FALSE(BmpRows::open(std::vector<std::uint8_t>(good.begin(), good.begin() + 20))) << "a cut header";
}

} // namespace
} // namespace pelmo::ui
