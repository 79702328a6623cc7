/*
 * Packs picture rectangles into rows of one sheet and writes the single SVG document that draws
 * each picture at its place. arrange() must run before compose(), which reads the stored places
 * and size and pairs pictures[i] with places()[i] by index. scopeIds() keeps the pictures' ids
 * apart inside that shared document.
 */
#include "SkinAtlas.h"

#include <algorithm>
#include <numeric>

namespace pelmo::tools {

namespace {

// Added after every picture in a row and below every row, so neighbours never touch.
constexpr int kGap = 2;
// Wide enough for two window-sized pictures in a row.
constexpr int kPreferredWidth = 2064;

} // namespace

bool SkinAtlas::arrange(const std::vector<Place>& sizes, int maxSide)
{
    places_ = sizes;
    // The sheet grows to the widest picture, even past maxSide; the final check then reports that
    // case as not fitting.
    width_ = std::min(kPreferredWidth, maxSide);
    for (const Place& size : sizes)
        width_ = std::max(width_, size.width);
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, with manifest order kept among equal heights, so the first picture of each
    // row sets that row's height.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });
    int x = 0;
    int rowTop = 0;
    int rowHeight = 0;
    for (std::size_t index : order) {
        Place& place = places_[index];
        // Wraps only when the row already holds a picture, so an over-wide picture still gets a
        // place. Example, width 2064: after a 1200-wide picture x is 1202, and a 900-wide one
        // would end at 2102, so it starts the next row.
        if (x > 0 && x + place.width > width_) {
            rowTop += rowHeight + kGap;
            x = 0;
            rowHeight = 0;
        }
        place.x = x;
        place.y = rowTop;
        x += place.width + kGap;
        rowHeight = std::max(rowHeight, place.height);
    }
    // At least 1, even for an empty list.
    height_ = std::max(1, rowTop + rowHeight);
    return width_ <= maxSide && height_ <= maxSide;
}

std::string SkinAtlas::scopeIds(std::string_view svg, std::string_view prefix)
{
    // The three ways our sources name an id; each is followed by the name.
    static constexpr std::string_view kMarks[] = {" id=\"", "url(#", "href=\"#"};
    std::string out;
    out.reserve(svg.size() + svg.size() / 16);
    std::size_t at = 0;
    while (at < svg.size()) {
        std::size_t next = std::string_view::npos;
        std::size_t length = 0;
        for (std::string_view mark : kMarks) {
            std::size_t found = svg.find(mark, at);
            if (found < next) {
                next = found;
                length = mark.size();
            }
        }
        if (next == std::string_view::npos) {
            out.append(svg.substr(at));
            break;
        }
        // Copies up to and including the mark, then the prefix: with prefix p3-, id="a" becomes
        // id="p3-a" and url(#a) becomes url(#p3-a).
        out.append(svg.substr(at, next + length - at));
        out.append(prefix);
        at = next + length;
    }
    return out;
}

bool SkinAtlas::compose(const std::vector<std::string>& pictures, std::string& out, std::string* error) const
{
    out = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
          std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\">\n";
    for (std::size_t i = 0; i < pictures.size() && i < places_.size(); ++i) {
        std::string scoped = scopeIds(pictures[i], "p" + std::to_string(i) + "-");
        std::size_t root = scoped.find("<svg");
        if (root == std::string::npos) {
            if (error)
                *error = "picture " + std::to_string(i) + " has no <svg> element";
            return false;
        }
        // Everything before the root (an XML declaration, comments) is left out.
        out.append("<svg x=\"" + std::to_string(places_[i].x) + "\" y=\"" + std::to_string(places_[i].y) + "\"");
        // Skips the four characters of "<svg", so the picture's root gains x and y and keeps its
        // own attributes.
        out.append(std::string_view(scoped).substr(root + 4));
        out.append("\n");
    }
    out.append("</svg>\n");
    return true;
}

} // namespace pelmo::tools
