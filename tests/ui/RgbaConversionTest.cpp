/*
 * Checks that each fast RGBA conversion path gives the same pixels and the same result flag as the
 * one-pixel reference conversion. It builds a 101-pixel picture for each case and converts one
 * copy with the reference to get the expected bytes and flag. It then converts a fresh copy
 * through each path and compares both. The cases place translucent and mask-coloured pixels in
 * middle groups and in the tail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/resources/RgbaConversion.h"

namespace pelmo::ui {
namespace {

// Read from the high byte down, this is alpha 0xFF and then 0x10, 0x20, 0x30, the same bytes that
// rgbaPicture writes into masked pixels.
constexpr std::uint32_t mask = 0xFF102030;

// 101 pixels of R, G, B, A bytes: whole groups for every vector width and an
// odd tail. Opaque pixels of varied colours, with the given pixels made
// translucent (alpha 0x80) and others set to the mask colour.
std::vector<std::uint8_t> rgbaPicture(std::vector<int> translucent, std::vector<int> masked)
{
    std::vector<std::uint8_t> bytes(101 * 4);
    for (std::size_t i = 0; i < 101; ++i) {
        // The casts wrap the products modulo 256: pixel 40 gets red 280 - 256 = 24.
        bytes[4 * i] = static_cast<std::uint8_t>(i * 7);
        bytes[4 * i + 1] = static_cast<std::uint8_t>(i * 13 + 5);
        // Blue runs from 255 down to 155, so it never reaches 0x30, and no unmasked pixel can
        // match the mask colour by chance.
        bytes[4 * i + 2] = static_cast<std::uint8_t>(255 - i);
        bytes[4 * i + 3] = 0xFF;
    }
    // Masked pixels are written after translucent ones, so an index in both lists would end up
    // opaque with the mask colour.
    for (int i : translucent)
        bytes[4 * static_cast<std::size_t>(i) + 3] = 0x80;
    for (int i : masked) {
        auto at = 4 * static_cast<std::size_t>(i);
        bytes[at] = 0x10;
        bytes[at + 1] = 0x20;
        bytes[at + 2] = 0x30;
        bytes[at + 3] = 0xFF;
    }
    return bytes;
}

TEST(RgbaConversionTest, EveryFastPathGivesThePixelsOfTheOnePixelConversion)
{
    struct Case {
        const char* what;
        std::vector<int> translucent;
        std::vector<int> masked;
        bool hasAlpha;
    };
    // The test expects a true flag whenever a pixel is translucent or has the mask colour, and
    // false only for the first case.
    const Case cases[] = {
        {"opaque, no mask colour", {}, {}, false},
        {"the mask colour inside opaque groups", {}, {3, 40}, true},
        {"an opaque group beside one with a translucent pixel", {33}, {}, true},
        {"a translucent pixel and the mask colour in one group", {20}, {18}, true},
        {"the mask colour and a translucent pixel in the tail", {100}, {97}, true},
    };
    using Convert = bool (*)(std::uint8_t*, std::size_t, std::uint32_t);
    // The third entry is the dispatcher, so whichever path it picks on this machine is checked as
    // well.
    const std::pair<const char*, Convert> paths[] = {
        {"baseline vectors", &RgbaConversion::convertWithBaselineVectors},
        {"wide vectors", &RgbaConversion::convertWithWideVectors},
        {"the decoder's choice", &RgbaConversion::convert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> expected = rgbaPicture(c.translucent, c.masked);
        // The reference converts `expected` in place, so this buffer becomes the pixels that every
        // path must reproduce.
        EXPECT_EQ(RgbaConversion::convertEachPixel(expected.data(), 101, mask), c.hasAlpha);
        for (auto [name, convert] : paths) {
            SCOPED_TRACE(name);
            // A fresh picture is needed for each path because conversion rewrites the buffer it is
            // given.
            std::vector<std::uint8_t> bytes = rgbaPicture(c.translucent, c.masked);
            EXPECT_EQ(convert(bytes.data(), 101, mask), c.hasAlpha);
            EXPECT_EQ(bytes, expected);
        }
    }
}

} // namespace
} // namespace pelmo::ui
