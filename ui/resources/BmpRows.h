#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pelmo::ui {

// The rows of an uncompressed 24- or 32-bit BMP file, read where they lie in
// the file's bytes: the skins' window-sized pictures are of this kind, and
// reading them in place spares converting a whole picture before a few of
// its pixels are looked at. Only files that stb_image reads the same way are
// taken (a BITMAPINFOHEADER or a later one, one plane, no compression, the
// pixels right after the header, rows stored bottom first, every row
// present); anything else gives none and is left to the general decoder,
// which refuses rows stored top first as it always has.
class BmpRows {
public:
    [[nodiscard]] static std::optional<BmpRows> open(std::span<const std::uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    // 3 (blue, green, red) or 4 (blue, green, red and a fourth byte).
    int bytesPerPixel() const { return bytesPerPixel_; }
    // Row `y` counted from the top.
    const std::uint8_t* row(int y) const
    {
        return pixels_ + static_cast<std::size_t>(height_ - 1 - y) * stride_;
    }

private:
    BmpRows() = default;

    const std::uint8_t* pixels_ = nullptr;
    std::size_t stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 0;
};

} // namespace pelmo::ui
