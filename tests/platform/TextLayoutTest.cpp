/*
 * Tests TextLayout, which splits a string into lines that fit a rectangle under TextStyle flags,
 * and its drawing onto a Surface. Every case uses one font opened once through FontSystem.
 * Expected widths come from Font::measure, so the checks follow the font's real metrics instead of
 * fixed pixel counts. The ink helper finds the box around all non-background pixels, which lets
 * the drawing tests check position and clipping without knowing glyph shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/FontSystem.h"
#include "platform/graphics/TextLayout.h"

namespace pelmo::platform {
namespace {

const Font& verdana()
{
    // The function-local static opens the font on the first call and hands the same font to every
    // later test.
    static auto font = FontSystem::instance().open(FontDescription{"Verdana", 12});
    return *font;
}

// Keeps only each line's text, so a whole layout can be compared with one vector of strings.
std::vector<std::string> texts(const TextLayout& layout)
{
    std::vector<std::string> result;
    for (const auto& line : layout.lines())
        result.push_back(line.text);
    return result;
}

// The rows and columns that carry ink (any pixel not equal to the background).
Rect ink(const Surface& surface, std::uint32_t background)
{
    // A default Rect is the empty start for united; if no pixel differs, it stays empty, which
    // callers test with isEmpty.
    Rect result;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (surface.pixel(x, y) != background)
                result = result.united(Rect{x, y, x + 1, y + 1});
    return result;
}

TEST(TextLayoutTest, WordBreakWrapsAtBlanksAndCutsOnlyAWordTooWideAlone)
{
    // The box is as wide as the wider of the two wanted lines plus 2 pixels, so each pair of words
    // fits but a third word does not.
    const int width = std::max(verdana().measure("alpha beta"), verdana().measure("gamma delta")) + 2;
    TextLayout layout(verdana(), "alpha beta gamma delta", Rect{0, 0, width, 100}, TextStyle::WordBreak);
    EXPECT_EQ(texts(layout), (std::vector<std::string>{"alpha beta", "gamma delta"}));

    // One pixel wider than "unbr", the box holds that prefix but not "unbre", so a word with no
    // blank must be cut between characters, and no piece may pass the box.
    TextLayout narrow(verdana(), "unbreakable", Rect{0, 0, verdana().measure("unbr") + 1, 100}, TextStyle::WordBreak);
    ASSERT_GE(narrow.lines().size(), 2u);
    EXPECT_EQ(narrow.lines()[0].text, "unbr");
    for (const auto& line : narrow.lines())
        EXPECT_LE(line.width, verdana().measure("unbr") + 1);
}

TEST(TextLayoutTest, ChineseTextBreaksBetweenCharacters)
{
    // Room for three characters plus one pixel: six characters with no blanks must break into two
    // lines of three.
    const int width = verdana().measure("中文中") + 1;
    TextLayout layout(verdana(), "中文中文中文", Rect{0, 0, width, 100}, TextStyle::WordBreak);
    EXPECT_EQ(texts(layout), (std::vector<std::string>{"中文中", "文中文"}));
}

TEST(TextLayoutTest, LinesBreakAtNewlinesUnlessSingleLine)
{
    // Style 0 still breaks at the CR LF pair, and the CR does not stay in the first line's text.
    EXPECT_EQ(texts(TextLayout(verdana(), "one\r\ntwo", Rect{0, 0, 200, 50}, 0)),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(TextLayout(verdana(), "one\ntwo", Rect{0, 0, 200, 50}, TextStyle::SingleLine).lines().size(), 1u);
}

TEST(TextLayoutTest, EndEllipsisShortensALineToFitWithAnEllipsis)
{
    // The box is exactly as wide as a prefix of the text, so the whole string cannot fit and must
    // be cut, with kEllipsis added, inside that width.
    const Rect rect{0, 0, verdana().measure("Profile 1 long") , 20};
    TextLayout layout(verdana(), "Profile 1 long name that does not fit", rect,
                      TextStyle::SingleLine | TextStyle::EndEllipsis);
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& line = layout.lines()[0];
    EXPECT_LE(line.width, rect.width());
    EXPECT_TRUE(line.text.ends_with(TextLayout::kEllipsis));
    // rfind from position 0 matches only at the start, so this checks that the cut line still
    // begins with the text.
    EXPECT_EQ(line.text.rfind("Profile", 0), 0u);

    // Text that already fits stays whole, with no ellipsis.
    TextLayout fits(verdana(), "Short", rect, TextStyle::SingleLine | TextStyle::EndEllipsis);
    EXPECT_EQ(fits.lines()[0].text, "Short");
}

// Drawn text shows whole characters and whole lines, and says with an
// ellipsis that something was left out; a measuring layout keeps it all.
TEST(TextLayoutTest, DrawnTextKeepsWholeCharactersAndLinesAndEndsInAnEllipsisWhereCut)
{
    // Box heights are built from the font's line height: 2.5 lines should keep two whole lines,
    // and half a line still keeps one.
    const int lineHeight = verdana().metrics().height;
    const std::string name = "A_profile_name_long_enough_to_need_several_lines_in_its_box";
    // Each case names a style, a box, the expected line count (0 means not checked) and whether
    // the last line ends in the ellipsis.
    struct Case {
        const char* what;
        unsigned style;
        Rect rect;
        std::size_t lines;
        bool ellipsis;
    } cases[] = {
        {"one line too wide", TextStyle::SingleLine | TextStyle::VCenter, Rect{0, 0, 80, 8}, 1, true},
        {"wrapped lines too many for the height", TextStyle::WordBreak, Rect{0, 0, 90, lineHeight * 2 + lineHeight / 2},
         2, true},
        {"a box lower than one line", TextStyle::WordBreak, Rect{0, 0, 90, lineHeight / 2}, 1, true},
        {"wrapped lines that all fit", TextStyle::WordBreak, Rect{0, 0, 90, lineHeight * 40}, 0, false},
        {"measuring", TextStyle::SingleLine | TextStyle::CalcRect, Rect{0, 0, 80, 8}, 1, false},
        {"no clipping", TextStyle::SingleLine | TextStyle::NoClip, Rect{0, 0, 80, 8}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout layout(verdana(), name, c.rect, c.style);
        ASSERT_FALSE(layout.lines().empty());
        if (c.lines != 0) {
            EXPECT_EQ(layout.lines().size(), c.lines);
        }
        EXPECT_EQ(layout.lines().back().text.ends_with(TextLayout::kEllipsis), c.ellipsis);
        // Only styles that shortensToFit reports are held to the box width; the CalcRect and
        // NoClip cases may keep a line wider than the box.
        if (!TextLayout::shortensToFit(c.style))
            continue;
        for (const auto& line : layout.lines())
            EXPECT_LE(line.width, c.rect.width()) << line.text;
    }
}

TEST(TextLayoutTest, AmpersandsAreOrdinaryCharacters)
{
    // Single and doubled ampersands stay as typed, and the width equals a plain measure of the
    // same string.
    TextLayout layout(verdana(), "Save && &Apply", Rect{0, 0, 300, 20}, TextStyle::SingleLine);
    EXPECT_EQ(layout.lines()[0].text, "Save && &Apply");
    EXPECT_EQ(layout.lines()[0].width, verdana().measure("Save && &Apply"));
}

TEST(TextLayoutTest, DrawingStaysInsideTheRectangleAndFollowsTheAlignment)
{
    Surface surface(120, 40);
    surface.clear(0xFFFFFFFF);
    // The rectangle's centre is ((10+110)/2, (5+35)/2) = (60, 20), which the centre of the ink box
    // must match within a few pixels.
    const Rect rect{10, 5, 110, 35};
    TextLayout(verdana(), "Centred", rect, TextStyle::SingleLine | TextStyle::Center | TextStyle::VCenter)
        .draw(surface, surface.bounds(), 0xFF000000);
    Rect centred = ink(surface, 0xFFFFFFFF);
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_NEAR((centred.left + centred.right) / 2, 60, 3);
    EXPECT_NEAR((centred.top + centred.bottom) / 2, 20, 4);

    surface.clear(0xFFFFFFFF);
    // The clip is the whole surface, so the ink staying between x 10 and 40 can only come from the
    // layout rectangle.
    TextLayout(verdana(), "A line far too long for its little box", Rect{10, 5, 40, 35}, TextStyle::SingleLine)
        .draw(surface, surface.bounds(), 0xFF000000);
    Rect clipped = ink(surface, 0xFFFFFFFF);
    EXPECT_GE(clipped.left, 10);
    EXPECT_LE(clipped.right, 40);
}

TEST(TextLayoutTest, UnderlinedFontsDrawALineUnderTheText)
{
    auto underlined = FontSystem::instance().open(FontDescription{"Verdana", 12, false, true, false});
    Surface surface(80, 20);
    surface.clear(0xFFFFFFFF);
    int baseline = 14;
    // drawString returns the x where drawing stopped; the column just left of it, on the underline
    // row, must carry the text colour.
    int end = TextLayout::drawString(surface, surface.bounds(), *underlined, 2, baseline, "____ab", 0xFF0000FF);
    // The underline row is the baseline plus the font's own underlineOffset.
    int row = baseline + underlined->metrics().underlineOffset;
    EXPECT_EQ(surface.pixel(end - 1, row), 0xFF0000FFu);
}

} // namespace
} // namespace pelmo::platform
