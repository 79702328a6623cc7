// Picture decoding at skin size: the decoder, which checks the file and hands
// back a premultiplied bitmap, against stb_image called directly on the same
// bytes. The picture is the main window's background as the build draws it
// (MCBox.bmp, a 1025 x 701 24-bit BMP), and the same picture as a PNG written
// the way the skin builder writes its PNG pictures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/graphics/PngWriter.h"
#include "ui/resources/ImageDecoder.h"
#include "ui/resources/StbImage.h"

namespace {

constexpr int skinWidth = 1025;
constexpr int skinHeight = 701;

const std::vector<std::uint8_t>& bmpSkin()
{
    static const std::vector<std::uint8_t> file = [] {
        std::ifstream in(PELMO_SKIN_FOLDER "/MCBox.bmp", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return file;
}

const std::vector<std::uint8_t>& pngSkin()
{
    static const std::vector<std::uint8_t> file = [] {
        auto picture = pelmo::ui::ImageDecoder::decode(bmpSkin(), 0);
        return picture ? pelmo::platform::PngWriter::encode(picture->bitmap) : std::vector<std::uint8_t>{};
    }();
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
        state.SkipWithError("no skin picture: build the target pelmo_skins first");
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
    if (file.empty()) {
        state.SkipWithError("no skin picture: build the target pelmo_skins first");
        return;
    }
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
