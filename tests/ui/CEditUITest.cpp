/*
 * Tests the edit control's native editing window: when it opens and closes, where it sits, which
 * notifications it sends, and how it handles a length limit, the clipboard, read-only and disabled
 * states, and removal. The EditField fixture puts an edit holding "abc" above a button in a 300 x
 * 100 window. Clicking the edit opens a separate EditWnd window; typing goes to that window, and
 * its text is copied back to the control. Closing it, either with Return or by moving the focus
 * elsewhere, sends edit_return once.
 */
#include <gtest/gtest.h>

#include "platform/window/EditWindow.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CEditWnd.h"
#include "ui/layout/CVerticalLayoutUI.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;

namespace {

// A 300 x 100 window at (100, 100): an edit "name_edit" 24 pixels high
// holding "abc", then a button "ok_btn" of 30 pixels.
struct EditField : ::testing::Test {
    EditField()
    {
        auto* root = new CVerticalLayoutUI;
        edit = new CEditUI;
        edit->SetName("name_edit");
        edit->SetFixedHeight(24);
        edit->SetText("abc");
        root->Add(edit);
        button = new TestButton("ok_btn");
        button->SetFixedHeight(30);
        root->Add(button);
        root->Add(new CControlUI);
        window = std::make_unique<TestWindow>(screen, Rect{100, 100, 400, 200}, root);
        display().runUntilIdle();
    }
    platform::HeadlessDisplay& display() { return *screen.display; }
    platform::WindowSystem& windows() { return *screen.windows; }
    // The edit covers the top 24 client rows, so 100 + 12 is its middle; the button starts at row
    // 24, so 24 + 15 is the middle of its 30 rows.
    void clickEdit() { display().click(100 + 150, 100 + 12); }
    void clickButton() { display().click(100 + 150, 100 + 24 + 15); }
    // Returns NoWindow when no native window is open; the tests use this to see whether one
    // exists.
    platform::WindowHandle native() const
    {
        return edit->GetEditWindow() ? edit->GetEditWindow()->GetHWND() : platform::NoWindow;
    }
    // Sends Ctrl plus a letter as down/up pairs and passes the control character with the key: 'C'
    // - 'A' + 1 = 3 and 'V' gives 22.
    void withControl(unsigned key)
    {
        display().keyDown(platform::VK_CONTROL);
        display().keyDown(key, key - 'A' + 1);
        display().keyUp(key);
        display().keyUp(platform::VK_CONTROL);
    }

    // Declared first, so the window, destroyed before it, never outlives the display.
    HeadlessScreen screen;
    CEditUI* edit = nullptr;
    TestButton* button = nullptr;
    std::unique_ptr<TestWindow> window;
};

} // namespace

TEST_F(EditField, AClickOpensTheNativeWindowOverTheTextWithAllOfItSelected)
{
    clickEdit();
    ASSERT_NE(native(), platform::NoWindow);
    EXPECT_EQ(windows().className(native()), "EditWnd");
    EXPECT_EQ(windows().focus(), native());
    // Inside the text padding, at the font's height, centred.
    const int fontHeight = window->manager.DefaultFontHeight();
    const Rect placed = windows().windowRect(native());
    // The window spans the edit's width less 4 pixels of padding on each side, and in height it is
    // centred in the 18 rows left by 3 above and 3 below. With a 12-pixel font, for example, top =
    // 100 + 3 + 3 = 106.
    EXPECT_EQ(placed.left, 100 + 4);
    EXPECT_EQ(placed.right, 100 + 300 - 4);
    EXPECT_EQ(placed.height(), fontHeight);
    EXPECT_EQ(placed.top, 100 + 3 + (18 - fontHeight) / 2);
    EXPECT_EQ(platform::EditWindow::text(windows(), native()), "abc");
    // All of "abc" is selected when the window opens, so the typed character replaces it.
    display().typeText("x");
    EXPECT_EQ(edit->GetText(), "x");
}

