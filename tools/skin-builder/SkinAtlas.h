#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmo::tools {

// Lays many SVG pictures side by side in one SVG document, so that the
// rasteriser starts once per skin instead of once per picture (its start-up
// costs more than drawing a button). Each picture keeps its own viewport;
// its ids are made unique by a prefix so that gradients and clips of one
// picture never resolve to those of another.
class SkinAtlas {
public:
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Finds a place for every picture (rows of pictures sorted by height,
    // two pixels apart) and returns false when the document would exceed
    // `maxSide`.
    [[nodiscard]] bool arrange(const std::vector<Place>& sizes, int maxSide);
    const std::vector<Place>& places() const { return places_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The document: `pictures[i]` is a whole SVG document of the size of
    // places()[i]. False with `error` when a picture has no <svg> element.
    [[nodiscard]] bool compose(const std::vector<std::string>& pictures, std::string& out, std::string* error) const;

    // The picture's text with every id, url(#id) and href="#id" prefixed.
    static std::string scopeIds(std::string_view svg, std::string_view prefix);

private:
    std::vector<Place> places_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace pelmo::tools
