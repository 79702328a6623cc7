/*
 * Tests CListUI inside a headless test window: item layout in the list body, selection by mouse,
 * keys, wheel and code, activation, item removal, and columns taken from header items. Most tests
 * use the TwentyItems fixture, which builds the list, opens the window and records each itemselect
 * notification as a pair of its parameters. Input goes through the headless display, so it reaches
 * the list as real events would, and positions are read after runUntilIdle has run layout.
 */
#include <gtest/gtest.h>

#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CListBodyUI.h"
#include "ui/controls/CListHeaderItemUI.h"
#include "ui/controls/CListHeaderUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListTextElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/CScrollBarUI.h"
#include "ui/layout/CVerticalLayoutUI.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;

namespace {

// A 200 x 100 window at (0, 0) filled by a list of twenty 20-pixel items
// "item0" ... "item19" with a vertical scroll bar and no header: five items
// show at a time.
struct TwentyItems : ::testing::Test {
    TwentyItems()
    {
        list = new CListUI;
        list->SetName("list");
        // With the header hidden, the items start at the top of the window.
        list->ApplyAttributeString("header=\"hidden\" vscrollbar=\"true\"");
        for (int i = 0; i < 20; ++i) {
            auto* item = new CListLabelElementUI;
            item->SetName("item" + std::to_string(i));
            item->SetText("Item " + std::to_string(i));
            item->SetFixedHeight(20);
            list->Add(item);
        }
        window = std::make_unique<TestWindow>(screen, Rect{0, 0, 200, 100}, list);
        // Records each selection as (wParam, lParam); the click test shows these are the new and
        // the previous index, with -1 when nothing was selected before.
        window->onNotify = [this](UINotification& notification) {
            if (notification.type == "itemselect")
                selections.emplace_back(static_cast<int>(notification.wParam), static_cast<int>(notification.lParam));
        };
        // Runs layout so that item positions are valid before any test clicks.
        display().runUntilIdle();
    }
    platform::HeadlessDisplay& display() { return *screen.display; }
    CControlUI* item(int index) { return list->GetItemAt(index); }
    // Clicks the middle of an item as it is placed now.
    void clickItem(int index)
    {
        // x is 10 pixels in from the item's left edge, and y is its vertical middle.
        const Rect at = item(index)->GetPos();
        display().click(at.left + 10, (at.top + at.bottom) / 2);
    }

    HeadlessScreen screen;
    CListUI* list = nullptr;
    std::unique_ptr<TestWindow> window;
    std::vector<std::pair<int, int>> selections;
};

} // namespace

TEST_F(TwentyItems, ItemsStackInTheBodyWithTheirIndicesAndOwner)
{
    EXPECT_EQ(list->GetCount(), 20);
    // Item 1 spans y 20 to 40, and its width is the window's 200 pixels less the scroll bar's
    // thickness.
    EXPECT_EQ(item(1)->GetPos(), (Rect{0, 20, 200 - CScrollBarUI::defaultThickness, 40}));
    auto* listItem = static_cast<IListItemUI*>(item(7)->AsInterface("ListItem"));
    EXPECT_EQ(listItem->GetIndex(), 7);
    EXPECT_EQ(listItem->GetOwner(), static_cast<IListOwnerUI*>(list));
    // Twenty 20-pixel items are 400 pixels tall and the view shows 100, so the range is 300.
    EXPECT_EQ(list->GetVerticalScrollBar()->GetScrollRange(), 300);
}

TEST_F(TwentyItems, AClickSendsItemclickThenSelectsTheItem)
{
    clickItem(2);
    EXPECT_EQ(list->GetCurSel(), 2);
    ASSERT_GE(window->log.size(), 2u);
    // The item's itemclick entry must come before the list's itemselect entry.
    const auto click = std::find(window->log.begin(), window->log.end(), "itemclick:item2");
    const auto select = std::find(window->log.begin(), window->log.end(), "itemselect:list");
    EXPECT_LT(click, select);
    clickItem(4);
    // The first selection has no previous item, so lParam is -1; the second reports 2 as the
    // previous one.
    EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{2, -1}, {4, 2}}));
    EXPECT_FALSE(static_cast<IListItemUI*>(item(2)->AsInterface("ListItem"))->IsSelected());
    EXPECT_TRUE(static_cast<IListItemUI*>(item(4)->AsInterface("ListItem"))->IsSelected());
    // Clicking the current item again changes nothing.
    clickItem(4);
    EXPECT_EQ(selections.size(), 2u);
}

