/*
 * Checks that a control with borderround draws nothing outside its rounded rectangle, for every
 * kind of background it can paint: solid, translucent, two- and three-colour gradients, a
 * background image, a sliced button image and a markup label's selection background. Each case
 * floats the control at a fixed 100 x 40 rectangle on a white layout. It then builds the same
 * region with Region::roundRect and counts pixels in the screenshot: painted pixels outside the
 * region, and, where the case fills its whole inside, unpainted pixels inside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/PngWriter.h"
#include "platform/graphics/Region.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/ui/LayoutTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/resources/UIResources.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;

namespace {

// The enclosing layout's background; any other pixel value counts as painted.
constexpr std::uint32_t white = 0xFFFFFFFF;

struct CControlUITest : ::testing::Test {
    CControlUITest()
    {
        UIResources::SetSkinFolder(skin.path());
        // The red image for the image cases, written before any window is built so the layout
        // finds it.
        EXPECT_TRUE(platform::PngWriter::write(solid(4, 4, 0xFFFF0000), skin.file("red.png")));
    }

    platform::HeadlessDisplay& display() { return *screen.display; }

    HeadlessScreen screen;
    TemporaryFolder skin;
};

} // namespace

TEST_F(CControlUITest, ARoundedBorderClipsEveryPaintStepToTheRoundedRectangle)
{
    struct Case {
        const char* element;
        // False for the label, because its selection background covers only part of the text area,
        // so unpainted pixels inside are not counted for it.
        bool fillsTheInside;
    } cases[] = {
        {R"(<Control bkcolor="#FFFF0000")", true},
        {R"(<Control bkcolor="#80FF0000")", true},
        {R"(<Control bkcolor="#FFFF0000" bkcolor2="#FF0000FF")", true},
        {R"(<Control bkcolor="#FFFF0000" bkcolor2="#FF00FF00" bkcolor3="#FF0000FF")", true},
        {R"(<Control bkimage="red.png")", true},
        {R"(<Button normalimage="file='red.png' corner='1,1,1,1'")", true},
        // The selection background of markup text starts at the text area's
        // top-left corner.
        {R"(<Label showhtml="true" align="top" text="{s}MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM{/s}")", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.element);
        // Each case's text leaves the element tag open, and the shared suffix closes it; float
        // with pos places the control exactly at 20,10 to 120,50 in a 140 x 60 window.
        const std::string layout = std::string(R"(<Window><VerticalLayout bkcolor="#FFFFFFFF">)") + each.element +
                                   R"( name="rounded" float="true" pos="20,10,120,50" borderround="12,12" />)" +
                                   "</VerticalLayout></Window>";
        LayoutWindow window(screen, 140, 60, layout);
        display().runUntilIdle();
        const platform::Surface& screenshot = display().screenshot();
        const Rect control = window.manager.LookupControl("rounded")->GetPos();
        // The pixel checks below assume this rectangle, so the loop stops here if the placement
        // differs.
        ASSERT_EQ(control, (Rect{20, 10, 120, 50}));

        // The corner pixels lie outside the rounded rectangle.
        for (auto [x, y] : {std::pair{20, 10}, {21, 10}, {20, 11}, {119, 10}, {20, 49}, {119, 49}, {118, 49}})
            EXPECT_EQ(screenshot.pixel(x, y), white) << x << "," << y;

        // Exactly the pixels outside the rounded rectangle are left alone.
        const platform::Region inside = platform::Region::roundRect(control, 12, 12);
        int painted = 0;
        int strays = 0;
        int gaps = 0;
        for (int y = control.top; y < control.bottom; ++y)
            for (int x = control.left; x < control.right; ++x) {
                const bool touched = screenshot.pixel(x, y) != white;
                // A bool adds as 0 or 1, so painted ends up as the number of touched pixels.
                painted += touched;
                if (!inside.contains(x, y))
                    strays += touched;
                else if (each.fillsTheInside)
                    gaps += !touched;
            }
        EXPECT_GT(painted, 0);
        EXPECT_EQ(strays, 0);
        EXPECT_EQ(gaps, 0);
        if (!each.fillsTheInside) {
            EXPECT_NE(screenshot.pixel(40, 10), white); // the text's selection background
        }
    }
}
