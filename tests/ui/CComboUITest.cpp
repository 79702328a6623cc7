/*
 * Exercises the combo box's drop-down: where it opens and how tall it is, which keys, clicks and
 * wheel moves change the current item, and what happens when it closes or the combo is removed.
 * The ComboBox fixture builds the control tree by hand in open(), which every test calls first
 * with its own item count and window position. It records each itemselect notification as a
 * (wParam, lParam) pair. The drop-down is a separate top-level window, found by its class name.
 * While it is open, the items are bound to its manager and laid out there; when it closes they
 * return to the combo's manager.
 */
#include <gtest/gtest.h>

#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CComboWnd.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/layout/CVerticalLayoutUI.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;

namespace {

// Scans the top-level windows for the drop-down's class and returns NoWindow if none is open,
// which the tests use to check that it closed.
platform::WindowHandle findDropDown(platform::WindowSystem& windows)
{
    for (platform::WindowHandle window : windows.topLevelWindows())
        if (windows.className(window) == "ComboWnd")
            return window;
    return platform::NoWindow;
}

// A 300 x 200 window at (100, `top`) with a 24-pixel combo box "combo" at
// its top holding `count` items "opt0" ... with the second one current.
struct ComboBox : ::testing::Test {
    void open(int count = 5, int top = 100)
    {
        auto* root = new CVerticalLayoutUI;
        combo = new CComboUI;
        combo->SetName("combo");
        combo->SetFixedHeight(24);
        for (int i = 0; i < count; ++i) {
            auto* item = new CListLabelElementUI;
            item->SetName("opt" + std::to_string(i));
            item->SetText("Option " + std::to_string(i));
            combo->Add(item);
        }
        // Item 1 is made current before the window exists, so the box first shows "Option 1" and
        // Escape has a non-zero index to restore.
        combo->SelectItemAt(1);
        root->Add(combo);
        // The plain control takes the remaining height, so the combo keeps its fixed 24 pixels.
        root->Add(new CControlUI);
        window = std::make_unique<TestWindow>(screen, Rect{100, top, 400, top + 200}, root);
        // The handler is installed only after the window is built, so the list holds only the
        // selections the tests cause.
        window->onNotify = [this](UINotification& notification) {
            if (notification.type == "itemselect")
                selections.emplace_back(static_cast<int>(notification.wParam), static_cast<int>(notification.lParam));
        };
        display().runUntilIdle();
        // The window's top-left corner in screen coordinates, used to aim clicks at the combo.
        origin = platform::Point{100, top};
    }
    platform::HeadlessDisplay& display() { return *screen.display; }
    platform::WindowSystem& windows() { return *screen.windows; }
    // Aims at the vertical middle of the 24-pixel box, 50 pixels in from the left.
    void clickCombo() { display().click(origin.x + 50, origin.y + 12); }
    int itemHeight() const { return window->manager.DefaultFontHeight() + 8; }

    HeadlessScreen screen;
    CComboUI* combo = nullptr;
    std::unique_ptr<TestWindow> window;
    platform::Point origin;
    std::vector<std::pair<int, int>> selections;
};

} // namespace

TEST_F(ComboBox, APressOpensTheDropDownBelowTheBoxAsHighAsItsItems)
{
    open();
    EXPECT_EQ(combo->GetText(), "Option 1");
    clickCombo();
    const platform::WindowHandle dropDown = findDropDown(windows());
    ASSERT_NE(dropDown, platform::NoWindow);
    EXPECT_EQ(window->count("dropdown:combo"), 1u);
    // Worked example with 5 items: the drop-down starts at the box's bottom, 100 + 24 = 124, and
    // is 5 item heights plus 2 border pixels above and below tall; it matches the window's width,
    // 100 to 400.
    EXPECT_EQ(windows().windowRect(dropDown), (Rect{100, 124, 400, 124 + 5 * itemHeight() + 4}));
    EXPECT_EQ(windows().focus(), dropDown);
    // The items are shown, and bound, there.
    CControlUI* item = combo->GetItemAt(2);
    EXPECT_EQ(item->GetManager(), &combo->GetDropDown()->Manager());
    // Positions are now in the drop-down's coordinates: item 2 starts below the 2-pixel top border
    // plus two item heights.
    EXPECT_EQ(item->GetPos().top, 2 + 2 * itemHeight());
}

TEST_F(ComboBox, EscapeInTheDropDownRestoresTheItemThatWasCurrentWhenItOpened)
{
    open();
    clickCombo();
    // Two Down presses move the current item from 1 to 2, then to 3.
    display().pressKey(platform::VK_DOWN);
    display().pressKey(platform::VK_DOWN);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_NE(findDropDown(windows()), platform::NoWindow);  // moving the selection keeps it open
    display().pressKey(platform::VK_ESCAPE);
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Each pair is (new index, old index): 1 to 2, 2 to 3, then Escape goes back from 3 to 1.
    EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {1, 3}}));
    EXPECT_EQ(findDropDown(windows()), platform::NoWindow);
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    // The items are back with the combo, out of the way, and it has the focus.
    EXPECT_EQ(combo->GetItemAt(2)->GetManager(), &window->manager);
    EXPECT_EQ(combo->GetItemAt(2)->GetPos(), Rect{});
    EXPECT_TRUE(combo->IsFocused());
    EXPECT_EQ(windows().focus(), window->GetHWND());
}

