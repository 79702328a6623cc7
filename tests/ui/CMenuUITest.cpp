/*
 * Drives CMenuUI pop-up menus in a headless window system by moving, clicking and pressing keys,
 * then checks window rectangles, label colours, highlighted rows and the WM_COMMAND identifiers
 * the owner window receives. The OpenMenu fixture builds one owner window, and its make helper
 * opens a four-row menu, with a two-row sub-menu under "More", at a given screen point.
 * menuWindows finds the open menus among the top-level windows, and rowOf turns a row offset into
 * a screen point in that row. A chosen row posts its identifier first. Each menu that closes then
 * posts CMenuUI::closedCommand, so the length of the recorded list shows how many menus closed.
 */
#include <gtest/gtest.h>

#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListUI.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/CMenuUI.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Point;
using platform::Rect;

namespace {

// A window that keeps the identifiers of the WM_COMMAND messages it gets.
class CommandWindow : public TestWindow {
public:
    // The window is given a fresh vertical layout as its root, so it has no controls of its own
    // and serves only as the menus' owner and the target of their commands.
    CommandWindow(platform::WindowSystem& windows, const Rect& rect) : TestWindow(windows, rect, new CVerticalLayoutUI) {}
    // The identifiers are kept in arrival order, which lets the tests check that a row's
    // identifier comes before the close notifications.
    std::vector<unsigned> commands;

protected:
    platform::LResult HandleWindowMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (message == platform::WM_COMMAND) {
            // Only the low word of wParam is kept, because that part carries the command
            // identifier. The message then returns 0 without reaching the base class. All other
            // messages go to TestWindow.
            commands.push_back(platform::lowWord(wParam));
            return 0;
        }
        return TestWindow::HandleWindowMessage(message, wParam, lParam);
    }
};

std::vector<platform::WindowHandle> menuWindows(platform::WindowSystem& windows)
{
    std::vector<platform::WindowHandle> found;
    // Only visible windows whose class name is "MenuUI" are counted, so a sub-menu that has been
    // hidden but still exists drops out of the result. The order is the one topLevelWindows gives,
    // so tests that need the sub-menu pick whichever handle is not the top menu's.
    for (platform::WindowHandle window : windows.topLevelWindows())
        if (windows.className(window) == "MenuUI" && windows.isVisible(window))
            found.push_back(window);
    return found;
}

// An owner window at (100, 100), 400 x 300, and a menu made for it: "Copy"
// (2010), a separator, "Paste" (2011) and "More" (2000) with a sub-menu of
// "Left" (2020) and "Right" (2021).
struct OpenMenu : ::testing::Test {
    // Rect{100, 100, 500, 400} gives the 400 x 300 owner. Running the display until idle lets the
    // owner's creation messages settle before any menu opens.
    OpenMenu() : owner(screen, Rect{100, 100, 500, 400}) { display().runUntilIdle(); }

    CMenuUI* make(Point at)
    {
        auto* menu = new CMenuUI;
        // Init gets the owner's handle, and commands from the menu are posted to that window.
        EXPECT_TRUE(menu->Init(windows(), at, owner.GetHWND()));
        menu->AddItem("Copy", 2010);
        // The separator is row 1 in the list, so the keyboard and the row offsets below both skip
        // index 1.
        menu->AddSeparator(0xFF808080);
        menu->AddItem("Paste", 2011);
        // This row is built with a final argument of true, and it is the one whose GetSubMenu the
        // test fills with "Left" and "Right".
        CMenuElementUI* more = menu->AddItem("More", 2000, {}, 0xFFFFFFFF, 0, true);
        more->GetSubMenu()->AddItem("Left", 2020);
        more->GetSubMenu()->AddItem("Right", 2021);
        menu->Show();
        // Showing posts messages, and running until idle lets the menu window appear and take
        // activation before make returns.
        display().runUntilIdle();
        return menu;
    }
    platform::HeadlessDisplay& display() { return *screen.display; }
    platform::WindowSystem& windows() { return *screen.windows; }
    // The screen point in the middle of row `row` of a menu window.
    Point rowOf(platform::WindowHandle menu, int top)
    {
        // Adding 40 to left puts the point inside the row, and adding 10 to top puts it at the
        // middle of a 20-pixel row. For example, pasteTop in a menu at (200, 200) gives (240,
        // 234).
        const Rect rect = windows().windowRect(menu);
        return Point{rect.left + 40, rect.top + top + 10};
    }

