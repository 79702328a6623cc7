/*
 * Tests ImageDecoder::decode and DecodeImageFile on fixture files and on images built in memory.
 * Each test reads or builds the file bytes, decodes them with an optional mask colour, then checks
 * the pixels, the hasAlpha flag and, for bad input, that no image comes back. Pixels are compared
 * as 32-bit values with alpha in the top byte and colour premultiplied by alpha. Any pixel equal
 * to the mask colour is expected to decode as zero. The BMP and wide-picture helpers let
 * table-driven cases change one property at a time.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/graphics/PngWriter.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/resources/ImageDecoder.h"

namespace pelmo::ui {
namespace {

// An unreadable fixture yields null, the same result as a failed decode, so a missing file also
// makes a test fail at its ASSERT_TRUE.
std::unique_ptr<LoadedImage> decodeFixture(const std::string& name, std::uint32_t mask = 0)
{
    auto bytes = platform::readWholeFile(test::uiFixture(name));
    if (!bytes)
        return nullptr;
    return ImageDecoder::decode(*bytes, mask);
}

TEST(ImageDecoderTest, SemiTransparentPngIsPremultipliedAndMarkedAsHavingAlpha)
{
    auto image = decodeFixture("semi_transparent.png");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->hasAlpha);
    // Premultiplied means each colour channel is scaled by alpha, so full red at alpha 0x80 is
    // stored as red 0x80.
    EXPECT_EQ(image->bitmap.pixel(0, 0), 0x80800000u); // red at 128 / 255
    EXPECT_EQ(image->bitmap.pixel(1, 0), 0xFF00FF00u);
    // A fully transparent pixel premultiplies to zero in every channel, colour included.
    EXPECT_EQ(image->bitmap.pixel(0, 1), 0x00000000u);
    EXPECT_EQ(image->bitmap.pixel(1, 1), 0x40404040u);
}

TEST(ImageDecoderTest, OpaqueImagesHaveNoAlphaUnlessTheMaskColourOccurs)
{
    auto plain = decodeFixture("opaque_red_white.png");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasAlpha);
    EXPECT_EQ(plain->bitmap.pixel(0, 0), 0xFFFF0000u);

    // A mask colour that occurs nowhere in the picture leaves the image marked as opaque.
    auto unmatched = decodeFixture("opaque_red_white.png", 0xFF00FF00);
    ASSERT_TRUE(unmatched);
    EXPECT_FALSE(unmatched->hasAlpha);

    auto keyed = decodeFixture("white_keyed.bmp", 0xFFFFFFFF);
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(keyed->hasAlpha);
    // The mask is kept on the result, keyed pixels become zero and the others stay fully opaque.
    EXPECT_EQ(keyed->mask, 0xFFFFFFFFu);
    EXPECT_EQ(keyed->bitmap.pixel(0, 0), 0u);
    EXPECT_EQ(keyed->bitmap.pixel(1, 0), 0xFFC80000u);
    EXPECT_EQ(keyed->bitmap.pixel(2, 0), 0u);
    EXPECT_EQ(keyed->bitmap.pixel(0, 1), 0xFFC80000u);
}

TEST(ImageDecoderTest, HostileOrBrokenFilesYieldNothing)
{
    // Streaming the name into each expectation identifies which fixture decoded when it should not
    // have.
    for (const char* name : {"huge_dimensions.png", "truncated.png", "progressive.jpg", "oversized_huffman_table.jpg",
                             "skin.zip", "zero_length_idat.png", "idat_longer_than_file.png",
                             "header_claiming_rows_past_the_end.bmp"})
        EXPECT_FALSE(decodeFixture(name)) << name;
    // Empty input yields null rather than an empty image.
    EXPECT_FALSE(ImageDecoder::decode({}, 0));
}

// A BMP file of 24-bit pixels with the usual 40-byte header, whose header
// claims `width` x `height` pixels, followed by `pixelBytes` bytes of grey.
std::vector<std::uint8_t> bmp24(int width, int height, std::size_t pixelBytes)
{
    // The 14-byte file header and the 40-byte info header make the 54-byte prefix; every other
    // byte starts as 0x80 and serves as grey pixel data.
    std::vector<std::uint8_t> file(54 + pixelBytes, 0x80);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // Bytes 2 to 5 hold the total file size; offset 10 then points the pixel data just past both
    // headers, and offset 14 gives the info header's size.
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // Height is written as a signed value cast to unsigned, so a negative height arrives as its
    // two's-complement bits and marks the rows as top-down.
    put32(22, static_cast<std::uint32_t>(height));
    put32(26, 1 | 24 << 16); // one plane, 24 bits per pixel
    for (std::size_t at = 30; at < 54; at += 4)
        put32(at, 0); // no compression, sizes and palette left to the reader
    return file;
}

TEST(ImageDecoderTest, ABmpFileMustHoldEveryPixelRowItsHeaderClaims)
{
    // Three pixels of 24 bits are 9 bytes a row, padded to 12.
    struct Case {
        const char* what;
        int width;
        int height;
        std::size_t pixelBytes;
        bool decodes;
    };
    // At 12 bytes a row, two rows take 24; 21 is 12 + 9, so only the final row's padding is
    // missing; 20 cuts a pixel byte. Height -2 needs two rows but gets 12 bytes, and a 4000 x 2000
    // header with no data at all must fail.
    const Case cases[] = {
        {"every row padded", 3, 2, 24, true},
        {"the last row without its padding", 3, 2, 21, true},
        {"the last row one byte short", 3, 2, 20, false},
        {"a top-down picture one row short", 3, -2, 12, false},
        {"a header alone claiming millions of pixels", 4000, 2000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = ImageDecoder::decode(bmp24(c.width, c.height, c.pixelBytes), 0);
        EXPECT_EQ(static_cast<bool>(image), c.decodes);
        if (image) {
            // (2, 1) is the last pixel of the second row, so it is read from the end of the pixel
            // data; grey 0x80 with full alpha.
            EXPECT_EQ(image->bitmap.pixel(2, 1), 0xFF808080u);
        }
    }
}

// 301 x 3 pixels: enough for several runs of whole vector groups, and an odd
// group at the end. Opaque pixels of varied colours, with the mask
// colour placed at the given pixel indexes.
platform::Surface widePicture(std::uint32_t mask, std::initializer_list<int> masked)
{
    // 301 x 3 gives 903 pixels, indexes 0 to 902.
    platform::Surface picture(301, 3);
    std::span<std::uint32_t> pixels = picture.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 0x10307u & 0xFFFFFFu);
    for (int i : masked)
        pixels[static_cast<std::size_t>(i)] = mask;
    return picture;
}

TEST(ImageDecoderTest, EveryPixelOfALargePictureIsConvertedAndKeyedWhereverItLies)
{
    const std::uint32_t mask = 0xFF00FF00;
    struct Case {
        const char* what;
        std::initializer_list<int> masked;
        int translucent; // a pixel index, or -1
        bool hasAlpha;
    };
    // Index 5 lies in the first row, 902 is the very last pixel, 300 ends the first row and 302 is
    // the third pixel of the second row.
    const Case cases[] = {
        {"opaque, no mask colour", {}, -1, false},
        {"mask colour in an opaque run", {5}, -1, true},
        {"mask colour in the last, odd group", {902}, -1, true},
        {"a translucent pixel and the mask colour in one group", {302}, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Surface picture = widePicture(mask, c.masked);
        if (c.translucent >= 0)
            picture.pixels()[static_cast<std::size_t>(c.translucent)] = platform::premultiply(0x80FF00FF);
        // Going through the PNG writer makes the decoder read a real encoded file rather than a
        // surface.
        auto image = ImageDecoder::decode(platform::PngWriter::encode(picture), mask);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->hasAlpha, c.hasAlpha);
        for (std::size_t i = 0; i < picture.pixels().size(); ++i) {
            // Pixels equal to the mask are expected as zero; every other pixel, the translucent
            // one included, must survive the round trip exactly.
            std::uint32_t expected = picture.pixels()[i] == mask ? 0 : picture.pixels()[i];
            // ASSERT stops the check at the first mismatch instead of reporting hundreds of
            // pixels.
            ASSERT_EQ(image->bitmap.pixels()[i], expected) << "pixel " << i;
        }
    }
}

TEST(ImageDecoderTest, DecodeImageFileReadsFromTheSkinFolderAndRemembersTheType)
{
    test::PaintBench bench;
    // The bench writes the image where DecodeImageFile looks for skin files.
    bench.addImage("dot.png", test::solid(1, 1, 0xFF123456));
    auto image = DecodeImageFile("dot.png", "", 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap.pixel(0, 0), 0xFF123456u);
    // The empty resource type passed in is stored on the result as given.
    EXPECT_EQ(image->resourceType, "");
    // A name with no file behind it yields null.
    EXPECT_FALSE(DecodeImageFile("absent.png", "", 0));
}

} // namespace
} // namespace pelmo::ui
