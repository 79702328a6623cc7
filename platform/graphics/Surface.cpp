/*
 * Implements the pixel buffer's allocation, ownership and copying, plus the conversions between
 * plain and premultiplied colours. Every pixel block comes from std::malloc or std::calloc and is
 * released with std::free by the FreePixels deleter, so adopt can take over a decoder's buffer.
 * The constructor and adopt either set the sides and the pixels together or leave the surface at 0
 * x 0 with no pixels. Copy assignment builds a full copy first and then moves it in. copyFrom
 * clips against both surfaces before it copies whole rows with memcpy.
 */
#include "platform/graphics/Surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/system/Prefault.h"

namespace pelmo::platform {

namespace {

[[nodiscard]] bool isPossibleSize(int width, int height)
{
    return width > 0 && height > 0 && width <= Surface::maxSide && height <= Surface::maxSide;
}

// A block of `count` pixels from std::malloc, or from std::calloc when it
// must start transparent (a large block then comes as fresh zero pages,
// which are not written twice). Running out of memory throws
// std::bad_alloc, as any other allocation does.
std::uint32_t* allocatePixels(std::size_t count, bool zeroed)
{
    const std::size_t size = count * sizeof(std::uint32_t);
    // With zeroed set, calloc also checks count times four for overflow, and a fresh block needs
    // no separate clearing pass.
    void* block = zeroed ? std::calloc(count, sizeof(std::uint32_t)) : std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    // A window-sized block is written whole soon after.
    prefaultForWriting(block, size);
    return static_cast<std::uint32_t*>(block);
}

} // namespace

Surface::Surface(int width, int height)
{
    if (!isPossibleSize(width, height))
        return;
    // Zeroed, because an all-zero premultiplied pixel is fully transparent. The sides are set only
    // after the allocation succeeds, so an impossible size leaves width, height and pixels all
    // empty.
    pixels_.reset(allocatePixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), true));
    width_ = width;
    height_ = height;
}

Surface Surface::adopt(int width, int height, std::uint32_t* pixels)
{
    Surface surface;
    if (!isPossibleSize(width, height) || !pixels) {
        // adopt always takes the block, so a rejected block is freed here; std::free of a null
        // pointer does nothing.
        std::free(pixels);
        return surface;
    }
    surface.pixels_.reset(pixels);
    surface.width_ = width;
    surface.height_ = height;
    return surface;
}

Surface::Surface(const Surface& other) : width_(other.width_), height_(other.height_)
{
    if (other.pixels_) {
        // The block is not zeroed, because memcpy overwrites every pixel at once. An empty source
        // has no pixels, so this surface copies its zero sides and has no pixels either.
        pixels_.reset(allocatePixels(pixelCount(), false));
        std::memcpy(pixels_.get(), other.pixels_.get(), pixelCount() * sizeof(std::uint32_t));
    }
}

Surface& Surface::operator=(const Surface& other)
{
    // Copying into a temporary and then moving it in leaves this surface unchanged if the
    // allocation throws.
    if (this != &other)
        *this = Surface(other);
    return *this;
}

Surface::Surface(Surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_))
{
}

Surface& Surface::operator=(Surface&& other) noexcept
{
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
}

void Surface::clear(std::uint32_t value)
{
    // On an empty surface the count is 0, so nothing is written.
    std::fill_n(pixels_.get(), pixelCount(), value);
}

void Surface::copyFrom(const Surface& source, Rect sourceRect, int x, int y)
{
    sourceRect = sourceRect.intersected(source.bounds());
    Rect target = Rect{x, y, x + sourceRect.width(), y + sourceRect.height()}.intersected(bounds());
    if (target.isEmpty())
        return;
    // The source start moves by as much as clipping moved the target. For example, sourceRect
    // {8,8,12,12} on a 10 x 10 source becomes {8,8,10,10}; at x = -1, y = 0 on a 4 x 4 target the
    // target is {0,0,1,2}, so sx = 8 + 1 = 9 and sy = 8.
    int sx = sourceRect.left + (target.left - x);
    int sy = sourceRect.top + (target.top - y);
    for (int row = 0; row < target.height(); ++row)
        std::memcpy(this->row(target.top + row) + target.left, source.row(sy + row) + sx,
                    static_cast<std::size_t>(target.width()) * sizeof(std::uint32_t));
}

std::uint32_t premultiply(std::uint32_t colour)
{
    std::uint32_t alpha = colour >> 24;
    if (alpha == 255)
        return colour;
    // The channel is rounded to the nearest value. For example, 0x80FF0000 gives (255 * 128 + 127)
    // / 255 = 128, so the result is 0x80800000. An alpha of 0 makes every channel 0.
    auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale((colour >> 16) & 0xFF) << 16) | (scale((colour >> 8) & 0xFF) << 8) |
           scale(colour & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t pixel)
{
    std::uint32_t alpha = pixel >> 24;
    if (alpha == 255)
        return pixel;
    // A fully transparent pixel keeps no colour, and returning here also avoids dividing by zero.
    if (alpha == 0)
        return 0;
    // A channel above alpha would come out over 255, so it is clamped. For example, red 128 at
    // alpha 128 gives (32640 + 64) / 128 = 255.
    auto scale = [alpha](std::uint32_t channel) { return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha); };
    return (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
           scale(pixel & 0xFF);
}

} // namespace pelmo::platform
