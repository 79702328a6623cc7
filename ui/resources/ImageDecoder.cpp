#include "ui/resources/ImageDecoder.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "ui/resources/BmpRows.h"
#include "ui/resources/ResourceReader.h"
#include "ui/resources/RgbaConversion.h"
#include "ui/resources/StbImage.h"

namespace pelmo::ui {

namespace {

// Whether a JPEG file may be handed to stb_image. Only baseline JPEG is a
// skin format, so progressive and other non-baseline frames (SOF2, SOF6,
// SOF10, SOF14) are refused. The version of stb_image we build with also
// writes past its Huffman size table when a DHT segment declares more than
// 256 codes in one table (found by fuzzing), so every DHT segment, also one
// between scans, is checked first. Markers are walked by their lengths; the
// entropy-coded data after a start-of-scan is skipped up to the next marker.
[[nodiscard]] bool isAcceptableJpeg(std::span<const std::uint8_t> bytes, std::size_t at)
{
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) {
            ++at; // entropy-coded data
            continue;
        }
        std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += marker == 0xFF ? 1 : 2; // fill byte, stuffed zero, restart marker
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (at + 4 > bytes.size())
            return true; // truncated: stb_image refuses it
        std::size_t length = static_cast<std::size_t>(bytes[at + 2] << 8 | bytes[at + 3]);
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE)
            return false;
        if (marker == 0xC4) {
            // Follow stb_image's reading: tables are read while the declared
            // length lasts, each 17 bytes plus its codes, even past the end
            // of the segment, and past the end of the file as zeros.
            long remaining = static_cast<long>(length) - 2;
            std::size_t table = at + 4;
            while (remaining > 0 && table < bytes.size()) {
                unsigned codes = 0;
                for (std::size_t i = 1; i <= 16 && table + i < bytes.size(); ++i)
                    codes += bytes[table + i];
                if (codes > 256)
                    return false;
                table += 17 + codes;
                remaining -= 17 + static_cast<long>(codes);
            }
        }
        at += 2 + length;
    }
    return true;
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

[[nodiscard]] bool isPng(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof signature && std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

// Whether a PNG file may be handed to stb_image. The version we build with
// trusts chunk lengths: it allocates the length an IDAT chunk declares before
// reading it (2 GiB for a file of a few bytes), and it copies an empty IDAT
// chunk that comes before any IDAT data from a null pointer. So every chunk
// up to IEND must lie within the file, and no empty IDAT chunk may precede
// the image data. Chunks are walked as stb_image walks them; it stops at IEND
// and needs no CRC after it.
[[nodiscard]] bool isAcceptablePng(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint32_t iend = 0x49454E44;
    constexpr std::uint32_t idat = 0x49444154;
    bool imageData = false;
    std::size_t at = 8;
    while (bytes.size() - at >= 8) {
        std::uint32_t length = bigEndian32(bytes, at);
        std::uint32_t type = bigEndian32(bytes, at + 4);
        if (type == iend)
            return true;
        if (length > bytes.size() - at - 8)
            return false;
        if (type == idat) {
            if (length == 0 && !imageData)
                return false;
            imageData = true;
        }
        at += 8 + std::size_t{length};
        // The CRC; a file that ends without one is stb_image's to refuse.
        if (bytes.size() - at < 4)
            return true;
        at += 4;
    }
    return true; // a truncated chunk header: stb_image refuses the file
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Whether a file stb_image takes for a BMP picture of `width` x `height`
// pixels holds every pixel row its header claims. The version we build with
// reads past the end of a BMP file as zeros, so a header of a few dozen bytes
// claiming millions of pixels decodes, for seconds, into a picture that is
// not in the file (found by fuzzing). Only the last row may lack its padding.
// Anything else is no BMP file and passes.
[[nodiscard]] bool holdsEveryBmpRow(std::span<const std::uint8_t> bytes, int width, int height)
{
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return true;
    if (bytes.size() < 18)
        return false;
    const std::uint32_t pixelOffset = littleEndian32(bytes, 10);
    // The old 12-byte header keeps the bits per pixel at 24, the others at 28.
    const std::size_t bitsAt = littleEndian32(bytes, 14) == 12 ? 24 : 28;
    if (bytes.size() < bitsAt + 2)
        return false;
    const std::uint64_t bitsPerPixel = std::uint64_t{bytes[bitsAt]} | std::uint64_t{bytes[bitsAt + 1]} << 8;
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bitsPerPixel;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t needed =
        pixelOffset + stride * static_cast<std::uint64_t>(height - 1) + (rowBits + 7) / 8;
    return needed <= bytes.size();
}

// Where the markers after a JPEG start-of-image begin, or 0 when the bytes
// are not a JPEG file to stb_image, which takes any number of 0xFF fill
// bytes before the SOI marker's 0xD8.
std::size_t jpegStart(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes[0] != 0xFF)
        return 0;
    std::size_t at = 1;
    while (at < bytes.size() && bytes[at] == 0xFF)
        ++at;
    return at < bytes.size() && bytes[at] == 0xD8 ? at + 1 : 0;
}

// A 24-bit BMP straight from its rows into the surface: every pixel is
// opaque, so the pixel is the file's blue, green and red with full alpha, and
// the one matching `mask` is transparent. The pixels are the ones stb_image
// and the conversion give, without stb_image's buffer in between.
std::unique_ptr<LoadedImage> decodeOpaqueBmp(const BmpRows& rows, std::uint32_t mask)
{
    const int width = rows.width();
    const int height = rows.height();
    // Every pixel is written below; the surface's block comes as fresh pages.
    platform::Surface surface(width, height);
    if (surface.isEmpty())
        return nullptr;
    bool keyed = false;
    std::uint32_t* out = surface.pixels().data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rows.row(y);
        for (int x = 0; x < width; ++x, in += 3) {
            const std::uint32_t pixel =
                0xFF000000u | std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | std::uint32_t{in[0]};
            const bool matches = pixel == mask;
            keyed |= matches;
            *out++ = matches ? 0 : pixel;
        }
    }
    auto image = std::make_unique<LoadedImage>();
    image->hasAlpha = keyed;
    image->bitmap = std::move(surface);
    image->width = width;
    image->height = height;
    image->mask = mask;
    return image;
}

} // namespace

