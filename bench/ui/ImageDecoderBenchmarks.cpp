// Picture decoding at skin size (1025 x 701): the decoder, which checks the
// file and hands back a premultiplied bitmap, against stb_image called
// directly on the same bytes, as a 24-bit BMP and as a PNG with transparent
// rounded corners.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/PngWriter.h"
#include "platform/graphics/Surface.h"
#include "ui/resources/ImageDecoder.h"
#include "ui/resources/StbImage.h"

namespace {

using pelmo::platform::Surface;

constexpr int skinWidth = 1025;
constexpr int skinHeight = 701;
constexpr int cornerRadius = 12;

// A main-window skin: a vertical gradient, darker panels, a band of fine
// texture and rounded corners whose edges are anti-aliased.
Surface skinPicture()
{
    Surface skin(skinWidth, skinHeight);
    for (int y = 0; y < skinHeight; ++y) {
        for (int x = 0; x < skinWidth; ++x) {
            std::uint32_t shade = 40 + static_cast<std::uint32_t>(y) * 60 / skinHeight;
            std::uint32_t colour = 0xFF000000u | shade << 16 | (shade + 10) << 8 | (shade + 25);
            if (x > 200 && x < 980 && y > 80 && y < 640 && (x / 160 + y / 140) % 2 == 0)
                colour = 0xFF1C2230u;
            if (y > 660 && y < 690)
                colour = 0xFF000000u | ((static_cast<std::uint32_t>(x * 7 + y * 13) % 97) * 0x010101u);
            double dx = std::max({cornerRadius - x - 0.5, x + 0.5 - (skinWidth - cornerRadius), 0.0});
            double dy = std::max({cornerRadius - y - 0.5, y + 0.5 - (skinHeight - cornerRadius), 0.0});
            double outside = std::hypot(dx, dy) - cornerRadius;
            if (outside > 0) {
                auto alpha = static_cast<std::uint32_t>(255 * std::max(0.0, 1 - outside));
                colour = alpha << 24 | (colour & 0xFFFFFFu);
            }
            skin.setPixel(x, y, pelmo::platform::premultiply(colour));
        }
    }
    return skin;
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The skin as a bottom-up 24-bit BMP, its rows padded to four bytes.
std::vector<std::uint8_t> bmpFile(const Surface& skin)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(skin.width()) * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * static_cast<std::uint32_t>(skin.height());
    std::vector<std::uint8_t> out{'B', 'M'};
    putLittleEndian(out, 54 + dataSize, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(skin.width()), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(skin.height()), 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, dataSize, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int y = skin.height() - 1; y >= 0; --y) {
        const std::uint32_t* row = skin.row(y);
        for (int x = 0; x < skin.width(); ++x) {
            std::uint32_t colour = pelmo::platform::unpremultiply(row[x]);
            putLittleEndian(out, colour & 0xFFFFFFu, 3);
        }
        out.resize(out.size() + (stride - static_cast<std::uint32_t>(skin.width()) * 3), 0);
    }
    return out;
}

const std::vector<std::uint8_t>& bmpSkin()
{
    static const std::vector<std::uint8_t> file = bmpFile(skinPicture());
    return file;
}

const std::vector<std::uint8_t>& pngSkin()
{
    static const std::vector<std::uint8_t> file = pelmo::platform::PngWriter::encode(skinPicture());
    return file;
}

void pixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * skinWidth * skinHeight);
}

void decodeWithDecoder(benchmark::State& state, const std::vector<std::uint8_t>& file)
{
    auto check = pelmo::ui::ImageDecoder::decode(file, 0);
    if (!check || check->width != skinWidth || check->height != skinHeight) {
        state.SkipWithError("the decoder refused the skin");
        return;
    }
    for (auto _ : state) {
        auto image = pelmo::ui::ImageDecoder::decode(file, 0xFFFF00FF);
        benchmark::DoNotOptimize(image.get());
    }
    pixels(state);
}

void decodeWithStb(benchmark::State& state, const std::vector<std::uint8_t>& file)
{
    const int length = static_cast<int>(file.size());
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        std::uint8_t* rgba = pelmo::ui::stb::loadRgba(file.data(), length, &width, &height);
        benchmark::DoNotOptimize(rgba);
        pelmo::ui::stb::release(rgba);
    }
    pixels(state);
}

void BM_DecodeSkinBmp_Decoder(benchmark::State& state)
{
    decodeWithDecoder(state, bmpSkin());
}
BENCHMARK(BM_DecodeSkinBmp_Decoder);

void BM_DecodeSkinBmp_Stb(benchmark::State& state)
{
    decodeWithStb(state, bmpSkin());
}
BENCHMARK(BM_DecodeSkinBmp_Stb);

void BM_DecodeSkinPng_Decoder(benchmark::State& state)
{
    decodeWithDecoder(state, pngSkin());
}
BENCHMARK(BM_DecodeSkinPng_Decoder);

void BM_DecodeSkinPng_Stb(benchmark::State& state)
{
    decodeWithStb(state, pngSkin());
}
BENCHMARK(BM_DecodeSkinPng_Stb);

} // namespace
