#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/x11/X11Display.h"
#include "tests/support/XvfbTest.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/CMenuUI.h"

// After the project's headers: X.h names things (CursorShape, None) that
// they use otherwise.
#include <X11/Xlib.h>

using namespace pelmo;
using namespace pelmo::platform;
using namespace pelmo::ui;

namespace {

constexpr std::uint32_t windowColour = 0xFF3060A0;
constexpr unsigned leftButton = 1;

// A window at (50, 50), 300 x 200, that keeps the commands it receives.
class CommandOwner : public test::TestWindow {
public:
    explicit CommandOwner(WindowSystem& windows) : TestWindow(windows, Rect{50, 50, 350, 250}, makeRoot()) {}
    std::vector<unsigned> commands;

protected:
    LResult HandleWindowMessage(unsigned message, WParam wParam, LParam lParam) override
    {
        if (message == WM_COMMAND) {
            commands.push_back(lowWord(wParam));
            return 0;
        }
        return TestWindow::HandleWindowMessage(message, wParam, lParam);
    }

private:
    static CControlUI* makeRoot()
    {
        auto* root = new CVerticalLayoutUI;
        root->SetBkColor(windowColour);
        return root;
    }
};

// Another program on the same server: a window of its own, and a check of
// whether it could take the pointer, which it cannot while we hold it.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~OtherProgram()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool connected() const { return display_ != nullptr; }
    void showWindow(int x, int y, int width, int height)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask;
        const Window window = XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(display_, window);
        XSync(display_, False);
    }
    bool canTakeThePointer()
    {
        const int status = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask, GrabModeAsync,
                                        GrabModeAsync, 0, 0, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        XSync(display_, False);
        return status == GrabSuccess;
    }

private:
    Display* display_;
};

// The program's menus on a server without a window manager: a menu of
// "Copy" (2010) and "More" (2000), whose sub-menu holds "Left" (2020) and
// "Right" (2021), opened at (100, 100) over the owner window.
class X11MenuDismissal : public test::XvfbTest<> {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        windows = connect();
        ASSERT_TRUE(windows);
        windows->loop().setPreTranslate(&CUIManager::TranslateMessage);
        owner = std::make_unique<CommandOwner>(*windows);
        auto& x11 = static_cast<X11Display&>(windows->backend());
        ASSERT_TRUE(test::runUntil(*windows, [&] {
            x11.sync();
            return x11.grabScreen().pixel(200, 200) == windowColour;
        }));
    }
    void TearDown() override
    {
        CMenuUI::CloseAllMenus();
        if (windows)
            windows->loop().runUntilIdle();
        owner.reset();
        windows.reset();
        XvfbTest::TearDown();
    }

    CMenuUI* open()
    {
        auto* menu = new CMenuUI;
        EXPECT_TRUE(menu->Init(*windows, Point{100, 100}, owner->GetHWND()));
        menu->AddItem("Copy", 2010);
        more = menu->AddItem("More", 2000, {}, 0xFFFFFFFF, 0, true);
        more->GetSubMenu()->AddItem("Left", 2020);
        more->GetSubMenu()->AddItem("Right", 2021);
        menu->Show();
        EXPECT_TRUE(test::runUntil(*windows, [&] { return windows->activeWindow() == menu->GetHWND(); }));
        return menu;
    }
    // Rests the pointer on "More" until its sub-menu is up and the rest
    // has counted as a hover.
    void restOnMore()
    {
        ASSERT_TRUE(input->motion(140, 100 + 2 + 20 + 10));
        ASSERT_TRUE(test::runUntil(*windows, [&] { return subMenuShown(); }));
        idle(700);
    }
    bool subMenuShown() const
    {
        const WindowHandle sub = more->GetSubMenu()->GetHWND();
        return sub != NoWindow && windows->isVisible(sub);
    }
    void idle(std::uint64_t milliseconds) { test::runUntil(*windows, [] { return false; }, milliseconds); }

    UIApplication app;
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<CommandOwner> owner;
    CMenuElementUI* more = nullptr;
};

} // namespace

// The key is held a moment, as a person holds it: its release reaches the
// parent menu once that has the keyboard back.
TEST_F(X11MenuDismissal, EscapeClosesTheSubMenuOpenedByHoverWhileThePointerRestsOnItsRow)
{
    CMenuUI* menu = open();
    ASSERT_NO_FATAL_FAILURE(restOnMore());
    ASSERT_TRUE(input->key(VK_ESCAPE, true));
    idle(150);
    ASSERT_TRUE(input->key(VK_ESCAPE, false));
    EXPECT_TRUE(test::runUntil(*windows, [&] { return !subMenuShown(); }));
    idle(500);
    EXPECT_FALSE(subMenuShown()) << "the sub-menu came back";
    EXPECT_EQ(windows->activeWindow(), menu->GetHWND());
    EXPECT_EQ(CMenuUI::OpenMenus().size(), 2u);

    // The next Escape closes the top menu: only the closings are posted.
    ASSERT_TRUE(input->tap(VK_ESCAPE));
    EXPECT_TRUE(test::runUntil(*windows, [&] { return CMenuUI::OpenMenus().empty(); }));
    EXPECT_TRUE(test::runUntil(*windows, [&] { return owner->commands.size() == 2; }));
    EXPECT_EQ(owner->commands, (std::vector<unsigned>{CMenuUI::closedCommand, CMenuUI::closedCommand}));
}

// No window manager moves the focus on such a press: only the pointer grab
// the menus hold tells them of it, and it ends with them, so the other
// program can take the pointer again.
TEST_F(X11MenuDismissal, APressOutsideTheProgramClosesEveryMenuAndGivesThePointerBack)
{
    OtherProgram other(xvfb.display());
    ASSERT_TRUE(other.connected());
    other.showWindow(600, 400, 200, 100);
    struct Case {
        const char* where;
        int x, y;
        bool withSubMenu;
    } cases[] = {
        {"on the desktop", 900, 50, false},
        {"on the desktop, a sub-menu open", 900, 50, true},
        {"in another program's window", 700, 450, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        owner->commands.clear();
        open();
        if (c.withSubMenu) {
            ASSERT_NO_FATAL_FAILURE(restOnMore());
        }
        const std::size_t menus = c.withSubMenu ? 2u : 1u;
        ASSERT_EQ(CMenuUI::OpenMenus().size(), menus);
        ASSERT_TRUE(input->click(c.x, c.y, leftButton));
        EXPECT_TRUE(test::runUntil(*windows, [&] { return CMenuUI::OpenMenus().empty(); }));
        EXPECT_TRUE(test::runUntil(*windows, [&] { return owner->commands.size() == menus; }));
        EXPECT_EQ(owner->commands, std::vector<unsigned>(menus, CMenuUI::closedCommand));
        EXPECT_TRUE(other.canTakeThePointer());
    }
}

// A press in the program's own window closes the menus too, and still
// reaches that window.
TEST_F(X11MenuDismissal, APressInTheOwnerWindowClosesTheMenusAndActivatesIt)
{
    open();
    ASSERT_TRUE(input->click(300, 220, leftButton));
    EXPECT_TRUE(test::runUntil(*windows, [&] { return CMenuUI::OpenMenus().empty(); }));
    EXPECT_TRUE(test::runUntil(*windows, [&] { return windows->activeWindow() == owner->GetHWND(); }));
    EXPECT_EQ(owner->commands, (std::vector<unsigned>{CMenuUI::closedCommand}));
}