    HeadlessScreen screen;
    CommandWindow owner;
};

// Rows: Copy at 2..22, separator at 22..24, Paste at 24..44, More at 44..64.
constexpr int copyTop = 2;
// The offsets start at 2 because the rows sit 2 pixels below the top of the menu window. The
// 2-pixel separator shifts Paste to 24.
constexpr int pasteTop = 24;
constexpr int moreTop = 44;

} // namespace

TEST_F(OpenMenu, ItOpensAtThePointAsWideAsTheMenuAndAsHighAsItsRows)
{
    make(Point{200, 200});
    const auto menus = menuWindows(windows());
    ASSERT_EQ(menus.size(), 1u);
    // The width is 150, from 200 to 350. The height is 20 + 2 + 20 + 20 for the rows and
    // separator, plus 4 for the 2-pixel margin at the top and at the bottom, which gives 66.
    EXPECT_EQ(windows().windowRect(menus[0]), (Rect{200, 200, 350, 200 + 20 + 2 + 20 + 20 + 4}));
    EXPECT_EQ(windows().activeWindow(), menus[0]);
    // The static MenuOwnerWindow reports the owner of the open menu, here the window passed to
    // Init.
    EXPECT_EQ(CMenuUI::MenuOwnerWindow(), owner.GetHWND());
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(OpenMenu, ChoosingARowPostsItsIdThenEveryClosingMenuPosts1999)
{
    CMenuUI* menu = make(Point{200, 200});
    auto* paste = dynamic_cast<CLabelUI*>(
        static_cast<CMenuElementUI*>(menu->GetList()->GetItemAt(2))->GetLabel());
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->GetName(), "MenuElementLabel7db");
    const Point at = rowOf(menuWindows(windows())[0], pasteTop);
    display().click(at.x, at.y);
    // With one menu open, a choice gives exactly two commands: the row's identifier, then one
    // closedCommand.
    EXPECT_EQ(owner.commands, (std::vector<unsigned>{2011, CMenuUI::closedCommand}));
    EXPECT_TRUE(menuWindows(windows()).empty());
    // OpenMenus is static state shared by all menus, so it must be empty after each test, or the
    // next make would find menus still open.
    EXPECT_TRUE(CMenuUI::OpenMenus().empty());
}

