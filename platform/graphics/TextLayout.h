#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Surface.h"

namespace pelmo::platform {

// Text styles, with the values of the Windows text-drawing flags that the
// layouts and controls store.
struct TextStyle {
    static constexpr unsigned Left = 0x0;
    static constexpr unsigned Center = 0x1;
    static constexpr unsigned Right = 0x2;
    static constexpr unsigned VCenter = 0x4;
    static constexpr unsigned Bottom = 0x8;
    static constexpr unsigned WordBreak = 0x10;
    static constexpr unsigned SingleLine = 0x20;
    static constexpr unsigned NoClip = 0x100;
    static constexpr unsigned CalcRect = 0x400;
    static constexpr unsigned NoPrefix = 0x800;
    static constexpr unsigned EndEllipsis = 0x8000;
};

// Plain UTF-8 text laid out in a rectangle with the styles above: lines
// break at "\n" unless single-line; word break wraps at blanks (and between
// Chinese characters), cutting a word only when it alone is too wide;
// vertical centring and bottom alignment place the lines as one block.
// Ampersands are ordinary characters. Drawing clips to the rectangle, and
// so that nothing is cut through a letter, the layout keeps whole
// characters and whole lines: a line too wide for the rectangle, and the
// last line that fits its height when more follow, end in an ellipsis.
// Without clipping (no-clip) only end ellipsis shortens lines; a measuring
// layout (calc-rect) keeps the whole text.
class TextLayout {
public:
    struct Line {
        std::string text;
        int width = 0;
    };

    TextLayout(const Font& font, std::string_view text, const Rect& rect, unsigned style);

    const std::vector<Line>& lines() const { return lines_; }
    // Where the text lands: the rectangle's left and top, the widest line's
    // width and the lines' height (what a measuring caller wants).
    Rect extent() const;
    // Where drawing may put ink (clipped to the caller's clip as well): the
    // rectangle, or for one line of text the rectangle and the line's box.
    Rect drawnArea() const;
    void draw(Surface& target, const Rect& clip, std::uint32_t colour) const;

    // Draws one line of text with its left end at x on the given baseline,
    // underlined when the font is; returns the pen position after it.
    static int drawString(Surface& target, const Rect& clip, const Font& font, int x, int baseline,
                          std::string_view text, std::uint32_t colour);
    // The length in bytes of the longest prefix of whole characters that is
    // at most `width` pixels wide.
    static std::size_t fit(const Font& font, std::string_view text, int width);
    // Whether text drawn with `style` is shortened to what fits: drawing
    // that clips (or asks for end ellipsis) is, measuring is not. Every
    // one-line text of the window layers follows this.
    [[nodiscard]] static bool shortensToFit(unsigned style)
    {
        return !(style & TextStyle::CalcRect) && (!(style & TextStyle::NoClip) || (style & TextStyle::EndEllipsis));
    }
    // The ellipsis that ends a shortened line.
    static constexpr std::string_view kEllipsis = "\u2026";
    // The text shortened to whole characters ending in the ellipsis within
    // `width` pixels (the ellipsis alone when nothing else fits).
    static std::string ellipsize(const Font& font, std::string_view text, int width);

private:
    int firstLineTop() const;
    void wrap(std::string_view paragraph, int width);

    const Font& font_;
    Rect rect_;
    unsigned style_;
    std::vector<Line> lines_;
};

} // namespace pelmo::platform
