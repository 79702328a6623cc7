#pragma once

#include <cstdint>

namespace pelmo::ui::stb {

// The few entry points of stb_image the decoder uses, so that the library's
// configuration lives in one translation unit (StbImage.cpp).
[[nodiscard]] bool info(const std::uint8_t* bytes, int length, int* width, int* height);
// The pixels as R, G, B, A bytes, in a block from std::malloc that the
// caller frees with release() or std::free (a Surface can take it over).
std::uint8_t* loadRgba(const std::uint8_t* bytes, int length, int* width, int* height);
void release(std::uint8_t* pixels);

} // namespace pelmo::ui::stb