TEST_F(EditField, EachChangeSendsTextchangedAndClosingSendsEditReturn)
{
    clickEdit();
    display().pressKey(platform::VK_END);
    display().typeText("de");
    display().pressKey(platform::VK_BACK);
    // Typing d, typing e, then Backspace makes three changes, each notified, leaving "abcd".
    EXPECT_EQ(window->count("textchanged:name_edit"), 3u);
    EXPECT_EQ(edit->GetText(), "abcd");
    EXPECT_EQ(window->count("edit_return:name_edit"), 0u);
    // Clicking the button takes the focus, which closes the native window and sends edit_return,
    // and the button still receives its click.
    clickButton();
    EXPECT_EQ(native(), platform::NoWindow);
    EXPECT_EQ(window->count("edit_return:name_edit"), 1u);
    EXPECT_TRUE(window->logged("click:ok_btn"));
    EXPECT_EQ(edit->GetText(), "abcd");
}

TEST_F(EditField, ReturnEndsTheEditing)
{
    clickEdit();
    display().typeText("z");
    display().pressKey(platform::VK_RETURN);
    EXPECT_EQ(native(), platform::NoWindow);
    EXPECT_EQ(window->count("edit_return:name_edit"), 1u);
    EXPECT_EQ(edit->GetText(), "z");
}

TEST_F(EditField, AMaxcharOfThreeTakesThreeCharactersAndIgnoresTheFourth)
{
    // The text is emptied first so the limit counts from nothing; the fourth key changes nothing
    // and sends no textchanged.
    edit->SetText("");
    edit->ApplyAttribute("maxchar", "3");
    clickEdit();
    display().typeText("wxyz");
    EXPECT_EQ(edit->GetText(), "wxy");
    EXPECT_EQ(window->count("textchanged:name_edit"), 3u);
}

TEST_F(EditField, TextCopiedFromTheEditPastesBackThroughTheClipboard)
{
    clickEdit();
    // Because all the text is selected on opening, Ctrl+C copies all of it.
    withControl('C');
    EXPECT_EQ(display().clipboardText(), "abc");
    display().pressKey(platform::VK_END);
    // End clears the selection, so the paste appends instead of replacing.
    withControl('V');
    EXPECT_EQ(edit->GetText(), "abcabc");
}

TEST_F(EditField, TheTabKeyOpensTheNativeWindowToo)
{
    // Shift+Tab from the button moves the focus back to the edit, and gaining the focus this way
    // opens the native window.
    window->manager.SetFocus(button);
    display().keyDown(platform::VK_SHIFT);
    display().pressKey(platform::VK_TAB);
    display().keyUp(platform::VK_SHIFT);
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_NE(native(), platform::NoWindow);
}

TEST_F(EditField, AReadOnlyOrDisabledEditNeverOpensTheNativeWindow)
{
    edit->SetReadOnly(true);
    clickEdit();
    EXPECT_EQ(native(), platform::NoWindow);
    edit->SetReadOnly(false);
    edit->SetEnabled(false);
    clickEdit();
    EXPECT_EQ(native(), platform::NoWindow);
}

TEST_F(EditField, ANativeBackgroundColourPaintsTheNativeWindowInTheEditsTextColour)
{
    edit->ApplyAttributeString("nativebkcolor=\"#FF203040\" textcolor=\"#FFFFFFFF\"");
    clickEdit();
    display().runUntilIdle();
    const platform::Surface* surface = windows().surface(native());
    ASSERT_NE(surface, nullptr);
    // Sampled near the top-right corner, away from the text at the left, so the pixel shows the
    // background.
    EXPECT_EQ(surface->pixel(surface->width() - 2, 1), 0xFF203040u);
}

TEST_F(EditField, RemovingTheEditWhileItsWindowIsOpenClosesTheWindow)
{
    clickEdit();
    const platform::WindowHandle open = native();
    static_cast<CContainerUI*>(window->manager.GetRoot())->Remove(edit);
    display().runUntilIdle();
    EXPECT_FALSE(windows().isWindow(open));
    EXPECT_EQ(window->count("edit_return:name_edit"), 0u);
}
