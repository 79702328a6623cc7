/*
 * Runs the UI against a real X server in two parts. In the first, a synthetic click on the button
 * opens a menu with a submenu, synthetic arrow keys and Return choose an item, and the window
 * records the WM_COMMAND codes it receives. In the second, a second X client rewrites the server's
 * keyboard map and presses raw keycodes. The window must then get virtual-key codes that follow
 * the new labels rather than the keys' positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/X11Display.h"
#include "tests/support/XvfbTest.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CButtonUI.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/CMenuUI.h"
#include "ui/window/UIApplication.h"

// After the project's headers: X.h names things (CursorShape, None) that
// they use otherwise.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace pelmo;
using namespace pelmo::platform;
using namespace pelmo::ui;

namespace {

// The test polls the screen pixel at (200, 200) until it has this colour, which shows the window
// is mapped and painted before any input is sent.
constexpr std::uint32_t windowColour = 0xFF3060A0;

// A window with one button that opens a menu below itself; it keeps the
// commands and the key codes it receives.
class MenuOwner : public test::TestWindow {
public:
    // The click at (200, 65) must fall inside the 30-pixel-high button at the top of this window's
    // layout.
    MenuOwner(WindowSystem& windows, CControlUI* root) : TestWindow(windows, Rect{50, 50, 350, 250}, root) {}
    std::vector<unsigned> commands;
    std::vector<unsigned> keys;

protected:
    // Command IDs are recorded and the message is consumed. Key-down codes are recorded but still
    // passed to the base class, so normal handling goes on.
    LResult HandleWindowMessage(unsigned message, WParam wParam, LParam lParam) override
    {
        if (message == WM_COMMAND) {
            commands.push_back(lowWord(wParam));
            return 0;
        }
        if (message == WM_KEYDOWN)
            keys.push_back(static_cast<unsigned>(wParam));
        return TestWindow::HandleWindowMessage(message, wParam, lParam);
    }
};

// Another client that changes the server's keyboard map, as a user who
// switches layouts would, and presses keys by their keycodes.
class Keyboard {
public:
    // XOpenDisplay gives null when the server cannot be reached; connected() reports this, and
    // map() and tap() are only called after it is checked.
    explicit Keyboard(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~Keyboard()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool connected() const { return display_ != nullptr; }
    // One keycode with two keysyms per keycode: level one is the unshifted symbol, level two the
    // shifted one. XSync makes the server apply the change before any key is pressed.
    void map(unsigned keycode, KeySym unshifted, KeySym shifted)
    {
        KeySym symbols[2] = {unshifted, shifted};
        XChangeKeyboardMapping(display_, static_cast<int>(keycode), 2, symbols, 1);
        XSync(display_, False);
    }
    // A press and a release through XTest. XSync pushes both to the server before the test starts
    // waiting for the window to see them.
    void tap(unsigned keycode)
    {
        XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
        XSync(display_, False);
    }

private:
    Display* display_;
};

} // namespace

using X11MenuKeys = test::XvfbTest<>;

TEST_F(X11MenuKeys, ARealClickOpensTheMenuTheKeyboardChoosesAndKeysFollowTheirLabels)
{
    std::unique_ptr<WindowSystem> windows = connect();
    ASSERT_TRUE(windows);
    windows->loop().setPreTranslate(&CUIManager::TranslateMessage);
    auto& x11 = static_cast<X11Display&>(windows->backend());
    UIApplication app;
    {
        auto* root = new CVerticalLayoutUI;
        root->SetBkColor(windowColour);
        auto* button = new CButtonUI;
        button->SetName("open_btn");
        button->SetFixedHeight(30);
        root->Add(button);
        root->Add(new CControlUI);
        MenuOwner owner(*windows, root);
        // Each click notification builds a new menu at the button's bottom-left corner, in screen
        // coordinates, owned by the window: Copy (2010), a separator, and More (2000), whose
        // submenu holds Left (2020) and Right (2021).
        owner.onNotify = [&](UINotification& notification) {
            if (notification.type != "click")
                return;
            auto* menu = new CMenuUI;
            const Rect at = button->GetPos();
            ASSERT_TRUE(menu->Init(*windows, windows->clientToScreen(owner.GetHWND(), Point{at.left, at.bottom}), owner.GetHWND()));
            menu->AddItem("Copy", 2010);
            menu->AddSeparator(0xFF808080);
            CMenuElementUI* more = menu->AddItem("More", 2000, {}, 0xFFFFFFFF, 0, true);
            more->GetSubMenu()->AddItem("Left", 2020);
            more->GetSubMenu()->AddItem("Right", 2021);
            menu->Show();
        };
        ASSERT_TRUE(test::runUntil(*windows, [&] {
            x11.sync();
            return x11.grabScreen().pixel(200, 200) == windowColour;
        }));

        ASSERT_TRUE(input->click(200, 65));
        // Keys go to the active window, so the test waits both for one open menu and for that menu
        // to take activation.
        ASSERT_TRUE(test::runUntil(*windows, [&] { return CMenuUI::OpenMenus().size() == 1; }));
        ASSERT_TRUE(test::runUntil(*windows, [&] {
            return windows->activeWindow() == CMenuUI::OpenMenus()[0]->GetHWND();
        }));
        // By the expected commands, the two Downs end on More, Right opens its submenu, Down moves
        // to Right, and Return chooses 2021.
        for (unsigned key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) {
            input->tap(key);
            // Each key lands in the menu that has the keyboard then.
            test::runUntil(*windows, [] { return false; }, 100);
        }
        EXPECT_TRUE(test::runUntil(*windows, [&] { return owner.commands.size() == 3; }));
        // After the choice, each of the two menus reports closedCommand as it closes.
        EXPECT_EQ(owner.commands, (std::vector<unsigned>{2021, CMenuUI::closedCommand, CMenuUI::closedCommand}));

        // A German keyboard: Z where a US one has Y; a French one: the
        // digit 1 on the shifted level; a Russian one: no Latin letter.
        Keyboard keyboard(xvfb.display());
        ASSERT_TRUE(keyboard.connected());
        // The owner must have the keyboard again, now that the menus have gone, for the second
        // client's keys to reach it.
        windows->setForegroundWindow(owner.GetHWND());
        test::runUntil(*windows, [] { return false; }, 100);
        keyboard.map(29, XK_z, XK_Z);
        keyboard.map(10, XK_ampersand, XK_1);
        keyboard.map(24, XK_Cyrillic_shorti, XK_Cyrillic_SHORTI);
        for (unsigned keycode : {29u, 10u, 24u})
            keyboard.tap(keycode);
        EXPECT_TRUE(test::runUntil(*windows, [&] { return owner.keys.size() >= 3; }));
        // Keycode 29, remapped to z, must give 0x5A; keycode 10, with 1 only on its shifted level,
        // must give 0x31; the Cyrillic key 24 must give 0x51.
        EXPECT_EQ(owner.keys, (std::vector<unsigned>{0x5A, 0x31, 0x51}));
    }
}
