/*
 * Checks the skin build's packing and output tools. SkinAtlas::arrange gives each picture a place
 * in one atlas within a size limit, and scopeIds prefixes a picture's SVG ids. compose joins the
 * picture sources into one document at those places, so arrange has to run before compose.
 * BmpWriter::encode turns a surface into an uncompressed 24-bit bitmap, which is checked by
 * decoding it back.
 */
#include <gtest/gtest.h>

#include "BmpWriter.h"
#include "SkinAtlas.h"
#include "ui/resources/ImageDecoder.h"

namespace pelmo::tools {
namespace {

TEST(SkinAtlasTest, PicturesGetPlacesThatNeitherOverlapNorTouch)
{
    // Only the widths and heights are input; x and y are left at zero for arrange to fill.
    std::vector<SkinAtlas::Place> sizes = {{0, 0, 1025, 701}, {0, 0, 110, 34}, {0, 0, 1025, 701}, {0, 0, 17, 18},
                                           {0, 0, 660, 294},  {0, 0, 1025, 701}, {0, 0, 14, 14},  {0, 0, 318, 18}};
    SkinAtlas atlas;
    ASSERT_TRUE(atlas.arrange(sizes, 8192));
    const auto& places = atlas.places();
    ASSERT_EQ(places.size(), sizes.size());
    // Each place must keep its picture's size and lie within the atlas, and each pair (j below i)
    // is checked once for a gap.
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].width, sizes[i].width);
        EXPECT_EQ(places[i].height, sizes[i].height);
        EXPECT_LE(places[i].x + places[i].width, atlas.width());
        EXPECT_LE(places[i].y + places[i].height, atlas.height());
        for (std::size_t j = 0; j < i; ++j) {
            // At least one pixel apart, so no picture bleeds into another.
            bool apart = places[i].x >= places[j].x + places[j].width + 1 ||
                         places[j].x >= places[i].x + places[i].width + 1 ||
                         places[i].y >= places[j].y + places[j].height + 1 ||
                         places[j].y >= places[i].y + places[i].height + 1;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // A picture 1025 pixels wide cannot fit under a limit of 1000, so arrange must refuse.
    EXPECT_FALSE(atlas.arrange(sizes, 1000)) << "a limit smaller than the pictures";
}

TEST(SkinAtlasTest, EachPictureKeepsItsOwnIds)
{
    std::string svg = "<svg width=\"4\" height=\"4\"><linearGradient id=\"face\"/><rect fill=\"url(#face)\"/>"
                      "<use href=\"#face\"/><use xlink:href=\"#face\"/><g data-id=\"keep\"/></svg>";
    // ids, url(#…) references, href and xlink:href all get the prefix; data-id is a different
    // attribute and stays as it is.
    EXPECT_EQ(SkinAtlas::scopeIds(svg, "p7-"),
              "<svg width=\"4\" height=\"4\"><linearGradient id=\"p7-face\"/><rect fill=\"url(#p7-face)\"/>"
              "<use href=\"#p7-face\"/><use xlink:href=\"#p7-face\"/><g data-id=\"keep\"/></svg>");

    SkinAtlas atlas;
    ASSERT_TRUE(atlas.arrange({{0, 0, 4, 4}, {0, 0, 4, 4}}, 100));
    std::string document;
    // The first source opens with an XML declaration, which may stand only at the start of a
    // document, so compose must drop it when nesting the picture.
    ASSERT_TRUE(atlas.compose({"<?xml version=\"1.0\"?>\n" + svg, svg}, document, nullptr));
    EXPECT_EQ(document.find("<?xml"), std::string::npos);
    // Each picture's ids get the prefix p followed by its index.
    EXPECT_NE(document.find("id=\"p0-face\""), std::string::npos);
    EXPECT_NE(document.find("id=\"p1-face\""), std::string::npos);
    // The second picture is expected at x 6, which leaves two columns after the first picture's
    // width of 4.
    EXPECT_NE(document.find("<svg x=\"6\" y=\"0\" width=\"4\""), std::string::npos) << document;

    std::string error;
    // The second source has no <svg> element; the error counts pictures from zero.
    EXPECT_FALSE(atlas.compose({svg, "<g/>"}, document, &error));
    EXPECT_NE(error.find("picture 1 has no <svg> element"), std::string::npos);
}

TEST(BmpWriterTest, WritesA24BitBitmapThatDecodesToTheSamePixels)
{
    // Three pixels a row make 9 bytes, padded to 12.
    platform::Surface picture(3, 2);
    // Pixels are 0xAARRGGBB and all are opaque, so the round trip should give every one back
    // unchanged.
    const std::uint32_t pixels[] = {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF3C3CFF, 0xFFFF3C3C, 0xFF0E1014};
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % 3, i / 3, pixels[i]);

    // Pixel 3 (0xFF3C3CFF) begins the bottom row, so bytes 54 to 56 are its blue FF, green 3C and
    // red 3C.
    std::vector<std::uint8_t> bytes = BmpWriter::encode(picture);
    // 54 header bytes plus two rows of 12 bytes make 78.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The size is stored little-endian, so 78 fits in the first byte.
    EXPECT_EQ(bytes[2], 54 + 24);   // file size
    EXPECT_EQ(bytes[10], 54);       // where the pixels start
    EXPECT_EQ(bytes[14], 40);       // the info header's size
    EXPECT_EQ(bytes[28], 24);       // bits per pixel
    EXPECT_EQ(bytes[30], 0);        // no compression
    // The bottom row comes first, blue, green, red.
    EXPECT_EQ(bytes[54], 0xFF);
    EXPECT_EQ(bytes[55], 0x3C);
    EXPECT_EQ(bytes[56], 0x3C);

    auto decoded = ui::ImageDecoder::decode(bytes, 0);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 3);
    ASSERT_EQ(decoded->height, 2);
    // A 24-bit bitmap has no alpha channel.
    EXPECT_FALSE(decoded->hasAlpha);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(decoded->bitmap.pixel(i % 3, i / 3), pixels[i]) << i;
}

TEST(BmpWriterTest, TranslucentPixelsComeOutAsIfLaidOnBlack)
{
    platform::Surface picture(1, 1);
    // The half-transparent colour is premultiplied first. The bitmap keeps those darkened channels
    // and loses the alpha, which is the same as laying the colour over black.
    picture.setPixel(0, 0, platform::premultiply(0x80FF3C3C));
    auto decoded = ui::ImageDecoder::decode(BmpWriter::encode(picture), 0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitmap.pixel(0, 0), 0xFF000000 | (platform::premultiply(0x80FF3C3C) & 0xFFFFFF));
}

} // namespace
} // namespace pelmo::tools