TEST_F(TwentyItems, KeysMoveTheSelectionSkippingItemsThatCannotBeSelectedAndScrollItIntoView)
{
    // With item 3 disabled and item 4 hidden, down from 2 lands on 5 and up from 5 returns to 2.
    item(3)->SetEnabled(false);
    item(4)->SetVisible(false);
    display().runUntilIdle();
    clickItem(2);
    display().pressKey(platform::VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 5);
    display().pressKey(platform::VK_UP);
    EXPECT_EQ(list->GetCurSel(), 2);
    display().pressKey(platform::VK_END);
    EXPECT_EQ(list->GetCurSel(), 19);
    // At the end of the range the last item's bottom lines up with the window's bottom edge at
    // 100.
    const Rect last = item(19)->GetPos();
    EXPECT_EQ(last.bottom, 100);  // the body scrolled to show the whole item
    display().pressKey(platform::VK_HOME);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(item(0)->GetPos().top, 0);
}

TEST_F(TwentyItems, SelectingAnItemThatCannotBeSelectedFailsAndKeepsTheSelection)
{
    ASSERT_TRUE(list->SelectItemAt(1));
    item(6)->SetEnabled(false);
    // An index below zero, an index one past the end and a disabled item are all refused.
    for (int index : {-1, 20, 6})
        EXPECT_FALSE(list->SelectItemAt(index)) << index;
    EXPECT_EQ(list->GetCurSel(), 1);
    // Only the first SelectItemAt sent itemselect.
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(TwentyItems, ReturnAndADoubleClickActivateTheItem)
{
    clickItem(1);
    display().pressKey(platform::VK_RETURN);
    EXPECT_EQ(window->count("itemactivate:item1"), 1u);
    // Advancing the clock by 1000 separates the earlier click from the two clicks on item 3, which
    // together must activate it exactly once.
    display().advanceTime(1000);
    clickItem(3);
    clickItem(3);
    EXPECT_EQ(window->count("itemactivate:item3"), 1u);
}

TEST_F(TwentyItems, TheWheelScrollsALineOrWithScrollSelectMovesTheSelection)
{
    display().mouseMove(50, 50);
    display().wheel(-1);
    // Without scrollselect, one wheel notch scrolls by the default font height plus 8 and leaves
    // the selection alone.
    EXPECT_EQ(list->GetScrollPos().cy, window->manager.DefaultFontHeight() + 8);
    EXPECT_EQ(list->GetCurSel(), -1);
    list->ApplyAttribute("scrollselect", "true");
    list->SelectItemAt(5);
    // With scrollselect, a negative wheel step moves the selection forward by one and a positive
    // step moves it back.
    display().wheel(-1);
    EXPECT_EQ(list->GetCurSel(), 6);
    display().wheel(1);
    EXPECT_EQ(list->GetCurSel(), 5);
}

TEST_F(TwentyItems, RemovingItemsKeepsTheCurrentIndexOnTheSameItem)
{
    list->SelectItemAt(5);
    // Removing item 2, before the selection at 5, shifts the selection to 4, and the moved item's
    // stored index is updated to match.
    list->RemoveAt(2);
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_EQ(static_cast<IListItemUI*>(item(4)->AsInterface("ListItem"))->GetIndex(), 4);
    list->Remove(item(4));
    // Removing the selected item clears the selection.
    EXPECT_EQ(list->GetCurSel(), -1);
    list->InsertChildAt(new CListLabelElementUI, 0);
    // Two removals and one insert leave 19 items, so the last one is at 18 and its stored index
    // agrees.
    EXPECT_EQ(static_cast<IListItemUI*>(item(18)->AsInterface("ListItem"))->GetIndex(), 18);
    list->RemoveAll();
    EXPECT_EQ(list->GetCount(), 0);
    display().runUntilIdle();
}

TEST(CListUI, TextItemsDrawEachTextInTheColumnOfItsHeading)
{
    HeadlessScreen screen;
    auto* list = new CListUI;
    // Header items added to the list go to its header instead of the body, as the counts below
    // confirm.
    for (int width : {60, 80}) {
        auto* heading = new CListHeaderItemUI;
        heading->SetFixedWidth(width);
        list->Add(heading);
    }
    auto* row = new CListTextElementUI;
    row->SetColumnText(0, "first");
    row->SetColumnText(1, "second");
    list->Add(row);
    TestWindow window(screen, Rect{0, 0, 200, 100}, list);
    screen.display->runUntilIdle();
    EXPECT_EQ(list->GetHeader()->GetCount(), 2);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_GT(list->GetHeader()->GetPos().height(), 0);
    // The row starts where the header ends.
    EXPECT_EQ(row->GetPos().top, list->GetHeader()->GetPos().bottom);
    ASSERT_EQ(list->GetItemSettings().columnCount, 2);
    // Column 1 starts after the 60-pixel first heading and spans its own 80 pixels, ending at 140.
    EXPECT_EQ(list->GetItemSettings().columns[1].left, 60);
    EXPECT_EQ(list->GetItemSettings().columns[1].right, 140);
    // GetText returns the text of column 0.
    EXPECT_EQ(row->GetText(), "first");
}
