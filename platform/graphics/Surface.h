#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/graphics/Rect.h"

namespace pelmo::platform {

// A 32-bit top-down pixel buffer with premultiplied alpha. Each pixel is the
// little-endian value 0xAARRGGBB, so its bytes in memory are blue, green, red,
// alpha: the layout of a 32-bit device-independent bitmap and of an X11
// ZPixmap of depth 32. Rows are packed (the stride is the width). The pixels
// live in one block from std::malloc, so that a decoder's buffer can become
// a surface without a copy.
class Surface {
public:
    // Large enough for any window or skin image, small enough that width x
    // height x 4 never overflows.
    static constexpr int maxSide = 16384;

    Surface() = default;
    // A transparent surface; sides outside 0..maxSide give an empty surface.
    Surface(int width, int height);
    // Takes over `pixels`: width x height premultiplied pixels in a block
    // from std::malloc, which the surface frees. Sides outside 0..maxSide
    // free the block at once and give an empty surface.
    static Surface adopt(int width, int height, std::uint32_t* pixels);

    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    // A surface moved from is empty.
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    [[nodiscard]] bool isEmpty() const { return width_ == 0 || height_ == 0; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }

    std::uint32_t* row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const std::uint32_t* row(int y) const
    {
        return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, std::uint32_t value) { row(y)[x] = value; }
    std::span<std::uint32_t> pixels() { return {pixels_.get(), pixelCount()}; }
    std::span<const std::uint32_t> pixels() const { return {pixels_.get(), pixelCount()}; }

    // Sets every pixel to one premultiplied value.
    void clear(std::uint32_t value = 0);
    // Copies `sourceRect` of `source` unchanged so that its top-left corner
    // lands at (x, y); both sides are clipped.
    void copyFrom(const Surface& source, Rect sourceRect, int x, int y);

private:
    struct FreePixels {
        void operator()(std::uint32_t* pixels) const noexcept { std::free(pixels); }
    };

    std::size_t pixelCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint32_t[], FreePixels> pixels_;
};

// The premultiplied pixel of a colour 0xAARRGGBB.
std::uint32_t premultiply(std::uint32_t colour);
// The colour 0xAARRGGBB of a premultiplied pixel (rounded).
std::uint32_t unpremultiply(std::uint32_t pixel);

} // namespace pelmo::platform