std::unique_ptr<LoadedImage> ImageDecoder::decode(std::span<const std::uint8_t> bytes, std::uint32_t mask)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    if (std::size_t start = jpegStart(bytes); start != 0 && !isAcceptableJpeg(bytes, start))
        return nullptr;
    if (isPng(bytes) && !isAcceptablePng(bytes))
        return nullptr;
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    if (!stb::info(bytes.data(), length, &width, &height))
        return nullptr;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide ||
        static_cast<long long>(width) * height > maxPixels)
        return nullptr;
    if (!holdsEveryBmpRow(bytes, width, height))
        return nullptr;

    if (std::optional<BmpRows> rows = BmpRows::open(bytes); rows && rows->bytesPerPixel() == 3)
        return decodeOpaqueBmp(*rows, mask);

    int decodedWidth = 0;
    int decodedHeight = 0;
    std::uint8_t* rgba = stb::loadRgba(bytes.data(), length, &decodedWidth, &decodedHeight);
    if (!rgba)
        return nullptr;
    if (decodedWidth != width || decodedHeight != height) {
        stb::release(rgba);
        return nullptr;
    }

    // The pixels are converted where stb_image left them, and the surface
    // takes over its block: a skin-sized picture is not copied once more.
    auto image = std::make_unique<LoadedImage>();
    image->hasAlpha = RgbaConversion::convert(rgba, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), mask);
    image->bitmap = platform::Surface::adopt(width, height, reinterpret_cast<std::uint32_t*>(rgba));
    image->width = width;
    image->height = height;
    image->mask = mask;
    return image;
}

std::unique_ptr<LoadedImage> DecodeImageFile(std::string_view name, std::string_view type, std::uint32_t mask)
{
    ResourceBytes bytes = ResourceReader::read(name, type, ResourceReader::imageLimit);
    if (!bytes)
        return nullptr;
    std::unique_ptr<LoadedImage> image = ImageDecoder::decode(bytes.bytes, mask);
    if (image)
        image->resourceType = std::string(type);
    return image;
}

} // namespace pelmo::ui