TEST_F(ComboBox, ReturnKeepsTheNewItemAndAClickOnAnItemTakesItAndCloses)
{
    open();
    clickCombo();
    display().pressKey(platform::VK_DOWN);
    display().pressKey(platform::VK_RETURN);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(findDropDown(windows()), platform::NoWindow);
    display().advanceTime(1000);  // no double click
    clickCombo();
    const Rect drop = windows().windowRect(findDropDown(windows()));
    // Aims 3 pixels into item 4, which lies below the 2-pixel top border and four item heights.
    display().click(drop.left + 20, drop.top + 2 + 4 * itemHeight() + 3);
    EXPECT_EQ(combo->GetCurSel(), 4);
    EXPECT_EQ(combo->GetText(), "Option 4");
    EXPECT_EQ(findDropDown(windows()), platform::NoWindow);
}

TEST_F(ComboBox, AClickOutsideTheDropDownClosesItAndKeepsTheSelection)
{
    open();
    clickCombo();
    // A click elsewhere in the window closes the drop-down without choosing anything, so no
    // itemselect is sent.
    display().click(origin.x + 150, origin.y + 150);
    EXPECT_EQ(findDropDown(windows()), platform::NoWindow);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(selections.empty());
}

TEST_F(ComboBox, NearTheBottomOfTheWorkAreaTheDropDownOpensAboveTheBox)
{
    // The window top is 60 pixels above the bottom of a 1080-pixel work area, which leaves too
    // little room below the box, so the drop-down's bottom meets the box's top at 1080 - 60.
    open(5, 1080 - 60);
    clickCombo();
    const Rect drop = windows().windowRect(findDropDown(windows()));
    EXPECT_EQ(drop.bottom, 1080 - 60);
    EXPECT_EQ(drop.height(), 5 * itemHeight() + 4);
}

TEST_F(ComboBox, ADropDownOfManyItemsStopsAtTheDropBoxHeightAndScrolls)
{
    open(30);
    clickCombo();
    const platform::WindowHandle dropDown = findDropDown(windows());
    // Thirty items would be taller than the drop box height, so the window stops at 150 pixels and
    // the list scrolls.
    EXPECT_EQ(windows().windowRect(dropDown).height(), 150);
    display().pressKey(platform::VK_END);
    EXPECT_EQ(combo->GetCurSel(), 29);
    // Lets the scroll that brings the last item into view be laid out before its position is read.
    display().runUntilIdle();
    // The last item is scrolled into the drop-down's view.
    EXPECT_LE(combo->GetItemAt(29)->GetPos().bottom, 150 - 2);
}

TEST_F(ComboBox, KeysAndTheWheelMoveTheSelectionPastItemsThatCannotBeSelected)
{
    open();
    // Disabling item 2 makes Down from item 1 skip straight to item 3; Home and End also land only
    // on selectable items.
    combo->GetItemAt(2)->SetEnabled(false);
    window->manager.SetFocus(combo);
    display().pressKey(platform::VK_DOWN);
    EXPECT_EQ(combo->GetCurSel(), 3);
    display().pressKey(platform::VK_HOME);
    EXPECT_EQ(combo->GetCurSel(), 0);
    display().pressKey(platform::VK_END);
    EXPECT_EQ(combo->GetCurSel(), 4);
    display().mouseMove(origin.x + 50, origin.y + 12);
    // One wheel step moves from item 4 to item 3 without opening the drop-down.
    display().wheel(1);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(findDropDown(windows()), platform::NoWindow);
}

TEST_F(ComboBox, SelectItemAtClampsPastTheEndAndRefusesWhatCannotBeSelected)
{
    open();
    // An index past the end selects the last item and still reports success.
    EXPECT_TRUE(combo->SelectItemAt(99));
    EXPECT_EQ(combo->GetCurSel(), 4);
    combo->GetItemAt(0)->SetVisible(false);
    // A hidden item and a negative index are both refused, and the current item stays at 4.
    EXPECT_FALSE(combo->SelectItemAt(0));
    EXPECT_FALSE(combo->SelectItemAt(-1));
    EXPECT_EQ(combo->GetCurSel(), 4);
}

TEST_F(ComboBox, RemovingTheComboWhileItsDropDownIsOpenClosesTheDropDownSafely)
{
    open();
    clickCombo();
    // The removal happens while an item of the drop-down is hot.
    display().mouseMove(200, 124 + 10);  // an item of the drop-down is hovered
    ASSERT_NE(findDropDown(windows()), platform::NoWindow);
    static_cast<CContainerUI*>(window->manager.GetRoot())->Remove(combo);
    display().runUntilIdle();
    EXPECT_EQ(findDropDown(windows()), platform::NoWindow);
    // A move after the close must not reach the removed items; the test passes if this call
    // returns normally.
    display().mouseMove(210, 124 + 12);
}
