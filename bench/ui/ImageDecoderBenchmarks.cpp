// Picture decoding at skin size (1025 x 701): the decoder, which checks the
// file and hands back a premultiplied bitmap, against stb_image called
// directly on the same bytes, as a 24-bit BMP and as a PNG with transparent
// corners written by the program's own PNG writer.

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A main-window skin in the program's look: the darkest background, panels
// with their top-to-bottom gradient, raised buttons with hairline frames and
// text-like anti-aliased strokes, the mouse drawn with a soft inner gradient
// and a rim light, and bevelled window corners that are transparent, with
// anti-aliased edges.
Surface skinPicture()
{
    Surface skin(skinWidth, skinHeight);
    auto grey = [](int r, int g, int b) {
        return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b);
    };
    for (int y = 0; y < skinHeight; ++y) {
        for (int x = 0; x < skinWidth; ++x) {
            std::uint32_t colour = grey(0x0E, 0x10, 0x14);
            // Two side panels, #171A20 to #1F232B from top to bottom.
            if (y >= 60 && y < 680 && ((x >= 20 && x < 300) || (x >= 725 && x < 1005))) {
                int step = (y - 60) * 8 / 620;
                colour = grey(0x17 + step, 0x1A + step, 0x20 + step * 11 / 8);
                // Rows of raised buttons with a frame and a caption.
                int bx = (x - 20) % 705;
                int by = (y - 80) % 48;
                if (y >= 80 && bx >= 20 && bx < 260 && by < 32) {
                    bool frame = bx == 20 || bx == 259 || by == 0 || by == 31;
                    colour = frame ? grey(0x3A, 0x41, 0x4D) : grey(0x26, 0x2B, 0x34);
                    int cx = bx - 40;
                    int cy = by - 10;
                    if (cx >= 0 && cx < 140 && cy >= 0 && cy < 12 && (cx * 7 + cy * 3) % 11 < 4) {
                        int level = 0x60 + ((cx * 37 + cy * 91) % 0x88);
                        colour = grey(level, level + 2, level + 5);
                    }
                }
            }
            // The mouse: an ellipse with a soft inner gradient and a rim.
            double ex = (x - 512.0) / 170.0;
            double ey = (y - 360.0) / 270.0;
            double r = ex * ex + ey * ey;
            if (r < 1.0) {
                double shade = 1.0 - 0.6 * std::sqrt(r) - 0.2 * ey;
                auto level = static_cast<int>(0x20 + 0x30 * shade);
                colour = r > 0.97 ? grey(0x5A, 0x62, 0x70) : grey(level, level + 3, level + 8);
            }
            // Bevelled corners: transparent outside a 12 px bevel, with an
            // anti-aliased edge.
            double corner = std::min(x + 0.5, skinWidth - x - 0.5) + std::min(y + 0.5, skinHeight - y - 0.5);
            if (corner < 13.0) {
                auto alpha = static_cast<std::uint32_t>(255 * std::clamp(corner - 12.0, 0.0, 1.0));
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
