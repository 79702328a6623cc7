/*
 * Drives the platform WindowSystem over a headless display and checks the messages that windows
 * receive. Every window's procedure is `recorder`, which appends each message to the global `seen`
 * list. It also answers hit tests from `captionHeight` and fills dirty areas red when `paintRed`
 * is set. The fixture resets those globals and registers two classes: one that accepts double
 * clicks and shows an arrow, and one that does neither and shows a hand. Tests create windows
 * through `make`, feed input and time through the display, then query `seen` with `messages` or
 * `last`.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/graphics/Raster.h"
#include "platform/window/TooltipWindow.h"
#include "tests/ui/WindowTestSupport.h"

using namespace pelmo;
using namespace pelmo::platform;
using pelmo::test::HeadlessScreen;

namespace {

// One message as the procedure received it, kept so tests can check the order and the parameters.
struct Seen {
    WindowHandle window;
    unsigned message;
    WParam wParam;
    LParam lParam;
};

// What the recording procedure saw, and how it answers hit tests: the top
// `captionHeight` pixels of every window are its caption.
std::vector<Seen> seen;
int captionHeight = 0;
// When set, every WM_PAINT fills its dirty area red, so screenshots and presented areas show what
// was painted.
bool paintRed = false;

// All windows of both test classes share this procedure, so `seen` interleaves messages from every
// window in delivery order.
LResult recorder(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    seen.push_back(Seen{window, message, wParam, lParam});
    if (message == WM_NCHITTEST) {
        // The hit-test lParam carries screen coordinates. With captionHeight 20 and the window at
        // (100, 100), a pointer at y 110 is client y 10, so it falls in the caption.
        const Point client = windows.screenToClient(window, Point{xFromLParam(lParam), yFromLParam(lParam)});
        return client.y < captionHeight ? HTCAPTION : HTCLIENT;
    }
    if (message == WM_PAINT && paintRed) {
        // The paint goes through beginPaint and endPaint, so the dirty area is validated and
        // presented.
        PaintStruct paint = windows.beginPaint(window);
        raster::fill(*paint.surface, paint.surface->bounds(), paint.dirty, 0xFFFF0000);
        windows.endPaint(window, paint);
        return 0;
    }
    // Every other message goes to the default procedure, which, for example, turns a right-button
    // release into WM_CONTEXTMENU.
    return windows.defWindowProc(window, message, wParam, lParam);
}

struct WindowSystemTest : ::testing::Test {
    // `seen`, `captionHeight` and `paintRed` are globals shared by every test, so they are reset
    // here before each test. `screen` is built before this body runs, so the classes can be
    // registered on it.
    WindowSystemTest()
    {
        seen.clear();
        captionHeight = 0;
        paintRed = false;
        windows().registerClass(WindowClass{"Recorder", CS_DBLCLKS, recorder, CursorShape::Arrow});
        windows().registerClass(WindowClass{"Plain", 0, recorder, CursorShape::Hand});
    }
    WindowSystem& windows() { return *screen.windows; }
    HeadlessDisplay& display() { return *screen.display; }
    // Takes the rectangle in screen coordinates, or in parent client coordinates for WS_CHILD. It
    // runs the display until idle so that the creation, show and activation messages are all in
    // `seen` when it returns.
    WindowHandle make(Rect rect, const char* className = "Recorder", WindowHandle parent = NoWindow,
                      unsigned style = WS_POPUP | WS_VISIBLE, unsigned exStyle = 0)
    {
        CreateStruct params;
        params.className = className;
        params.parent = parent;
        params.style = style;
        params.exStyle = exStyle;
        params.x = rect.left;
        params.y = rect.top;
        params.width = rect.width();
        params.height = rect.height();
        const WindowHandle window = windows().createWindow(params);
        display().runUntilIdle();
        return window;
    }
    // Keeps the order of arrival and drops messages of other windows and of other kinds.
    std::vector<unsigned> messages(WindowHandle window, std::initializer_list<unsigned> wanted) const
    {
        std::vector<unsigned> result;
        for (const Seen& each : seen)
            if (each.window == window && std::find(wanted.begin(), wanted.end(), each.message) != wanted.end())
                result.push_back(each.message);
        return result;
    }
    // Searches newest first across all windows, so it reports the latest message of that kind,
    // whichever window received it.
    const Seen* last(unsigned message) const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }

    HeadlessScreen screen;
};

} // namespace

TEST_F(WindowSystemTest, CreationSendsItsMessagesInOrderAndDestructionUnwindsChildrenFirst)
{
    const WindowHandle top = make(Rect{10, 10, 110, 110});
    const WindowHandle child = make(Rect{5, 5, 25, 25}, "Plain", top, WS_CHILD | WS_VISIBLE);
    // The list shows WM_SIZE before WM_MOVE, and both after WM_CREATE, with activation last.
    EXPECT_EQ(messages(top, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE}),
              (std::vector<unsigned>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE}));
    // The child's client-relative (5, 5) plus the parent's origin (10, 10) gives the screen
    // position (15, 15).
    EXPECT_EQ(windows().windowRect(child), (Rect{15, 15, 35, 35}));
    EXPECT_EQ(windows().topLevel(child), top);
    seen.clear();
    EXPECT_TRUE(windows().destroyWindow(top));
    std::vector<std::pair<WindowHandle, unsigned>> order;
    for (const Seen& each : seen)
        if (each.message == WM_DESTROY || each.message == WM_NCDESTROY)
            order.emplace_back(each.window, each.message);
    // WM_DESTROY goes to the parent before its child, while WM_NCDESTROY goes to the child first,
    // so a parent's non-client teardown comes after all of its children are gone.
    EXPECT_EQ(order, (std::vector<std::pair<WindowHandle, unsigned>>{
                         {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
    EXPECT_FALSE(windows().isWindow(child));
    // The handle no longer exists, so a second destroy reports failure.
    EXPECT_FALSE(windows().destroyWindow(top));
}

TEST_F(WindowSystemTest, DoubleClickNeedsTheClassStyleTheTimeAndTheSamePlace)
{
    const WindowHandle with = make(Rect{0, 0, 100, 100});
    const WindowHandle without = make(Rect{200, 0, 300, 100}, "Plain");
    // The first case is a second click 1 pixel away after 100 ms, which counts as a double click.
    // A pause of 501 ms, a 5-pixel move or a class without CS_DBLCLKS each make the second click a
    // plain press.
    struct Case {
        WindowHandle window;
        int x;
        int secondX;
        std::uint64_t pause;
        unsigned second;
    } cases[] = {
        {with, 50, 51, 100, WM_LBUTTONDBLCLK},
        {with, 50, 50, 501, WM_LBUTTONDOWN},
        {with, 50, 55, 100, WM_LBUTTONDOWN},
        {without, 250, 250, 100, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // The second earlier keeps each case's first click from pairing with the previous case's
        // clicks.
        display().advanceTime(1000);
        display().click(c.x, 50);
        display().advanceTime(c.pause);
        // Clearing here leaves only the second click's messages for the check.
        seen.clear();
        display().click(c.secondX, 50);
        EXPECT_EQ(messages(c.window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<unsigned>{c.second}))
            << c.x << " " << c.secondX << " " << c.pause;
    }
}

TEST_F(WindowSystemTest, MouseMessagesCarryClientPointsButtonsAndWheelDeltas)
{
    const WindowHandle window = make(Rect{100, 100, 200, 200});
    display().mouseMove(130, 140);
    ASSERT_NE(last(WM_MOUSEMOVE), nullptr);
    // The window's origin is (100, 100), so the screen point (130, 140) arrives as client (30,
    // 40).
    EXPECT_EQ(last(WM_MOUSEMOVE)->lParam, makeLParam(30, 40));
    display().mouseDown(MouseButton::Right);
    EXPECT_EQ(last(WM_RBUTTONDOWN)->wParam, MK_RBUTTON);
    display().mouseUp(MouseButton::Right);
    // The default procedure turns the release into a context menu request.
    ASSERT_NE(last(WM_CONTEXTMENU), nullptr);
    // Unlike the button messages, the context menu request carries screen coordinates.
    EXPECT_EQ(last(WM_CONTEXTMENU)->lParam, makeLParam(130, 140));
    display().mouseDown(MouseButton::X2);
    EXPECT_EQ(highWord(last(WM_XBUTTONDOWN)->wParam), XBUTTON2);
    display().mouseUp(MouseButton::X2);
    display().wheel(-1);
    // The high word is read as a signed 16-bit value, so one notch down gives -WHEEL_DELTA.
    EXPECT_EQ(static_cast<std::int16_t>(highWord(last(WM_MOUSEWHEEL)->wParam)), -WHEEL_DELTA);
    EXPECT_EQ(last(WM_MOUSEWHEEL)->window, window);
}

TEST_F(WindowSystemTest, CaptureKeepsThePointerAndTheCaptionDragsTheWindow)
{
    const WindowHandle window = make(Rect{100, 100, 200, 200});
    windows().setCapture(window);
    display().mouseMove(50, 60);
    EXPECT_EQ(last(WM_MOUSEMOVE)->window, window);
    // Capture delivers the move to the window even though (50, 60) is outside it; the client point
    // is 50 - 100 and 60 - 100.
    EXPECT_EQ(last(WM_MOUSEMOVE)->lParam, makeLParam(-50, -40));
    windows().releaseCapture();
    EXPECT_NE(last(WM_CAPTURECHANGED), nullptr);

    captionHeight = 20;
    display().mouseMove(150, 110);
    display().mouseDown();
    display().mouseMove(400, 310);
    display().mouseUp();
    // The press at client y 10 is in the 20-pixel caption. The move of (+250, +200) drags the
    // window from (100, 100) to (350, 300) with its size unchanged.
    EXPECT_EQ(windows().windowRect(window), (Rect{350, 300, 450, 400}));
    EXPECT_EQ(last(WM_LBUTTONDOWN), nullptr);  // the caption press is not a client press
}

TEST_F(WindowSystemTest, TheOutlineDecidesWhichWindowThePointerIsOver)
{
    const WindowHandle below = make(Rect{0, 0, 100, 100});
    // The window created later stacks above, but its rounded outline leaves out the corner at (1,
    // 1), so that point falls to the window below.
    const WindowHandle above = make(Rect{0, 0, 100, 100});
    windows().setWindowRegion(above, Region::roundRect(Rect{0, 0, 100, 100}, 40, 40), false);
    EXPECT_EQ(windows().windowAt(Point{1, 1}), below);
    EXPECT_EQ(windows().windowAt(Point{50, 50}), above);
    EXPECT_EQ(windows().windowAt(Point{150, 50}), NoWindow);
}

// A window busy with work shows the wait cursor wherever the pointer is
// when the work starts, whatever its class or controls ask for while it
// lasts; the other windows keep their own, and the work's end gives the
// window back its cursor.
TEST_F(WindowSystemTest, ABusyWindowShowsTheWaitCursorUntilItsWorkIsDone)
{
    const WindowHandle busy = make(Rect{0, 0, 100, 100}, "Plain");
    const WindowHandle other = make(Rect{200, 0, 300, 100}, "Plain");
    // The pointer is over neither window, which shows that the wait cursor does not depend on
    // where the pointer is.
    display().mouseMove(500, 500);
    windows().setBusy(busy, true);
    EXPECT_TRUE(windows().busy(busy));
    EXPECT_FALSE(windows().busy(other));
    EXPECT_EQ(display().cursorOf(busy), CursorShape::Wait) << "shown with the pointer elsewhere";

    display().mouseMove(50, 50);
    EXPECT_EQ(display().cursorOf(busy), CursorShape::Wait) << "the class's hand is not shown meanwhile";
    windows().setCursor(CursorShape::IBeam);
    EXPECT_EQ(display().cursorOf(busy), CursorShape::Wait) << "nor a control's";
    display().mouseMove(250, 50);
    EXPECT_EQ(display().cursorOf(other), CursorShape::Hand);

    windows().setBusy(busy, false);
    EXPECT_FALSE(windows().busy(busy));
    // After the busy state ends, the test expects an arrow until the pointer moves again; the move
    // then shows the Plain class's hand.
    EXPECT_EQ(display().cursorOf(busy), CursorShape::Arrow);
    display().mouseMove(50, 50);
    EXPECT_EQ(display().cursorOf(busy), CursorShape::Hand);
}

TEST_F(WindowSystemTest, KeysBecomeVirtualKeyMessagesWithTextAndKeyState)
{
    const WindowHandle window = make(Rect{0, 0, 100, 100});
    EXPECT_EQ(windows().focus(), window);
    display().keyDown(VK_RSHIFT);
    // A negative key state means down. Right shift sets both the generic and the right-hand codes,
    // while the left code stays up.
    EXPECT_LT(windows().keyState(VK_SHIFT), 0);
    EXPECT_LT(windows().keyState(VK_RSHIFT), 0);
    EXPECT_GE(windows().keyState(VK_LSHIFT), 0);
    // The key message reports the generic VK_SHIFT, not the side-specific code.
    EXPECT_EQ(last(WM_KEYDOWN)->wParam, VK_SHIFT);
    display().pressKey('A');
    EXPECT_EQ(last(WM_CHAR)->wParam, static_cast<WParam>('A'));
    display().keyUp(VK_RSHIFT);
    display().pressKey('A');
    EXPECT_EQ(last(WM_CHAR)->wParam, static_cast<WParam>('a'));
    // The character comes before the key's release.
    std::vector<unsigned> order = messages(window, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    // Only the last three messages are checked, so the messages of the earlier shifted press do
    // not matter.
    EXPECT_EQ(std::vector<unsigned>(order.end() - 3, order.end()),
              (std::vector<unsigned>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));

    display().keyDown(VK_RCONTROL);
    // Right Control is an extended key, so its lParam carries the extended bit.
    EXPECT_NE(last(WM_KEYDOWN)->lParam & KF_EXTENDED_BIT, 0);
    display().keyUp(VK_RCONTROL);
    display().keyDown(VK_MENU);
    display().pressKey('F');
    display().keyUp(VK_MENU);
    // With Alt held, keys arrive as system key and system character messages, and the character is
    // lower case because shift is up.
    EXPECT_EQ(last(WM_SYSKEYDOWN)->wParam, static_cast<WParam>('F'));
    EXPECT_EQ(last(WM_SYSCHAR)->wParam, static_cast<WParam>('f'));
    display().pressKey(VK_CAPITAL);
    // Caps Lock keeps its toggle in bit 0 of the key state.
    EXPECT_EQ(windows().keyState(VK_CAPITAL) & 1, 1);
}

TEST_F(WindowSystemTest, TimersFireInOrderAndStopWithTheirWindow)
{
    const WindowHandle first = make(Rect{0, 0, 10, 10});
    const WindowHandle second = make(Rect{20, 0, 30, 10});
    windows().setTimer(first, 13, 300);
    windows().setTimer(second, 14, 200);
    seen.clear();
    // Over 600 ms the 200 ms timer is due at 200, 400 and 600, and the 300 ms timer at 300 and
    // 600. At 600 the expected list puts first's tick before second's.
    display().advanceTime(600);
    std::vector<std::pair<WindowHandle, WParam>> ticks;
    for (const Seen& each : seen)
        if (each.message == WM_TIMER)
            ticks.emplace_back(each.window, each.wParam);
    EXPECT_EQ(ticks, (std::vector<std::pair<WindowHandle, WParam>>{
                         {second, 14}, {first, 13}, {second, 14}, {first, 13}, {second, 14}}));
    windows().destroyWindow(second);
    seen.clear();
    display().advanceTime(600);
    EXPECT_EQ(messages(second, {WM_TIMER}).size(), 0u);
    // The next 600 ms give first ticks at 900 and 1200, while the destroyed window's timer gives
    // none.
    EXPECT_EQ(messages(first, {WM_TIMER}).size(), 2u);
}

TEST_F(WindowSystemTest, HoverComesAfterTheDelayAtRestAndLeaveWhenThePointerGoes)
{
    const WindowHandle window = make(Rect{0, 0, 100, 100});
    display().mouseMove(50, 50);
    windows().trackMouseEvent(window, TME_HOVER | TME_LEAVE, 300);
    // The move at 200 ms restarts the 300 ms wait, so after 400 ms the pointer has rested only 200
    // ms; 100 ms more completes the wait.
    display().advanceTime(200);
    display().mouseMove(60, 60);  // moving restarts the wait
    display().advanceTime(200);
    EXPECT_EQ(messages(window, {WM_MOUSEHOVER}).size(), 0u);
    display().advanceTime(100);
    EXPECT_EQ(messages(window, {WM_MOUSEHOVER}).size(), 1u);
    display().advanceTime(1000);
    EXPECT_EQ(messages(window, {WM_MOUSEHOVER}).size(), 1u);  // once per request
    // Leaving the 100 by 100 window sends WM_MOUSELEAVE once.
    display().mouseMove(150, 60);
    EXPECT_EQ(messages(window, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(WindowSystemTest, OnlyTheInvalidatedPartsArePaintedAndPresented)
{
    paintRed = true;
    const WindowHandle window = make(Rect{0, 0, 200, 200});
    display().clearPresented();
    const Rect a{10, 10, 20, 20};
    const Rect b{100, 150, 120, 160};
    // The third argument is false in both calls, so no erase is asked for. The two areas are far
    // apart and both wait for one paint.
    windows().invalidateRect(window, &a, false);
    windows().invalidateRect(window, &b, false);
    display().runUntilIdle();
    EXPECT_EQ(messages(window, {WM_PAINT}).size(), 2u);  // one at creation, one now
    // One WM_PAINT covers both areas, yet each is presented on its own rather than as their
    // bounding box.
    ASSERT_EQ(display().presented().size(), 2u);
    EXPECT_EQ(display().presented()[0].area, a);
    EXPECT_EQ(display().presented()[1].area, b);
    // (15, 15) lies inside `a`, which the paint filled red.
    EXPECT_EQ(display().screenshot().pixel(15, 15), 0xFFFF0000u);
}

TEST_F(WindowSystemTest, AHeadlessDisplayKeepsOnlyTheLatestPresentedAreasButCountsThemAll)
{
    // A program running headless presents for as long as it runs; the record
    // must not grow with it.
    const WindowHandle window = make(Rect{0, 0, 200, 200});
    display().clearPresented();
    // Frame modulo 190 keeps each 10-pixel-wide area inside the 200-pixel window.
    const auto frameArea = [](std::size_t frame) {
        const int x = static_cast<int>(frame % 190);
        return Rect{x, 0, x + 10, 10};
    };
    // Four times the kept count plus three frames is enough that the oldest entries must be
    // dropped several times over.
    const std::size_t frames = 4 * HeadlessDisplay::kKeptPresented + 3;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const Rect area = frameArea(frame);
        windows().invalidateRect(window, &area, false);
        display().runUntilIdle();
    }
    EXPECT_EQ(display().presentedCount(), frames);
    ASSERT_EQ(display().presented().size(), HeadlessDisplay::kKeptPresented);
    // With frames = 4K + 3, the oldest kept entry is frame 3K + 3, that is frames - K, and the
    // newest is the last frame.
    EXPECT_EQ(display().presented().front().area, frameArea(frames - HeadlessDisplay::kKeptPresented));
    EXPECT_EQ(display().presented().back().area, frameArea(frames - 1));
    display().clearPresented();
    EXPECT_EQ(display().presentedCount(), 0u);
    EXPECT_TRUE(display().presented().empty());
}

TEST_F(WindowSystemTest, AnExposureThatAPendingPaintCoversIsLeftToThatPaint)
{
    paintRed = true;
    const WindowHandle window = make(Rect{0, 0, 200, 200});
    const Rect top{0, 0, 200, 100};
    windows().invalidateRect(window, &top, false);
    display().clearPresented();
    // Inside the pending paint: presented once, by the paint. Partly outside
    // it, or with nothing pending: presented at once.
    windows().representArea(window, Rect{0, 0, 200, 50});
    EXPECT_TRUE(display().presented().empty());
    // The band 80 to 120 reaches past the pending area at 100, so it is presented at once, ahead
    // of the paint that runUntilIdle delivers next.
    windows().representArea(window, Rect{0, 80, 200, 120});
    display().runUntilIdle();
    // Nothing is pending now, so the same band as before is presented at once.
    windows().representArea(window, Rect{0, 0, 200, 50});
    std::vector<Rect> areas;
    for (const auto& presented : display().presented())
        areas.push_back(presented.area);
    EXPECT_EQ(areas, (std::vector<Rect>{{0, 80, 200, 120}, top, {0, 0, 200, 50}}));
}

TEST_F(WindowSystemTest, OwnedAndTopmostWindowsStayAboveAndActivationFollowsClicks)
{
    const WindowHandle owner = make(Rect{0, 0, 100, 100});
    const WindowHandle popup = make(Rect{20, 20, 60, 60}, "Recorder", owner);
    const WindowHandle other = make(Rect{200, 0, 300, 100});
    const WindowHandle topmost = make(Rect{400, 0, 450, 50}, "Recorder", NoWindow, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    // The topmost window is active here because it was created last.
    EXPECT_EQ(windows().activeWindow(), topmost);
    display().click(10, 10);  // on the owner: it and its popup come up, under the topmost one
    EXPECT_EQ(windows().activeWindow(), owner);
    std::vector<WindowHandle> stack = windows().topLevelWindows();
    // The list runs top first: the topmost window stays above everything, and the popup stays
    // above its owner.
    EXPECT_EQ(stack, (std::vector<WindowHandle>{topmost, popup, owner, other}));
    EXPECT_NE(last(WM_ACTIVATE), nullptr);
    // Hiding the active popup hands activation back to its owner.
    windows().setActiveWindow(popup);
    // The popup is first made active so that hiding it tests the hand-back to its owner.
    windows().showWindow(popup, ShowCommand::Hide);
    EXPECT_EQ(windows().activeWindow(), owner);
}

TEST_F(WindowSystemTest, PostingFromAnotherThreadWakesTheLoop)
{
    const WindowHandle window = make(Rect{0, 0, 10, 10});
    std::thread poster([&] { windows().postMessage(window, WM_USER + 103, 0, 0); });
    WindowMessage message;
    // getMessage blocks until the other thread posts, so the test passes only if the post wakes
    // the waiting loop.
    ASSERT_TRUE(windows().getMessage(message));
    poster.join();
    EXPECT_EQ(message.message, WM_USER + 103u);
    windows().postQuitMessage(3);
    // The quit message makes getMessage return false and carries the exit code in wParam.
    EXPECT_FALSE(windows().getMessage(message));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(WindowSystemTest, ScreenshotComposesChildrenAndOutlines)
{
    paintRed = true;
    const WindowHandle window = make(Rect{10, 10, 60, 60});
    // The outline keeps only the left 25 pixels of the 50-pixel-wide window, and the true argument
    // asks for a redraw, which paints it red.
    windows().setWindowRegion(window, Region(Rect{0, 0, 25, 50}), true);
    display().runUntilIdle();
    const Surface shot = display().screenshot();
    EXPECT_EQ(shot.width(), 1920);
    // Screen (20, 20) is client (10, 10), inside the outline; screen (50, 20) is client (40, 10),
    // past its right edge at 25.
    EXPECT_EQ(shot.pixel(20, 20), 0xFFFF0000u);
    EXPECT_NE(shot.pixel(50, 20), 0xFFFF0000u);  // cut off by the outline
    // (5, 5) lies outside the window, which starts at (10, 10).
    EXPECT_NE(shot.pixel(5, 5), 0xFFFF0000u);
}

TEST_F(WindowSystemTest, PlacesAndSizesFromOutsideDataAreKeptToWhatAScreenCanShow)
{
    CreateStruct params;
    params.className = "Plain";
    params.style = WS_POPUP;
    params.x = 2147483000;
    params.y = -2147483000;
    params.width = 2147483647;
    params.height = 2147483647;
    const WindowHandle window = windows().createWindow(params);
    // Positions are clamped to ±32767 and sizes to 16384: x 2147483000 becomes 32767 and y
    // -2147483000 becomes -32767.
    EXPECT_EQ(windows().windowRect(window), (Rect{32767, -32767, 32767 + 16384, -32767 + 16384}));

    ASSERT_TRUE(windows().setWindowPos(window, ZOrder::Keep, -2147483647, 2147483000, 2147483647, -5, SWP_NOZORDER));
    // Here x clamps to -32767, y to 32767, the width to 16384, and the negative height to 0, so
    // the top and bottom are both 32767.
    EXPECT_EQ(windows().windowRect(window), (Rect{-32767, 32767, -32767 + 16384, 32767}));
}
