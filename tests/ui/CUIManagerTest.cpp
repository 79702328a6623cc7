/*
 * Exercises CUIManager through whole windows on a headless screen: each test builds a control
 * tree, hands it to a TestWindow, then drives the display with mouse, keyboard and clock input.
 * The tests then check the window's notification log, the events each control received and the
 * pixels presented. Most tests share the ButtonColumn fixture, while the tab, paint and listener
 * tests build their own tree or a bare manager. Log entries have the form "type:name", so order
 * checks compare positions in the log. runUntilIdle after a step lets posted messages, queued
 * notifications and deferred deletions run before the assertions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "tests/ui/WindowTestSupport.h"
#include "ui/layout/CHorizontalLayoutUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/layout/CVerticalLayoutUI.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;

namespace {

// A window at (100, 100), 200 x 200, holding a column of three 30-pixel
// buttons ("first_btn", "second_btn", "third_btn") above a filler.
struct ButtonColumn : ::testing::Test {
    ButtonColumn()
    {
        // Controls are created with new and never deleted here. Removing one from the tree
        // destroys it, as the tests below rely on, so a pointer kept in buttons must not be used
        // after its control is removed.
        auto* root = new CVerticalLayoutUI;
        root->SetName("root");
        for (const char* name : {"first_btn", "second_btn", "third_btn"}) {
            buttons.push_back(new TestButton(name));
            // The fixed heights stack the buttons at client y 0 to 30, 30 to 60 and 60 to 90, and
            // the filler takes the rest. Screen y 110, 145 and 170 therefore land on the first,
            // second and third button, and y 250 on the filler.
            buttons.back()->SetFixedHeight(30);
            root->Add(buttons.back());
        }
        filler = new CControlUI;
        filler->SetName("filler");
        root->Add(filler);
        window = std::make_unique<TestWindow>(screen, Rect{100, 100, 300, 300}, root);
        // Running until idle lets the first paint lay out the tree before any test reads
        // positions.
        display().runUntilIdle();
    }
    platform::HeadlessDisplay& display() { return *screen.display; }
    // Returns the index of the first equal log entry, or -1 when there is none. A missing entry
    // would compare as earlier than any logged one, so callers assert presence before comparing
    // order.
    std::ptrdiff_t position(const std::string& entry) const
    {
        auto found = std::find(window->log.begin(), window->log.end(), entry);
        return found == window->log.end() ? -1 : found - window->log.begin();
    }

    HeadlessScreen screen;
    std::vector<TestButton*> buttons;
    CControlUI* filler = nullptr;
    std::unique_ptr<TestWindow> window;
};

} // namespace

TEST_F(ButtonColumn, FirstPaintLaysOutTheTreeAndSendsWindowinitOnce)
{
    EXPECT_EQ(buttons[1]->GetPos(), (Rect{0, 30, 200, 60}));
    EXPECT_EQ(window->count("windowinit:root"), 1u);
    // A full repaint after the first one must not initialise the window again.
    screen.windows->invalidateRect(window->GetHWND(), nullptr, false);
    display().runUntilIdle();
    EXPECT_EQ(window->count("windowinit:root"), 1u);
}

TEST_F(ButtonColumn, ReleaseOutsideTheButtonGivesNoClickAndReleaseInsideGivesClickAfterButtonUp)
{
    // Presses on the first button (client y 10), drags to the filler (client y 150) and releases
    // there. The button still hears ButtonUp because it took the press, but no click is sent.
    display().mouseMove(150, 110);
    display().mouseDown();
    display().mouseMove(150, 250);
    display().mouseUp();
    EXPECT_TRUE(buttons[0]->received(UIEventType::ButtonUp));
    EXPECT_FALSE(window->logged("click:first_btn"));

    bool buttonUpFirst = false;
    // The handler runs when the click notification is dispatched, so it records whether the button
    // had already handled its ButtonUp by then.
    window->onNotify = [&](UINotification& notification) {
        if (notification.type == "click")
            buttonUpFirst = buttons[0]->events.back() == UIEventType::ButtonUp;
    };
    display().click(150, 110);
    EXPECT_EQ(window->count("click:first_btn"), 1u);
    EXPECT_TRUE(buttonUpFirst);
}

TEST_F(ButtonColumn, FocusMovingSendsKillfocusForTheOldControlBeforeSetfocusForTheNew)
{
    buttons[0]->SetFocus();
    // Clearing the log after focusing from code leaves only the entries caused by the click at
    // client y 45, which is on the second button.
    window->log.clear();
    display().click(150, 145);
    ASSERT_GE(position("killfocus:first_btn"), 0);
    EXPECT_LT(position("killfocus:first_btn"), position("setfocus:second_btn"));
    EXPECT_TRUE(buttons[1]->IsFocused());
    EXPECT_FALSE(buttons[0]->IsFocused());
}

TEST_F(ButtonColumn, QueuedNotificationArrivesAfterTheHandlerReturned)
{
    bool arrivedInsideHandler = false;
    window->onNotify = [&](UINotification& notification) {
        if (notification.type != "click")
            return;
        // The last argument queues the notification instead of delivering it at once, so it cannot
        // be logged before this handler returns.
        window->manager.DispatchNotification(notification.sender, "answer", 0, 0, true);
        arrivedInsideHandler = window->logged("answer:first_btn");
    };
    display().click(150, 110);
    EXPECT_FALSE(arrivedInsideHandler);
    EXPECT_GT(position("answer:first_btn"), position("click:first_btn"));
}

TEST_F(ButtonColumn, QueuedNotificationLosesItsSenderWhenTheSenderIsDestroyed)
{
    auto* root = static_cast<CContainerUI*>(window->manager.GetRoot());
    // With delayed destruction off, Remove destroys the third button at once while its
    // notification is still queued. The delivered notification then logs "-" where the sender name
    // would be.
    root->SetDelayedDestroy(false);
    window->manager.DispatchNotification(buttons[2], "answer", 0, 0, true);
    root->Remove(buttons[2]);
    buttons.pop_back();
    display().runUntilIdle();
    EXPECT_TRUE(window->logged("answer:-"));
}

TEST_F(ButtonColumn, TabMovesTheFocusThroughTabStopsAndShiftTabGoesBack)
{
    // A disabled control is not a tab stop, so focus goes from the first button straight to the
    // third and then wraps to the first. Shift+Tab from the first goes back to the third.
    buttons[1]->SetEnabled(false);
    display().pressKey(platform::VK_TAB);
    EXPECT_TRUE(buttons[0]->IsFocused());
    display().pressKey(platform::VK_TAB);
    EXPECT_TRUE(buttons[2]->IsFocused());
    display().pressKey(platform::VK_TAB);
    EXPECT_TRUE(buttons[0]->IsFocused());
    display().keyDown(platform::VK_SHIFT);
    display().pressKey(platform::VK_TAB);
    display().keyUp(platform::VK_SHIFT);
    EXPECT_TRUE(buttons[2]->IsFocused());
    // The Tab key never reaches the focused control.
    EXPECT_FALSE(buttons[2]->received(UIEventType::KeyDown));
    // Space on the focused button activates it.
    display().pressKey(platform::VK_SPACE);
    EXPECT_TRUE(window->logged("click:third_btn"));
}

TEST_F(ButtonColumn, TabShowsARingAroundTheFocusedControlUntilTheNextClick)
{
    constexpr std::uint32_t ring = 0xFF00C000;
    window->manager.SetFocusMarkColor(ring);
    window->manager.GetRoot()->SetBkColor(0xFFFFFFFF);
    // A button's left edge, halfway down, in screen pixels.
    const auto onRing = [&](int button) {
        // x 100 is the client's left edge on screen, and 100 + 30 * button + 15 is the vertical
        // middle of that button; for example, button 1 gives y 145.
        return display().screenshot().pixel(100, 100 + 30 * button + 15) == ring;
    };
    buttons[0]->SetFocus();
    display().runUntilIdle();
    EXPECT_FALSE(onRing(0)) << "a focus the program set is not marked";

    // Tab from the first button, focused from code, moves to the second and turns the focus mark
    // on.
    display().pressKey(platform::VK_TAB);
    ASSERT_TRUE(buttons[1]->IsFocused());
    EXPECT_TRUE(window->manager.FocusMarkShown());
    EXPECT_TRUE(onRing(1));
    EXPECT_FALSE(onRing(0)) << "the ring leaves the control the focus left";

    // A click on the filler hides the mark again.
    display().click(150, 250);
    EXPECT_FALSE(window->manager.FocusMarkShown());
    EXPECT_FALSE(onRing(1));
}

TEST_F(ButtonColumn, HeldNavigationLeavesTabToTheFocusedControl)
{
    bool held = true;
    // The predicate is consulted again on later keys, so clearing held makes the next Tab
    // navigate. While it returns true, Tab reaches the focused control as an ordinary KeyDown and
    // focus does not move.
    window->manager.HoldKeyboardNavigation([&] { return held; });
    buttons[0]->SetFocus();
    display().pressKey(platform::VK_TAB);
    EXPECT_TRUE(buttons[0]->IsFocused());
    EXPECT_TRUE(buttons[0]->received(UIEventType::KeyDown));
    EXPECT_FALSE(window->manager.FocusMarkShown());

    held = false;
    display().pressKey(platform::VK_TAB);
    EXPECT_TRUE(buttons[1]->IsFocused());
}

TEST_F(ButtonColumn, AltShortcutFocusesAndActivatesItsControl)
{
    // The shortcut is set in lower case but matches the 'S' key pressed with Alt (VK_MENU) held.
    // It focuses the second button and also clicks it.
    buttons[1]->SetShortcut('s');
    display().keyDown(platform::VK_MENU);
    display().pressKey('S');
    display().keyUp(platform::VK_MENU);
    EXPECT_TRUE(buttons[1]->IsFocused());
    EXPECT_TRUE(window->logged("click:second_btn"));
}

TEST_F(ButtonColumn, HoverEnterLeaveAndHoverEventsFollowThePointer)
{
    // Client y 10 is on the first button and client y 40 is on the second.
    display().mouseMove(150, 110);
    EXPECT_TRUE(buttons[0]->received(UIEventType::MouseEnter));
    EXPECT_EQ(window->manager.GetHover(), buttons[0]);
    display().mouseMove(150, 140);
    EXPECT_TRUE(buttons[0]->received(UIEventType::MouseLeave));
    EXPECT_TRUE(buttons[1]->received(UIEventType::MouseEnter));
    // One second without moving the pointer brings MouseHover to the control under it.
    display().advanceTime(1000);
    EXPECT_TRUE(buttons[1]->received(UIEventType::MouseHover));
    // Leaving the window: the hovered control hears of it too.
    display().mouseMove(500, 500);
    EXPECT_TRUE(buttons[1]->received(UIEventType::MouseLeave));
    EXPECT_EQ(window->manager.GetHover(), nullptr);
}

TEST_F(ButtonColumn, TooltipShowsAfterTheHoverDelayAndHidesWhenThePointerMoves)
{
    buttons[2]->SetToolTip("Apply all settings");
    // Client y 70 is on the third button. The tip appears only once the full 1000 ms have passed,
    // not at 999.
    display().mouseMove(150, 170);
    display().advanceTime(999);
    EXPECT_EQ(window->manager.GetTooltipWindow(), platform::NoWindow);
    display().advanceTime(1);
    const platform::WindowHandle tip = window->manager.GetTooltipWindow();
    ASSERT_NE(tip, platform::NoWindow);
    EXPECT_TRUE(screen.windows->isVisible(tip));
    EXPECT_EQ(screen.windows->className(tip), "tooltips_class32");
    // Below the pointer, and over every other window.
    EXPECT_GE(screen.windows->windowRect(tip).top, 170);
    EXPECT_EQ(screen.windows->topLevelWindows().front(), tip);
    // Moving onto the first button hides the tip. The same handle is shown again below, so the tip
    // window stays alive between hovers.
    display().mouseMove(150, 110);
    EXPECT_FALSE(screen.windows->isVisible(tip));
    // The next hover shows the tip sooner: the tooltip's own delay.
    display().mouseMove(150, 175);
    display().advanceTime(500);
    EXPECT_TRUE(screen.windows->isVisible(tip));
}

TEST_F(ButtonColumn, TimersFireAsNotificationsAndNeverForADestroyedControl)
{
    CUIManager& manager = window->manager;
    // Timers are keyed by control and id. A second SetTimer for a running pair fails, but the same
    // id on another control is accepted. With a 100 ms interval, 250 ms gives the first button
    // fires at 100 and 200, hence 2.
    ASSERT_TRUE(manager.SetTimer(buttons[0], 7, 100));
    EXPECT_FALSE(manager.SetTimer(buttons[0], 7, 100));  // already running
    ASSERT_TRUE(manager.SetTimer(buttons[1], 7, 100));
    display().advanceTime(250);
    EXPECT_EQ(window->count("timer:first_btn"), 2u);

    auto* root = static_cast<CContainerUI*>(manager.GetRoot());
    root->Remove(buttons[0]);  // queued for deletion, destroyed at the next message
    display().advanceTime(500);
    EXPECT_EQ(window->count("timer:first_btn"), 2u);
    // The second button kept firing: 2 in the first 250 ms plus 5 in the next 500 ms make 7. The
    // removed first button got none.
    EXPECT_EQ(window->count("timer:second_btn"), 7u);

    // A killed timer set again runs again.
    manager.KillTimer(buttons[1], 7);
    display().advanceTime(300);
    // No fires come during the 300 ms after KillTimer. Setting the timer again lets the next 100
    // ms fire exactly once, giving 8.
    EXPECT_EQ(window->count("timer:second_btn"), 7u);
    ASSERT_TRUE(manager.SetTimer(buttons[1], 7, 100));
    display().advanceTime(100);
    EXPECT_EQ(window->count("timer:second_btn"), 8u);
}

TEST_F(ButtonColumn, NameTableKeepsTheFirstNameAndForgetsOnlyItsOwnControl)
{
    CUIManager& manager = window->manager;
    auto* root = static_cast<CContainerUI*>(manager.GetRoot());
    // A second control under an existing name does not replace the first entry.
    auto* twin = new TestButton("first_btn");
    root->Add(twin);
    EXPECT_EQ(manager.LookupControl("first_btn"), buttons[0]);

    // Renaming does not change the table.
    buttons[0]->SetName("renamed_btn");
    EXPECT_EQ(manager.LookupControl("renamed_btn"), nullptr);
    EXPECT_EQ(manager.LookupControl("first_btn"), buttons[0]);

    // Destroying the twin leaves the entry alone; it never named the twin.
    root->Remove(twin);
    display().runUntilIdle();
    EXPECT_EQ(manager.LookupControl("first_btn"), buttons[0]);

    // The named control keeps its entry while queued, and loses it when destroyed.
    root->Remove(buttons[0]);
    EXPECT_EQ(manager.LookupControl("first_btn"), buttons[0]);
    display().runUntilIdle();
    EXPECT_EQ(manager.LookupControl("first_btn"), nullptr);
}

TEST_F(ButtonColumn, DisabledAndMouseTransparentControlsPassMouseInputOn)
{
    CUIManager& manager = window->manager;
    // LookupControl takes client coordinates, and (50, 150) is below the three buttons, on the
    // filler. A control with mouse input off, or a disabled one, is passed over, and the point
    // then resolves to the root.
    EXPECT_EQ(manager.LookupControl(platform::Point{50, 150}), filler);
    filler->SetMouseEnabled(false);
    EXPECT_EQ(manager.LookupControl(platform::Point{50, 150}), manager.GetRoot());
    buttons[0]->SetEnabled(false);
    EXPECT_EQ(manager.LookupControl(platform::Point{50, 10}), manager.GetRoot());
    // The click at client (50, 10) therefore gives the disabled button neither ButtonDown nor a
    // click.
    display().click(150, 110);
    EXPECT_FALSE(buttons[0]->received(UIEventType::ButtonDown));
    EXPECT_FALSE(window->logged("click:first_btn"));
}

TEST(CUIManagerTabs, SelectingTheCurrentTabAgainSendsNothing)
{
    HeadlessScreen screen;
    auto* tabs = new CTabLayoutUI;
    tabs->SetName("pages");
    // Builds three pages, each holding one button named after its page with "_btn" appended.
    for (const char* name : {"page0", "page1", "page2"}) {
        auto* page = new CContainerUI;
        page->SetName(name);
        page->Add(new TestButton(std::string(name) + "_btn"));
        tabs->Add(page);
    }
    TestWindow window(screen, Rect{0, 0, 200, 100}, tabs);
    std::vector<std::pair<platform::WParam, platform::LParam>> selections;
    window.onNotify = [&](UINotification& notification) {
        if (notification.type == "tabselect")
            selections.emplace_back(notification.wParam, notification.lParam);
    };
    screen.display->runUntilIdle();
    // Both calls report success, but only the first changes the selection. Exactly one tabselect
    // arrives, with 2 in wParam and 0 in lParam.
    EXPECT_TRUE(tabs->SelectItem(2));
    EXPECT_TRUE(tabs->SelectItem(2));
    screen.display->runUntilIdle();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], (std::pair<platform::WParam, platform::LParam>{2, 0}));
    // The shown page's button took the focus after the layout.
    EXPECT_TRUE(window.manager.LookupControl("page2_btn")->IsFocused());
}

TEST(CUIManagerPaint, HoverRepaintPresentsOnlyTheChangedControls)
{
    HeadlessScreen screen;
    // 300 controls: 30 rows of 10 buttons, 20 x 10 pixels each.
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(0xFF202020);
    std::vector<TestButton*> cells;
    for (int row = 0; row < 30; ++row) {
        auto* line = new CHorizontalLayoutUI;
        line->SetFixedHeight(10);
        for (int column = 0; column < 10; ++column) {
            cells.push_back(new TestButton);
            cells.back()->SetBkColor(0xFF808080);
            cells.back()->SetFixedWidth(20);
            line->Add(cells.back());
        }
        root->Add(line);
    }
    // The client is 200 x 300, which ten 20-pixel columns by thirty 10-pixel rows fill exactly.
    TestWindow window(screen, Rect{0, 0, 200, 300}, root);
    screen.display->runUntilIdle();
    // Forgets the presents of the first paint, so only those caused by the hover changes are
    // compared.
    screen.display->clearPresented();

    screen.display->mouseMove(5, 5);    // the first button of the first row
    screen.display->mouseMove(45, 15);  // the third button of the second row
    const auto& presented = screen.display->presented();
    std::vector<Rect> areas;
    for (const auto& each : presented)
        areas.push_back(each.area);
    // Entering the first cell presents its 20 x 10 rectangle. Moving to (45, 15), which is column
    // 2 of row 1, presents the cell left and then the cell entered, {40, 10, 60, 20}. No other of
    // the 300 controls is presented.
    EXPECT_EQ(areas, (std::vector<Rect>{Rect{0, 0, 20, 10}, Rect{0, 0, 20, 10}, Rect{40, 10, 60, 20}}));
}

namespace {

// A listener that counts what it hears and may run an action first.
struct CountingListener final : INotifyUI {
    void OnNotification(UINotification&) override
    {
        // Counting comes before the action, so a listener that destroys the manager is still
        // counted.
        ++heard;
        if (action)
            action();
    }
    int heard = 0;
    std::function<void()> action;
};

} // namespace

TEST(CUIManagerListeners, ListenersMayComeAndGoDuringADeliveryAndOneMayDestroyTheManager)
{
    auto manager = std::make_unique<CUIManager>();
    CountingListener added;
    CountingListener destroyer;
    CountingListener last;
    CountingListener first;
    // Adds a listener during the first delivery; the test expects that listener to be called
    // within the same delivery.
    first.action = [&] { manager->AddNotificationListener(&added); };
    destroyer.action = [&] { manager.reset(); };
    manager->AddNotificationListener(&first);
    manager->DispatchNotification(nullptr, "click");
    // The listener added during the delivery hears it as well.
    EXPECT_EQ(added.heard, 1);

    manager->RemoveNotificationListener(&added);
    // In the second round the listeners run as first, destroyer, last, and first no longer adds
    // anything.
    manager->AddNotificationListener(&destroyer);
    manager->AddNotificationListener(&last);
    first.action = nullptr;
    // The destroyer resets the unique_ptr in the middle of the delivery, and the test expects the
    // delivery to stop there, so last is never called.
    manager->DispatchNotification(nullptr, "click");
    EXPECT_EQ(manager, nullptr);
    EXPECT_EQ(first.heard, 2);
    EXPECT_EQ(destroyer.heard, 1);
    // The delivery ended with the manager.
    EXPECT_EQ(last.heard, 0);
}