TEST_F(OpenMenu, ClickingElsewhereClosesEveryMenuWithOnly1999)
{
    struct Case {
        const char* where;
        Point at;
        bool subMenuOpen;
    } cases[] = {
        {"in the owner window, away from the menu", {450, 350}, false},
        {"on the desktop", {900, 700}, false},
        {"on the desktop, with a sub-menu open", {900, 700}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The commands are cleared for each case, because the menus from the previous case already
        // posted their close notifications.
        owner.commands.clear();
        make(Point{200, 200});
        if (c.subMenuOpen) {
            const Point moreAt = rowOf(menuWindows(windows())[0], moreTop);
            // Hovering the "More" row is enough to open its sub-menu. No click is needed.
            display().mouseMove(moreAt.x, moreAt.y);
            ASSERT_EQ(menuWindows(windows()).size(), 2u);
        }
        display().click(c.at.x, c.at.y);
        // A click outside closes every open menu. Each one posts closedCommand, so there is one
        // entry without the sub-menu and two with it. No row identifier is posted.
        EXPECT_EQ(owner.commands, std::vector<unsigned>(c.subMenuOpen ? 2 : 1, CMenuUI::closedCommand));
        EXPECT_TRUE(menuWindows(windows()).empty());
        // After the menus close, the pointer grab they held must be released so that the owner
        // gets mouse input again.
        EXPECT_EQ(windows().popupGrab(), platform::NoWindow);
    }
}

// The row whose sub-menu is open keeps the menu's highlight while the
// pointer is in the sub-menu, under its label gone back to white.
TEST_F(OpenMenu, TheRowOfTheOpenSubMenuKeepsTheHighlightColour)
{
    constexpr std::uint32_t highlight = 0xFF2F3540;
    CMenuUI* menu = make(Point{200, 200});
    // The colour is set after the menu is shown. The sub-menu check below shows that the sub-menu
    // picks this colour up from its parent.
    menu->SetHighlightColor(highlight);
    const platform::WindowHandle top = menuWindows(windows())[0];
    const Point moreAt = rowOf(top, moreTop);
    display().mouseMove(moreAt.x, moreAt.y);
    auto* more = static_cast<CMenuElementUI*>(menu->GetList()->GetItemAt(3));
    const platform::WindowHandle sub = more->GetSubMenu()->GetHWND();
    // An offset of 2 is the first row of the sub-menu, "Left". Moving the pointer there leaves the
    // "More" row without the pointer while its sub-menu stays open.
    const Point leftAt = rowOf(sub, 2);
    display().mouseMove(leftAt.x, leftAt.y);
    display().runUntilIdle();
    EXPECT_EQ(more->GetLabel()->GetTextColor(), CMenuElementUI::labelColour);
    const platform::Surface* pixels = windows().surface(top);
    ASSERT_NE(pixels, nullptr);
    // x = 146 lies in the last few columns of the 150-pixel window, and y = 46 lies inside the
    // More row (44..64). The row's background is expected to keep the highlight there while its
    // label colour goes back to labelColour.
    EXPECT_EQ(pixels->pixel(146, moreTop + 2), highlight);
    // The sub-menu's rows take it from their parent.
    const platform::Surface* subPixels = windows().surface(sub);
    ASSERT_NE(subPixels, nullptr);
    EXPECT_EQ(subPixels->pixel(146, 2 + 2), highlight);
}

TEST_F(OpenMenu, EscapeClosesTheMenu)
{
    make(Point{200, 200});
    display().pressKey(platform::VK_ESCAPE);
    // Escape closes the menu without choosing anything, so only closedCommand is posted.
    EXPECT_EQ(owner.commands, (std::vector<unsigned>{CMenuUI::closedCommand}));
}

TEST_F(OpenMenu, EnteringARowColoursItsLabelAndShowsItsSubMenuBesideIt)
{
    CMenuUI* menu = make(Point{200, 200});
    const platform::WindowHandle top = menuWindows(windows())[0];
    auto* copy = static_cast<CMenuElementUI*>(menu->GetList()->GetItemAt(0));
    const Point copyAt = rowOf(top, copyTop);
    display().mouseMove(copyAt.x, copyAt.y);
    EXPECT_EQ(copy->GetLabel()->GetTextColor(), CMenuElementUI::hotLabelColour);
    // Hovering a row also makes it the list's current selection, index 0 for "Copy".
    EXPECT_EQ(menu->GetList()->GetCurSel(), 0);

    const Point moreAt = rowOf(top, moreTop);
    display().mouseMove(moreAt.x, moreAt.y);
    EXPECT_EQ(copy->GetLabel()->GetTextColor(), CMenuElementUI::labelColour);
    const auto menus = menuWindows(windows());
    ASSERT_EQ(menus.size(), 2u);
    const platform::WindowHandle sub = menus[0] == top ? menus[1] : menus[0];
    // The sub-menu opens against the right edge of its parent, at x = 350, and level with the More
    // row: 200 + 44 = 244. It is 150 wide and 44 high, which is two 20-pixel rows plus 2 pixels of
    // margin at the top and at the bottom.
    EXPECT_EQ(windows().windowRect(sub), (Rect{350, 200 + moreTop, 500, 200 + moreTop + 44}));

    // Back on another row, the sub-menu hides; choosing from it closes both.
    display().mouseMove(copyAt.x, copyAt.y);
    EXPECT_FALSE(windows().isVisible(sub));
    display().mouseMove(moreAt.x, moreAt.y);
    // An offset of 22 from the sub-menu's top lands in its second row, "Right" (22..42). The test
    // needs the sub-menu visible again, which is why the pointer goes back over "More" first.
    const Point rightAt = rowOf(sub, 22);
    display().click(rightAt.x, rightAt.y);
    // Two menus were open, so the chosen identifier is followed by two closedCommand entries, one
    // from the sub-menu and one from the top menu.
    EXPECT_EQ(owner.commands, (std::vector<unsigned>{2021, CMenuUI::closedCommand, CMenuUI::closedCommand}));
    EXPECT_TRUE(CMenuUI::OpenMenus().empty());
}

TEST_F(OpenMenu, PastTheRightEdgeMenusOpenToTheLeftOfThePointAndOfTheirParent)
{
    make(Point{1900, 100});
    const platform::WindowHandle top = menuWindows(windows())[0];
    // At x = 1900 the menu opens with its right edge on the point, so its left edge is 1900 - 150
    // = 1750.
    EXPECT_EQ(windows().windowRect(top).left, 1900 - 150);
    const Point moreAt = rowOf(top, moreTop);
    display().mouseMove(moreAt.x, moreAt.y);
    const auto menus = menuWindows(windows());
    ASSERT_EQ(menus.size(), 2u);
    const platform::WindowHandle sub = menus[0] == top ? menus[1] : menus[0];
    // The sub-menu then flips to the left of its parent as well: 1750 - 150 = 1600.
    EXPECT_EQ(windows().windowRect(sub).left, 1900 - 150 - 150);
}

TEST_F(OpenMenu, PastTheBottomEdgeAMenuMovesUpByItsHeightButStaysBelowTheTop)
{
    make(Point{100, 1070});
    // The 66-pixel menu is moved up by its own height, so its top is 1070 - 66 = 1004.
    EXPECT_EQ(windows().windowRect(menuWindows(windows())[0]).top, 1070 - 66);
    // The first menu is closed before the tall one is built. Otherwise opening the tall menu would
    // close it and post its own closedCommand.
    CMenuUI::CloseAllMenus();
    display().runUntilIdle();

    auto* tall = new CMenuUI;
    ASSERT_TRUE(tall->Init(windows(), Point{100, 1000}, owner.GetHWND()));
    for (unsigned id = 0; id < 60; ++id)
        tall->AddItem("row", 3000 + id);
    tall->Show();
    display().runUntilIdle();
    // The 60 rows are far taller than the room above y = 1000. Moving up by the full height would
    // pass the top of the screen, so the top stops at 4.
    EXPECT_EQ(windows().windowRect(menuWindows(windows())[0]).top, 4);
}

TEST_F(OpenMenu, AMenuWithoutRowsClosesWhenShown)
{
    auto* empty = new CMenuUI;
    ASSERT_TRUE(empty->Init(windows(), Point{200, 200}, owner.GetHWND()));
    empty->Show();
    display().runUntilIdle();
    EXPECT_TRUE(menuWindows(windows()).empty());
    // A menu with no rows closes right after Show and still posts the usual closedCommand.
    EXPECT_EQ(owner.commands, (std::vector<unsigned>{CMenuUI::closedCommand}));
}

TEST_F(OpenMenu, OpeningAMenuClosesTheOneBefore)
{
    make(Point{200, 200});
    // Opening the second menu closes the first one, which posts a single closedCommand. Only the
    // menu at (300, 300) is left.
    make(Point{300, 300});
    const auto menus = menuWindows(windows());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(windows().windowRect(menus[0]).left, 300);
    EXPECT_EQ(owner.commands, (std::vector<unsigned>{CMenuUI::closedCommand}));
}

TEST_F(OpenMenu, TheKeyboardMovesOverTheRowsIntoAndOutOfASubMenuAndChooses)
{
    CMenuUI* menu = make(Point{200, 200});
    const platform::WindowHandle top = menuWindows(windows())[0];
    // GetHighlightedRow returns -1 before any key or pointer has picked a row.
    EXPECT_EQ(menu->GetHighlightedRow(), -1);
    auto label = [](CMenuUI* in, int row) {
        return static_cast<CMenuElementUI*>(in->GetList()->GetItemAt(row))->GetLabel()->GetTextColor();
    };

    // Down from nothing is the first row; the separator is passed over; the
    // rows wrap round both ways.
    display().pressKey(platform::VK_DOWN);
    EXPECT_EQ(menu->GetHighlightedRow(), 0);
    EXPECT_EQ(label(menu, 0), CMenuElementUI::hotLabelColour);
    display().pressKey(platform::VK_DOWN);
    // From row 0, Down skips the separator at index 1 and lands on Paste at index 2.
    EXPECT_EQ(menu->GetHighlightedRow(), 2);
    EXPECT_EQ(label(menu, 0), CMenuElementUI::labelColour);
    display().pressKey(platform::VK_DOWN);
    display().pressKey(platform::VK_DOWN);
    // Two more presses go 2 → 3 ("More") and then wrap from the last row back to 0.
    EXPECT_EQ(menu->GetHighlightedRow(), 0);
    display().pressKey(platform::VK_UP);
    // Up from row 0 wraps to the last row, 3.
    EXPECT_EQ(menu->GetHighlightedRow(), 3);

    // Right opens "More" with its first row highlighted and the keys in it;
    // Left and Escape come back without closing anything.
    CMenuUI* sub = static_cast<CMenuElementUI*>(menu->GetList()->GetItemAt(3))->GetSubMenu();
    // Right opens the highlighted row's sub-menu, activates it and highlights its first row.
    display().pressKey(platform::VK_RIGHT);
    ASSERT_EQ(menuWindows(windows()).size(), 2u);
    EXPECT_EQ(windows().activeWindow(), sub->GetHWND());
    EXPECT_EQ(sub->GetHighlightedRow(), 0);
    display().pressKey(platform::VK_LEFT);
    EXPECT_EQ(menuWindows(windows()), std::vector<platform::WindowHandle>{top});
    EXPECT_EQ(windows().activeWindow(), top);
    // Return on a row that has a sub-menu opens that sub-menu, just as Right does, and chooses no
    // command.
    display().pressKey(platform::VK_RETURN);
    EXPECT_EQ(windows().activeWindow(), sub->GetHWND());
    display().pressKey(platform::VK_ESCAPE);
    EXPECT_EQ(windows().activeWindow(), top);
    EXPECT_TRUE(owner.commands.empty());

    // Return on a command row chooses it, and every menu closes.
    display().pressKey(platform::VK_RIGHT);
    // Right reopens the sub-menu with "Left" highlighted, and Down moves to "Right", so Return
    // chooses 2021.
    display().pressKey(platform::VK_DOWN);
    display().pressKey(platform::VK_RETURN);
    EXPECT_EQ(owner.commands, (std::vector<unsigned>{2021, CMenuUI::closedCommand, CMenuUI::closedCommand}));
    EXPECT_TRUE(CMenuUI::OpenMenus().empty());
}

TEST_F(OpenMenu, TheMouseTakesTheHighlightOverFromTheKeys)
{
    CMenuUI* menu = make(Point{200, 200});
    display().pressKey(platform::VK_DOWN);
    const Point pasteAt = rowOf(menuWindows(windows())[0], pasteTop);
    display().mouseMove(pasteAt.x, pasteAt.y);
    // The row under the pointer replaces the row the keys chose (0), and Copy's label goes back to
    // labelColour.
    EXPECT_EQ(menu->GetHighlightedRow(), 2);
    auto* copy = static_cast<CMenuElementUI*>(menu->GetList()->GetItemAt(0));
    EXPECT_EQ(copy->GetLabel()->GetTextColor(), CMenuElementUI::labelColour);
    display().pressKey(platform::VK_DOWN);
    // Keyboard navigation continues from the row the mouse set: Down from 2 gives 3.
    EXPECT_EQ(menu->GetHighlightedRow(), 3);
}
