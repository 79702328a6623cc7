/*
 * Tests WindowMessageBox, which shows a box over an optional owner and returns from show once the
 * box is closed. Most tests run on HeadlessDisplay: the callback given to setWhenShown receives
 * the box handle while the box is up. Inside the callback the test inspects windows, clicks, types
 * and finally closes the box so that show returns. After show, the tests check the box is gone,
 * the owner's enabled state, the active window and the records in shown(). The last test repeats
 * the show-and-close path on an X server under Xvfb.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/WindowMessageBox.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"
#include "tests/support/XvfbTest.h"

using namespace pelmo;
using namespace pelmo::platform;

namespace {

// Exact colours the box is expected to paint; the pixel checks compare with them directly.
constexpr std::uint32_t bodyColour = 0xFF171A20;
constexpr std::uint32_t captionColour = 0xFF0E1014;
constexpr std::uint32_t errorColour = 0xFFFF3C3C;
constexpr std::uint32_t white = 0xFFFFFFFF;

// The rows of `area` that hold anything but `background`, counted as runs:
// one run per line of text.
int inkRuns(const Surface& surface, const Rect& area, std::uint32_t background)
{
    // A run is counted at each row with ink that follows a row without it, so two text lines with
    // at least one blank row between them count as 2, while lines whose ink rows touch merge into
    // one.
    int runs = 0;
    bool inRun = false;
    for (int y = area.top; y < area.bottom; ++y) {
        bool ink = false;
        // One differing pixel is enough to call a row ink, so the scan of that row stops there.
        for (int x = area.left; x < area.right && !ink; ++x)
            ink = surface.pixel(x, y) != background;
        runs += ink && !inRun ? 1 : 0;
        inRun = ink;
    }
    return runs;
}

// Leaves every message to defWindowProc, so the owner has no behaviour of its own.
LResult mainProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    return windows.defWindowProc(window, message, wParam, lParam);
}

// A headless screen with a main window at (400, 300) sized 600 x 400 that
// the boxes are modal over.
struct MessageBoxOnHeadless : ::testing::Test {
    MessageBoxOnHeadless()
    {
        auto backend = std::make_unique<HeadlessDisplay>();
        // Kept before the move: WindowSystem owns the display from here on, and the raw pointer is
        // used to feed clicks and keys.
        display = backend.get();
        windows = std::make_unique<WindowSystem>(std::move(backend));
        windows->registerClass(WindowClass{"MainWnd", 0, &mainProcedure});
        CreateStruct params;
        params.className = "MainWnd";
        params.style = WS_POPUP | WS_VISIBLE;
        params.x = 400;
        params.y = 300;
        params.width = 600;
        params.height = 400;
        owner = windows->createWindow(params);
        EXPECT_NE(owner, NoWindow);
        // Lets the owner's creation messages finish before any test starts.
        display->runUntilIdle();
    }

    HeadlessDisplay* display = nullptr;
    std::unique_ptr<WindowSystem> windows;
    WindowHandle owner = NoWindow;
};

} // namespace

TEST_F(MessageBoxOnHeadless, TheBoxIsDrawnModalOverItsOwnerAndReturnClosesIt)
{
    WindowMessageBox messages(*windows, owner);
    WindowHandle box = NoWindow;
    // Runs inside show while the box is up; the box must be closed at the end, here with Return,
    // or show would not return.
    messages.setWhenShown([&](WindowHandle shown) {
        box = shown;
        EXPECT_EQ(windows->className(box), "PelmoMessageBox");
        EXPECT_EQ(windows->owner(box), owner);
        EXPECT_NE(windows->exStyle(box) & WS_EX_TOPMOST, 0u);
        EXPECT_FALSE(windows->isEnabled(owner));
        EXPECT_EQ(windows->activeWindow(), box);
        const Rect rect = windows->windowRect(box);
        // The owner's centre is (400 + 600/2, 300 + 400/2) = (700, 500), so the box is centred on
        // its owner.
        EXPECT_NEAR((rect.left + rect.right) / 2, 700, 1);
        EXPECT_NEAR((rect.top + rect.bottom) / 2, 500, 1);

        // The owner takes no clicks meanwhile, and a click beside the
        // button leaves the box up.
        display->click(410, 310);
        // A point 5 pixels inside the box's lower-left corner, away from the button, must not
        // close the box.
        display->click(rect.left + 5, rect.bottom - 5);
        ASSERT_TRUE(windows->isWindow(box));
        EXPECT_EQ(windows->activeWindow(), box);

        const Surface& surface = *windows->surface(box);
        const Rect all = surface.bounds();
        EXPECT_EQ(surface.pixel(all.width() / 2, 45), bodyColour);
        // The caption band, rows 2 to 27, must hold exactly one run of text.
        EXPECT_EQ(inkRuns(surface, Rect{4, 2, all.right - 4, 28}, captionColour), 1);  // the caption
        // The error icon: a red disc crossed in white, left of the text.
        EXPECT_EQ(surface.pixel(16 + 16, 46 + 3), errorColour);
        // Column 32 is the icon's middle; row 49 falls on the red disc and row 62 on the white
        // cross.
        EXPECT_EQ(surface.pixel(16 + 16, 46 + 16), white);
        // Three lines of text, the last in Chinese.
        const Rect button = *WindowMessageBox::okButton(*windows, box);
        // The text area starts right of the icon at x 56 and ends 4 pixels above the button; the
        // two newline-separated lines and the Chinese line give three runs.
        EXPECT_EQ(inkRuns(surface, Rect{56, 34, all.right - 4, button.top - 4}, bodyColour), 3);
        // The button's background is taken from its own inner corner pixel, so this check does not
        // depend on the button colour.
        EXPECT_EQ(inkRuns(surface, Rect{button.left + 2, button.top + 2, button.right - 2, button.bottom - 2},
                          surface.pixel(button.left + 2, button.top + 2)),
                  1);  // "OK"

        // The caption band drags the box.
        display->mouseMove(rect.left + 40, rect.top + 10);
        // Dragging from inside the caption by (100, 50) must move the box by exactly that offset.
        display->mouseDown();
        display->mouseMove(rect.left + 140, rect.top + 60);
        display->mouseUp();
        EXPECT_EQ(windows->windowRect(box).left, rect.left + 100);
        EXPECT_EQ(windows->windowRect(box).top, rect.top + 50);

        display->pressKey(VK_RETURN);
    });
    messages.show("Notice by App", "The first line\nand the second\n配置文件载入错误", MessageIcon::Error);

    // After show the handle was seen but is destroyed, the owner is enabled and active again, and
    // one record holds the caption and icon.
    EXPECT_NE(box, NoWindow);
    EXPECT_FALSE(windows->isWindow(box));
    EXPECT_TRUE(windows->isEnabled(owner));
    EXPECT_EQ(windows->activeWindow(), owner);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, "Notice by App");
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Error);
}

TEST_F(MessageBoxOnHeadless, OkEscapeSpaceAndTheWindowManagersCloseEachCloseTheBox)
{
    struct Answer {
        const char* how;
        std::function<void(WindowHandle)> answer;
    };
    // Four ways to answer: a click on OK, Escape, Space and the window manager's close request;
    // each case shows a new box through the same WindowMessageBox.
    const std::vector<Answer> answers = {
        {"OK", [&](WindowHandle box) {
             const Rect button = *WindowMessageBox::okButton(*windows, box);
             // okButton gives client coordinates, converted to screen coordinates before clicking
             // 10 pixels inside the button's corner.
             const Point at = windows->clientToScreen(box, Point{button.left + 10, button.top + 10});
             display->click(at.x, at.y);
         }},
        {"Escape", [&](WindowHandle) { display->pressKey(VK_ESCAPE); }},
        {"Space", [&](WindowHandle) { display->pressKey(VK_SPACE); }},
        {"close", [&](WindowHandle box) {
             windows->nativeCloseRequested(box);
             // Lets the close request be handled before closed is computed.
             display->runUntilIdle();
         }},
    };
    WindowMessageBox messages(*windows, owner);
    for (const Answer& answer : answers) {
        bool closed = false;
        messages.setWhenShown([&](WindowHandle box) {
            answer.answer(box);
            // Computed right after the answer, so it records whether that answer alone closed the
            // box.
            closed = !windows->isWindow(box);
        });
        messages.show("Notice by App", "Save the profile error .", MessageIcon::Information);
        EXPECT_TRUE(closed) << answer.how;
        EXPECT_TRUE(windows->isEnabled(owner)) << answer.how;
    }
    // shown() holds one record per call to show, four here.
    EXPECT_EQ(messages.shown().size(), answers.size());
}

TEST_F(MessageBoxOnHeadless, WithoutAnOwnerTheBoxIsCentredOnTheWorkArea)
{
    // With no owner the box centres on the screen, and the fixture's window stays enabled.
    WindowMessageBox messages(*windows);
    messages.setWhenShown([&](WindowHandle box) {
        const Rect rect = windows->windowRect(box);
        EXPECT_NEAR((rect.left + rect.right) / 2, HeadlessDisplay::screenWidth / 2, 1);
        EXPECT_NEAR((rect.top + rect.bottom) / 2, HeadlessDisplay::screenHeight / 2, 1);
        EXPECT_EQ(windows->owner(box), NoWindow);
        EXPECT_TRUE(windows->isEnabled(owner));
        display->pressKey(VK_RETURN);
    });
    messages.show("Notice by App", "AP have been opened, please load it from the right-bottom corner ! ",
                  MessageIcon::Information);
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(MessageBoxOnHeadless, ABoxOverAWindowAtTheScreensEdgeStaysOnTheScreen)
{
    // The owner now spans x 1800 to 2400 and y 1000 to 1400; a box centred on it (2100, 1200)
    // would be pushed back inside the screen's edges if it passed them.
    windows->moveWindow(owner, Rect{1800, 1000, 2400, 1400});
    WindowMessageBox messages(*windows, owner);
    messages.setWhenShown([&](WindowHandle box) {
        const Rect rect = windows->windowRect(box);
        EXPECT_LE(rect.right, HeadlessDisplay::screenWidth);
        EXPECT_LE(rect.bottom, HeadlessDisplay::screenHeight);
        display->pressKey(VK_RETURN);
    });
    messages.show("Notice by App", "Load the profile error .", MessageIcon::Warning);
}

TEST_F(MessageBoxOnHeadless, QuittingWhileTheBoxIsUpClosesItAndAnOwnerDisabledBeforeStaysDisabled)
{
    // Disabled before the box appears, so closing the box must restore that state instead of
    // simply enabling the owner.
    windows->enableWindow(owner, false);  // as under a dialog further out
    WindowMessageBox messages(*windows, owner);
    WindowHandle box = NoWindow;
    messages.setWhenShown([&](WindowHandle shown) {
        box = shown;
        // A quit posted while the box is up must end the box's loop and destroy it, and the main
        // loop must still see the quit.
        windows->postQuitMessage(3);
    });
    messages.show("Notice by App", "Load the profile error .", MessageIcon::Error);
    EXPECT_FALSE(windows->isWindow(box));
    EXPECT_FALSE(windows->isEnabled(owner));
    EXPECT_TRUE(windows->loop().quitReceived());
}

using WindowMessageBoxOnX11 = test::XvfbTest<>;

TEST_F(WindowMessageBoxOnX11, TheBoxAppearsOnTheServerAndAKeyFromTheKeyboardClosesIt)
{
    std::unique_ptr<WindowSystem> windows = connect();
    ASSERT_TRUE(windows);
    auto& x11 = static_cast<X11Display&>(windows->backend());

    WindowMessageBox messages(*windows);
    bool seen = false;
    bool closedByKey = false;
    messages.setWhenShown([&](WindowHandle box) {
        const Rect rect = windows->windowRect(box);
        // Polls for up to 5000 ms until the server's screen shows the body colour 40 pixels below
        // the box's top middle; sync first so the drawing requests have reached the server.
        seen = windows->loop().runUntil(
            [&] {
                x11.sync();
                return x11.grabScreen().pixel(rect.left + rect.width() / 2, rect.top + 40) == bodyColour;
            },
            5000);
        input->tap(VK_ESCAPE);
        closedByKey = windows->loop().runUntil([&] { return !windows->isWindow(box); }, 5000);
        // If Escape did not close the box, WM_CLOSE makes show return, so the test fails on
        // closedByKey instead of hanging.
        if (!closedByKey)
            windows->sendMessage(box, WM_CLOSE);
    });
    messages.show("Notice by App", "Load the profile error .", MessageIcon::Error);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(closedByKey);
}
