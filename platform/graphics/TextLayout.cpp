/*
 * Lays out UTF-8 text once, at construction, into lines with their measured widths; measuring and
 * drawing then only read those lines. The constructor splits the text at newlines unless the style
 * is single-line and wraps each paragraph when word break is set. When the text is shortened to
 * fit, it then cuts the lines to the rectangle's height and ellipsizes lines that are too wide.
 * firstLineTop places the block vertically, draw aligns each line horizontally by its stored
 * width, and drawString rasterises the glyphs. The layout keeps a reference to the font, so the
 * font must outlive it.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>

#include "platform/graphics/Raster.h"
#include "platform/graphics/Utf8.h"

namespace pelmo::platform {

namespace {

[[nodiscard]] bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Chinese, Japanese and Korean text has no blanks; a line may break before
// any of its characters.
[[nodiscard]] bool isIdeographic(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

std::string_view trimRight(std::string_view text)
{
    // Only ASCII space, tab and carriage return are trimmed; other blanks stay at a line's end.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

TextLayout::TextLayout(const Font& font, std::string_view text, const Rect& rect, unsigned style)
    : font_(font), rect_(rect), style_(style)
{
    if (style & TextStyle::SingleLine) {
        // Single-line text is kept whole; any newlines in it are not split.
        lines_.push_back(Line{std::string(text), 0});
    } else {
        std::size_t start = 0;
        while (true) {
            std::size_t end = text.find('\n', start);
            // A trailing "\n" makes one more, empty paragraph. For example, "a\n" gives the lines
            // "a" and "".
            std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
            // A "\r\n" line end loses its "\r" as well.
            if (!paragraph.empty() && paragraph.back() == '\r')
                paragraph.remove_suffix(1);
            if (style & TextStyle::WordBreak)
                wrap(paragraph, rect.width());
            else
                lines_.push_back(Line{std::string(paragraph), 0});
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    // A measuring caller wants the whole text; a drawing one sees only what
    // fits, in whole characters and whole lines, and an ellipsis says that
    // something was left out.
    const bool fitting = shortensToFit(style);
    bool cut = false;
    if (fitting && !(style & TextStyle::SingleLine)) {
        const int lineHeight = font_.metrics().height;
        const std::size_t room =
            lineHeight > 0 ? static_cast<std::size_t>(std::max(1, rect.height() / lineHeight)) : lines_.size();
        if (lines_.size() > room) {
            lines_.resize(room);
            cut = true;
        }
    }
    for (Line& line : lines_) {
        line.width = font_.measure(line.text);
        const bool last = &line == &lines_.back();
        // The last kept line is ellipsized even when it fits, to show that lines were dropped;
        // ellipsize keeps the result within the width.
        if (fitting && (line.width > rect.width() || (cut && last))) {
            line.text = ellipsize(font_, line.text, rect.width());
            line.width = font_.measure(line.text);
        }
    }
}

void TextLayout::wrap(std::string_view paragraph, int width)
{
    // An empty paragraph still adds an empty line, so blank lines keep their height.
    if (paragraph.empty()) {
        lines_.push_back(Line{});
        return;
    }
    // breakAt keeps the latest place to break: after a blank, or before an ideograph that is not
    // the line's first character. Only a non-blank character after the first one can overflow, so
    // trailing blanks hang past the width, and each line takes at least one character, which keeps
    // the loop moving even when the width is smaller than any character. For example, with "ab cd"
    // at 10 pixels a character and a width of 35, 'c' reaches 40 and the line ends at breakAt 3,
    // which gives "ab" and then "cd".
    std::size_t lineStart = 0;
    while (lineStart < paragraph.size()) {
        int lineWidth = 0;
        std::size_t offset = lineStart;
        std::size_t breakAt = std::string_view::npos; // a line may end before this offset
        std::size_t end = paragraph.size();
        while (offset < paragraph.size()) {
            std::size_t characterStart = offset;
            char32_t c = Utf8::next(paragraph, offset);
            if (isBlank(c)) {
                breakAt = offset;
            } else if (isIdeographic(c) && characterStart > lineStart) {
                breakAt = characterStart;
            }
            lineWidth += font_.advance(c);
            if (lineWidth > width && !isBlank(c) && characterStart > lineStart) {
                if (isIdeographic(c))
                    breakAt = characterStart;
                // With no place to break, the word itself is cut before the character that
                // overflowed.
                end = breakAt != std::string_view::npos ? breakAt : characterStart;
                break;
            }
        }
        lines_.push_back(Line{std::string(trimRight(paragraph.substr(lineStart, end - lineStart))), 0});
        lineStart = end;
        // The blanks a line broke at belong to neither line.
        while (lineStart < paragraph.size() && (paragraph[lineStart] == ' ' || paragraph[lineStart] == '\t'))
            ++lineStart;
    }
}

Rect TextLayout::extent() const
{
    int width = 0;
    for (const Line& line : lines_)
        width = std::max(width, line.width);
    int height = static_cast<int>(lines_.size()) * font_.metrics().height;
    return Rect{rect_.left, rect_.top, rect_.left + width, rect_.top + height};
}

int TextLayout::firstLineTop() const
{
    // A layout with no lines still counts as one line high.
    const int height = font_.metrics().height * static_cast<int>(std::max<std::size_t>(1, lines_.size()));
    // Several lines are placed as a block, and only while the block fits:
    // a block taller than the rectangle starts at its top.
    if (!(style_ & TextStyle::SingleLine) && height > rect_.height())
        return rect_.top;
    if (style_ & TextStyle::Bottom)
        return rect_.bottom - height;
    if (style_ & TextStyle::VCenter)
        return rect_.top + (rect_.height() - height) / 2;
    return rect_.top;
}

Rect TextLayout::drawnArea() const
{
    if (!(style_ & TextStyle::SingleLine))
        return rect_;
    // A one-line box shorter than its line (padding eats into it) still
    // shows whole letters: the line's own height counts.
    const int top = firstLineTop();
    // The rectangle is stretched vertically to the line's own box, never shrunk.
    return Rect{rect_.left, std::min(rect_.top, top), rect_.right,
                std::max(rect_.bottom, top + font_.metrics().height)};
}

void TextLayout::draw(Surface& target, const Rect& clip, std::uint32_t colour) const
{
    // With no-clip only the caller's clip limits the ink.
    Rect area = (style_ & TextStyle::NoClip) ? clip : clip.intersected(drawnArea());
    if (area.isEmpty())
        return;
    const int lineHeight = font_.metrics().height;
    int top = firstLineTop();
    for (const Line& line : lines_) {
        // Lines run downwards, so no line after this one can reach the area.
        if (top >= area.bottom)
            break;
        int left = rect_.left;
        if (style_ & TextStyle::Center)
            left = rect_.left + (rect_.width() - line.width) / 2;
        else if (style_ & TextStyle::Right)
            left = rect_.right - line.width;
        // A line wholly above the area is skipped, but top still advances past it.
        if (top + lineHeight > area.top)
            drawString(target, area, font_, left, top + font_.metrics().ascent, line.text, colour);
        top += lineHeight;
    }
}

int TextLayout::drawString(Surface& target, const Rect& clip, const Font& font, int x, int baseline,
                           std::string_view text, std::uint32_t colour)
{
    const int start = x;
    for (std::size_t offset = 0; offset < text.size();) {
        const Glyph& glyph = font.glyph(Utf8::next(text, offset));
        // Glyphs with no coverage, such as spaces, only move the pen.
        if (!glyph.coverage.empty())
            raster::blendMask(target, x + glyph.left, baseline - glyph.top, clip, glyph.coverage.data(), glyph.width,
                              glyph.height, glyph.width, colour);
        x += glyph.advance;
    }
    // Nothing is underlined when the pen did not move.
    if (font.description().underline && x > start) {
        const FontMetrics& metrics = font.metrics();
        int top = baseline + metrics.underlineOffset;
        // The underline takes the colour's red, green and blue at full alpha.
        raster::fill(target, Rect{start, top, x, top + metrics.underlineThickness}, clip, 0xFF000000u | (colour & 0x00FFFFFFu));
    }
    return x;
}

std::size_t TextLayout::fit(const Font& font, std::string_view text, int width)
{
    int used = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        used += font.advance(Utf8::next(text, next));
        // The loop stops at the first character that would overflow. For example, advances of 6, 6
        // and 6 with a width of 15 return the bytes of two characters. A width below the first
        // advance returns 0.
        if (used > width)
            break;
        offset = next;
    }
    return offset;
}

std::string TextLayout::ellipsize(const Font& font, std::string_view text, int width)
{
    // A width narrower than the ellipsis leaves no room, so the result is the ellipsis alone, even
    // if that is wider than the width.
    int room = std::max(0, width - font.measure(kEllipsis));
    // Trailing blanks are trimmed so that the ellipsis follows the last visible character.
    std::string result(trimRight(text.substr(0, fit(font, text, room))));
    result += kEllipsis;
    return result;
}

} // namespace pelmo::platform
