#include "ui/painter/WindowShape.h"

#include <vector>

#include "platform/files/AtomicFile.h"
#include "ui/resources/BmpRows.h"
#include "ui/resources/ImageDecoder.h"
#include "ui/resources/ResourceReader.h"

namespace pelmo::ui {

using platform::Rect;
using platform::Region;

Region WindowShape::roundCornerRegion(int width, int height, int cx, int cy)
{
    return Region::roundRect(Rect{0, 0, width + 1, height + 1}, cx, cy);
}

namespace {

// The union of each row's maximal runs of pixels for which `white(row, x)`
// is false, collected in batches that are OR-ed into the result; batching
// bounds the work of each merge however many runs the mask has.
template <typename RowAt, typename IsWhite>
Region collectRuns(int width, int height, RowAt rowAt, IsWhite white)
{
    constexpr std::size_t batchSize = 2000;
    Region result;
    std::vector<Rect> batch;
    batch.reserve(batchSize);
    auto flush = [&] {
        result.unite(Region::fromRects(batch));
        batch.clear();
    };
    for (int y = 0; y < height; ++y) {
        const auto* row = rowAt(y);
        int x = 0;
        while (x < width) {
            while (x < width && white(row, x))
                ++x;
            int start = x;
            while (x < width && !white(row, x))
                ++x;
            if (x > start) {
                batch.push_back(Rect{start, y, x, y + 1});
                if (batch.size() == batchSize)
                    flush();
            }
        }
    }
    flush();
    return result;
}

} // namespace

Region WindowShape::buildMaskRegion(const platform::Surface& mask)
{
    return collectRuns(
        mask.width(), mask.height(), [&](int y) { return mask.row(y); },
        [](const std::uint32_t* row, int x) { return (row[x] & 0x00FFFFFFu) == 0x00FFFFFFu; });
}

std::optional<Region> WindowShape::loadMaskRegion(const std::string& path)
{
    std::optional<std::vector<std::uint8_t>> bytes = platform::readWholeFile(path, ResourceReader::imageLimit);
    if (!bytes)
        return std::nullopt;
    // A 24-bit BMP, as the program's mask is, is read in place: its pixels
    // are opaque, so only whether each is white matters and no picture is
    // made of it. (A 32-bit one goes through the decoder, whose
    // premultiplied pixels depend on their alpha.)
    if (std::optional<BmpRows> rows = BmpRows::open(*bytes); rows && rows->bytesPerPixel() == 3) {
        return collectRuns(
            rows->width(), rows->height(), [&](int y) { return rows->row(y); },
            [](const std::uint8_t* row, int x) {
                const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 3;
                return (pixel[0] & pixel[1] & pixel[2]) == 0xFF;
            });
    }
    std::unique_ptr<LoadedImage> image = ImageDecoder::decode(*bytes, 0);
    if (!image)
        return std::nullopt;
    return buildMaskRegion(image->bitmap);
}

} // namespace pelmo::ui
