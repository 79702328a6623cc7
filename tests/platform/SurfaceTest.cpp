/*
 * Checks Surface, a width-by-height block of 32-bit pixels with alpha in the top byte. It starts
 * all zero, is empty for sizes of zero, below zero or beyond maxSide, and can take ownership of a
 * malloc block. Copies are deep, a moved-from surface is empty, and copyFrom clips at the edges of
 * both surfaces. The premultiply() and unpremultiply() pair is checked as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "platform/graphics/Surface.h"

namespace pelmo::platform {
namespace {

TEST(SurfaceTest, StartsTransparentAndRefusesImpossibleSizes)
{
    Surface surface(3, 2);
    EXPECT_EQ(surface.width(), 3);
    EXPECT_EQ(surface.height(), 2);
    for (std::uint32_t pixel : surface.pixels())
        EXPECT_EQ(pixel, 0u);

    EXPECT_TRUE(Surface(0, 5).isEmpty());
    EXPECT_TRUE(Surface(-1, 5).isEmpty());
    EXPECT_TRUE(Surface(Surface::maxSide + 1, 1).isEmpty());
}

TEST(SurfaceTest, TakesOverAMallocBlockAndCopiesOrMovesItsPixels)
{
    auto* block = static_cast<std::uint32_t*>(std::malloc(6 * sizeof(std::uint32_t)));
    for (std::uint32_t i = 0; i < 6; ++i)
        block[i] = 0xFF000000u | i;
    Surface adopted = Surface::adopt(3, 2, block);
    ASSERT_EQ(adopted.width(), 3);
    EXPECT_EQ(adopted.pixel(2, 1), 0xFF000005u);

    Surface copy = adopted;
    copy.setPixel(0, 0, 0);
    // Changing the copy leaves the original alone, so each copy owns its pixels.
    EXPECT_EQ(adopted.pixel(0, 0), 0xFF000000u);
    Surface moved = std::move(adopted);
    EXPECT_TRUE(adopted.isEmpty());
    EXPECT_TRUE(adopted.pixels().empty());
    EXPECT_EQ(moved.pixel(2, 1), 0xFF000005u);
    copy = moved;
    EXPECT_EQ(copy.pixel(0, 0), 0xFF000000u);
    // Assigning an empty surface drops the pixels held before.
    copy = Surface();
    EXPECT_TRUE(copy.pixels().empty());

    // An impossible size frees the block (the leak checker would tell).
    EXPECT_TRUE(Surface::adopt(0, 2, static_cast<std::uint32_t*>(std::malloc(8))).isEmpty());
}

TEST(SurfaceTest, CopyClipsAtBothSurfacesEdges)
{
    Surface source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 4 + x));
    Surface target(3, 3);
    target.clear(0xFFFFFFFF);

    // The source rectangle x 1 to 4, y 1 to 4 is placed at (−1, 1), so source (x, y) lands at (x −
    // 2, y). Source column 1 falls off the left edge, and target column 2 would need source column
    // 4, past the source.
    target.copyFrom(source, Rect{1, 1, 4, 4}, -1, 1);

    EXPECT_EQ(target.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target.pixel(0, 1), 0xFF000006u); // source (2, 1)
    EXPECT_EQ(target.pixel(1, 2), 0xFF00000Bu); // source (3, 2)
    EXPECT_EQ(target.pixel(2, 1), 0xFFFFFFFFu); // past the source's right edge
}

TEST(SurfaceTest, PremultipliesAndRecoversColours)
{
    struct Case {
        std::uint32_t colour;
        std::uint32_t premultiplied;
    };
    const Case cases[] = {
        {0xFF123456, 0xFF123456},
        {0x80FF0000, 0x80800000},
        {0x00FFFFFF, 0x00000000},
        {0x40FFFFFF, 0x40404040},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(premultiply(c.colour), c.premultiplied) << std::hex << c.colour;
        // A zero alpha leaves no colour to recover, so only visible colours are checked both ways.
        // For example, alpha 0x80 scales red 0xFF to 0x80 and back.
        if (c.colour >> 24) {
            EXPECT_EQ(unpremultiply(c.premultiplied), c.colour) << std::hex << c.colour;
        }
    }
}

} // namespace
} // namespace pelmo::platform
