#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmo::ui {

// Turns stb_image's R, G, B, A bytes, in place, into premultiplied pixels
// 0xAARRGGBB, making those equal to `mask` transparent. Each function returns
// whether some pixel is not fully opaque or was keyed out, and all give the
// same pixels: the decoder calls `convert`, which picks the fastest one the
// processor runs; the others are public so that each can be checked against
// `convertEachPixel` on any machine.
class RgbaConversion {
public:
    [[nodiscard]] static bool convert(std::uint8_t* bytes, std::size_t count, std::uint32_t mask);

    // One pixel at a time.
    [[nodiscard]] static bool convertEachPixel(std::uint8_t* bytes, std::size_t count, std::uint32_t mask);
    // Opaque runs four pixels at a time, with the target's baseline vectors.
    [[nodiscard]] static bool convertWithBaselineVectors(std::uint8_t* bytes, std::size_t count, std::uint32_t mask);
    // Whether the processor has the wide vectors (AVX2) of the next one.
    [[nodiscard]] static bool hasWideVectors();
    // Opaque runs eight pixels at a time with AVX2; without them, the
    // baseline vectors.
    [[nodiscard]] static bool convertWithWideVectors(std::uint8_t* bytes, std::size_t count, std::uint32_t mask);
};

} // namespace pelmo::ui
