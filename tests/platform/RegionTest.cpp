/*
 * Checks Region's band form: whether built from rectangles, united, intersected or rounded, a
 * region comes out as non-overlapping rectangles sorted by rows, and vertically adjacent rows with
 * equal spans are merged. Because of that, equal pixel sets compare equal whatever order the input
 * had. The expectations read Rect as left, top, right, bottom, with the right and bottom edges
 * excluded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Region.h"

namespace pelmo::platform {
namespace {

TEST(RegionTest, UnionOfOverlappingRectanglesBecomesDisjointBands)
{
    // Row 0 holds only the first rectangle (x 0 to 4) and row 1 holds both, merged to x 0 to 6.
    // Row 2 holds only the second (x 2 to 6), which gives three bands.
    const std::vector<Rect> rects{{0, 0, 4, 2}, {2, 1, 6, 3}};
    Region region = Region::fromRects(rects);

    const std::vector<Rect> expected{{0, 0, 4, 1}, {0, 1, 6, 2}, {2, 2, 6, 3}};
    EXPECT_EQ(region.rects(), expected);
    EXPECT_TRUE(region.contains(5, 1));
    EXPECT_FALSE(region.contains(5, 0));
    EXPECT_EQ(region.bounds(), (Rect{0, 0, 6, 3}));
}

TEST(RegionTest, RowsWithEqualSpansMergeAndOrderDoesNotMatter)
{
    // Rows 0 and 1 have the same two spans, so they merge into two rectangles of height 2; row 2
    // differs and stays apart.
    const std::vector<Rect> rows{{1, 0, 3, 1}, {5, 0, 6, 1}, {1, 1, 3, 2}, {5, 1, 6, 2}, {0, 2, 2, 3}};
    Region a = Region::fromRects(rows);
    Region b = Region::fromRects(std::vector<Rect>(rows.rbegin(), rows.rend()));

    const std::vector<Rect> expected{{1, 0, 3, 2}, {5, 0, 6, 2}, {0, 2, 2, 3}};
    EXPECT_EQ(a.rects(), expected);
    EXPECT_EQ(a, b);
}

TEST(RegionTest, UniteOrsRegionsAndIgnoresEmptyOnes)
{
    Region region(Rect{0, 0, 2, 2});
    // unite() returns the region itself, so the calls chain. The touching rectangle merges into a
    // single one, while the empty region and the zero-width {5, 5, 5, 9} add nothing.
    region.unite(Region(Rect{2, 0, 4, 2})).unite(Region{}).unite(Region(Rect{5, 5, 5, 9}));
    EXPECT_EQ(region.rects(), std::vector<Rect>{(Rect{0, 0, 4, 2})});
}

TEST(RegionTest, IntersectionHoldsExactlyThePixelsOfBothRegions)
{
    const Region round = Region::roundRect(Rect{2, 1, 22, 15}, 10, 10);
    const std::vector<Rect> parts{{0, 0, 8, 6}, {12, 3, 30, 9}, {4, 10, 18, 20}};
    const Region patchwork = Region::fromRects(parts);
    const Region both = round.intersected(patchwork);
    // Every pixel of a window one pixel wider than all inputs on each side is compared, so stray
    // pixels outside the shapes are caught too.
    for (int y = -1; y < 22; ++y)
        for (int x = -1; x < 32; ++x)
            ASSERT_EQ(both.contains(x, y), round.contains(x, y) && patchwork.contains(x, y)) << x << "," << y;
    EXPECT_EQ(both, patchwork.intersected(round));
    EXPECT_TRUE(round.intersected(Region{}).isEmpty());
    EXPECT_EQ(round.intersected(Region(Rect{0, 0, 40, 40})), round);
}

TEST(RegionTest, RoundRectangleCutsOnlyTheCorners)
{
    const Rect rect{0, 0, 20, 10};
    // Corners of 8 by 8 cut (0, 0) and (19, 9) but keep the middle of every edge and the full
    // bounds.
    Region region = Region::roundRect(rect, 8, 8);

    EXPECT_FALSE(region.contains(0, 0));
    EXPECT_FALSE(region.contains(19, 9));
    EXPECT_TRUE(region.contains(10, 0));   // top edge between the corners
    EXPECT_TRUE(region.contains(0, 5));    // left edge between the corners
    EXPECT_TRUE(region.contains(19, 5));
    EXPECT_EQ(region.bounds(), rect);
    // A corner too small to round leaves the rectangle.
    EXPECT_EQ(Region::roundRect(rect, 1, 1).rects(), std::vector<Rect>{rect});
}

} // namespace
} // namespace pelmo::platform
