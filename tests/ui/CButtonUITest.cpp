/*
 * Checks, on a headless display, which skin image a button and an option draw in each interaction
 * state, and that keys and clicks activate a button only while it is enabled. The fixture writes a
 * 4 x 4 single-colour PNG for each state into a temporary skin folder and then builds the window,
 * so one pixel sampled at a control's centre shows which state was drawn. The skin folder must be
 * set before the layout loads, because the image names in the markup are resolved there. Each test
 * drives the display with mouse or key events and reads the result back from the screenshot.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/PngWriter.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/ui/LayoutTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/resources/UIResources.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;

namespace {

// Each state image has its own opaque colour, so a single sampled pixel is enough to name the
// state that was painted.
constexpr std::uint32_t normalColour = 0xFFCC0000;
constexpr std::uint32_t hotColour = 0xFF00CC00;
constexpr std::uint32_t pushedColour = 0xFF0000CC;
constexpr std::uint32_t focusedColour = 0xFFCCCC00;
constexpr std::uint32_t disabledColour = 0xFF808080;
constexpr std::uint32_t selectedColour = 0xFF00CCCC;

// A skin of one-colour images, one per state, and a window whose top row
// holds a 40 x 20 button "state_btn" at (0, 0) and a 40 x 20 check box
// "state_option" at (40, 0).
struct CButtonUITest : ::testing::Test {
    CButtonUITest()
    {
        // This must run before the layout below is parsed, so that "normal.png" and the other
        // image names resolve inside the temporary folder.
        UIResources::SetSkinFolder(skin.path());
        for (auto [name, colour] : {std::pair{"normal.png", normalColour}, {"hot.png", hotColour},
                                    {"pushed.png", pushedColour}, {"focused.png", focusedColour},
                                    {"disabled.png", disabledColour}, {"selected.png", selectedColour}})
            EXPECT_TRUE(platform::PngWriter::write(solid(4, 4, colour), skin.file(name)));
        // The trailing Controls take up the rest of the row and the column, so the button and the
        // option keep their fixed 40 x 20 size in a 200 x 100 window.
        window = std::make_unique<LayoutWindow>(screen, 200, 100, R"(<Window><VerticalLayout><HorizontalLayout height="20">
            <Button name="state_btn" width="40" normalimage="normal.png" hotimage="hot.png" pushedimage="pushed.png"
                    focusedimage="focused.png" disabledimage="disabled.png" />
            <Option name="state_option" width="40" normalimage="normal.png" hotimage="hot.png"
                    selectedimage="selected.png" />
            <Control />
          </HorizontalLayout><Control /></VerticalLayout></Window>)");
        // Lets the first layout and paint finish, so the first screenshot already shows the normal
        // images.
        display().runUntilIdle();
    }

    platform::HeadlessDisplay& display() { return *screen.display; }
    // (20, 10) is the centre of the button's 40 x 20 rectangle at (0, 0), and (60, 10) is the
    // centre of the option's rectangle at (40, 0).
    std::uint32_t buttonColour() { return display().screenshot().pixel(20, 10); }
    std::uint32_t optionColour() { return display().screenshot().pixel(60, 10); }

    // Members are destroyed in reverse order, so the window goes first and never outlives the
    // display or the skin folder it uses.
    HeadlessScreen screen;
    TemporaryFolder skin;
    std::unique_ptr<LayoutWindow> window;
};

} // namespace

// Pushed wins over hot, and focus still shows after the pointer leaves; disabled wins over
// everything.
TEST_F(CButtonUITest, EachStateDrawsItsImageInTheOrderDisabledPushedHotFocused)
{
    EXPECT_EQ(buttonColour(), normalColour);
    display().mouseMove(20, 10);
    EXPECT_EQ(buttonColour(), hotColour);
    display().mouseDown();
    EXPECT_EQ(buttonColour(), pushedColour);
    // Dragged off the button: neither pushed nor hot, but focused by the press.
    display().mouseMove(150, 80);
    EXPECT_EQ(buttonColour(), focusedColour);
    display().mouseUp();
    // A press released away from the button produces no click.
    EXPECT_EQ(window->count("click"), 0u);
    window->find<CButtonUI>("state_btn")->SetEnabled(false);
    // The run lets the repaint that follows the change reach the screenshot.
    display().runUntilIdle();
    EXPECT_EQ(buttonColour(), disabledColour);
    // A state without an image of its own shows the normal image.
    window->find<CButtonUI>("state_btn")->SetDisabledImage("");
    display().runUntilIdle();
    EXPECT_EQ(buttonColour(), normalColour);
}

// Selection wins over hovering: the option stays selected-coloured with the pointer away, and a
// second click deselects it.
TEST_F(CButtonUITest, ASelectedOptionDrawsItsSelectedImageInEveryState)
{
    EXPECT_EQ(optionColour(), normalColour);
    display().click(60, 10);
    EXPECT_TRUE(window->find<COptionUI>("state_option")->IsSelected());
    EXPECT_EQ(optionColour(), selectedColour);
    display().mouseMove(150, 80);
    EXPECT_EQ(optionColour(), selectedColour);
    display().click(60, 10);
    // The pointer is moved off again so that the normal image is compared, not the hot one.
    display().mouseMove(150, 80);
    EXPECT_EQ(optionColour(), normalColour);
}

TEST_F(CButtonUITest, SpaceAndReturnActivateTheFocusedButtonWhileADisabledButtonSendsNothing)
{
    auto* button = window->find<CButtonUI>("state_btn");
    ASSERT_NE(button, nullptr);
    button->SetFocus();
    // Each key gives one click, so there are 2 before the mouse click brings the count to 3; while
    // disabled, neither Activate nor a click adds to it.
    display().pressKey(platform::VK_SPACE);
    display().pressKey(platform::VK_RETURN);
    EXPECT_EQ(window->count("click", "state_btn"), 2u);
    display().click(20, 10);
    EXPECT_EQ(window->count("click", "state_btn"), 3u);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Activate());
    display().click(20, 10);
    EXPECT_EQ(window->count("click", "state_btn"), 3u);
}
