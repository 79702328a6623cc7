/*
 * Binds each native window to its CWindowWnd object and routes the window's messages to that
 * object. Create registers either the program's own class, run by WindowProcedure, or a copy of a
 * system class, run by SuperclassProcedure, and then creates the window with this object as its
 * creation parameter. On WM_NCCREATE the procedure stores the object in the window's user data
 * (own class) or in the "WndX" property (superclass) and reads it back there on every later
 * message. Dispatch hands messages to HandleWindowMessage, and on WM_NCDESTROY it unbinds the
 * window and calls FinalMessage.
 */
#include "ui/window/CWindowWnd.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::ui {

using namespace pelmo::platform;

namespace {
// The property that binds a superclassed window to its object: the user
// data of a system class's window belongs to that class.
constexpr const char* objectProperty = "WndX";
} // namespace

CWindowWnd::~CWindowWnd()
{
    // A window outliving its object would deliver messages to freed memory,
    // so it goes with the object. While this destructor runs the object is
    // a plain CWindowWnd: the window's last messages reach the class's
    // default procedure (which for a superclass frees its own state).
    if (window_ != NoWindow && windows_ && windows_->isWindow(window_))
        windows_->destroyWindow(window_);
}

WindowSystem& CWindowWnd::Windows() const
{
    assert(windows_ && "Create binds the window to its window system");
    return *windows_;
}

bool CWindowWnd::RegisterWindowClass()
{
    WindowClass windowClass;
    windowClass.name = WindowClassName();
    windowClass.style = ClassStyle();
    windowClass.procedure = &CWindowWnd::WindowProcedure;
    windowClass.cursor = CursorShape::Arrow;
    return Windows().registerClass(windowClass) != WindowSystem::RegisterResult::Invalid;
}

bool CWindowWnd::RegisterSuperclass()
{
    // The copy keeps every field of the base class except the name and procedure. The base
    // procedure is kept as previousProcedure_, which HandleWindowMessage falls back to.
    std::optional<WindowClass> base = Windows().findClass(SuperclassName());
    if (!base)
        return false;
    previousProcedure_ = base->procedure;
    WindowClass windowClass = *base;
    windowClass.name = WindowClassName();
    windowClass.procedure = &CWindowWnd::SuperclassProcedure;
    return Windows().registerClass(windowClass) != WindowSystem::RegisterResult::Invalid;
}

WindowHandle CWindowWnd::Create(WindowSystem& windows, WindowHandle parent, std::string_view title, unsigned style, unsigned exStyle, int x,
                                int y, int width, int height, std::uintptr_t menu)
{
    // This is set before registering because both registration helpers reach the window system
    // through Windows().
    windows_ = &windows;
    const bool superclassed = !SuperclassName().empty();
    if (superclassed ? !RegisterSuperclass() : !RegisterWindowClass())
        return NoWindow;
    CreateStruct params;
    // This pointer travels to the procedure's WM_NCCREATE, the point where the object is first
    // bound to the window.
    params.createParam = this;
    params.parent = parent;
    params.style = style;
    params.exStyle = exStyle;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    params.menu = menu;
    params.className = WindowClassName();
    params.title = title;
    return Windows().createWindow(params);
}

LResult CWindowWnd::WindowProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam,
                                    LParam lParam)
{
    CWindowWnd* self = nullptr;
    // WM_NCCREATE sets window_ and stores the object in the user data. Every later message finds
    // the object there.
    if (message == WM_NCCREATE) {
        self = static_cast<CWindowWnd*>(reinterpret_cast<CreateStruct*>(lParam)->createParam);
        self->window_ = window;
        windows.setUserData(window, reinterpret_cast<std::intptr_t>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(windows.userData(window));
    }
    return Dispatch(windows, self, window, message, wParam, lParam, false);
}

LResult CWindowWnd::SuperclassProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam,
                                        LParam lParam)
{
    CWindowWnd* self = nullptr;
    // A superclassed window keeps its object in a property, because its user data belongs to the
    // system class.
    if (message == WM_NCCREATE) {
        self = static_cast<CWindowWnd*>(reinterpret_cast<CreateStruct*>(lParam)->createParam);
        self->window_ = window;
        windows.setProperty(window, objectProperty, reinterpret_cast<std::intptr_t>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(windows.property(window, objectProperty));
    }
    return Dispatch(windows, self, window, message, wParam, lParam, true);
}

LResult CWindowWnd::Dispatch(WindowSystem& windows, CWindowWnd* self, WindowHandle window, unsigned message,
                             WParam wParam, LParam lParam, bool superclassed)
{
    // With no object bound, the message goes to the system's default procedure.
    if (!self)
        return windows.defWindowProc(window, message, wParam, lParam);
    // The class's default procedure runs first, while the binding still exists, so a system class
    // can free its own state. The binding is then cleared so no later message reaches the object.
    // FinalMessage runs last because it may delete the object.
    if (message == WM_NCDESTROY) {
        const LResult result = windows.callWindowProc(self->previousProcedure_, window, message, wParam, lParam);
        if (superclassed)
            windows.removeProperty(window, objectProperty);
        else
            windows.setUserData(window, 0);
        self->window_ = NoWindow;
        self->FinalMessage(window);
        return result;
    }
    return self->HandleWindowMessage(message, wParam, lParam);
}

LResult CWindowWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    return Windows().callWindowProc(previousProcedure_, window_, message, wParam, lParam);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (window_ == NoWindow)
        return;
    // Hiding ignores takeFocus. Showing activates the window only when takeFocus is set.
    Windows().showWindow(window_, !show ? ShowCommand::Hide : takeFocus ? ShowCommand::Show : ShowCommand::ShowNoActivate);
}

void CWindowWnd::CentreOnOwner()
{
    if (window_ == NoWindow)
        return;
    WindowSystem& windows = Windows();
    const Rect own = windows.windowRect(window_);
    const Rect area = windows.workArea();
    // If the owner is not a live window, the parent is used instead. With neither, the window
    // centres on the work area.
    const WindowHandle owner = windows.isWindow(windows.owner(window_)) ? windows.owner(window_) : windows.parent(window_);
    const Rect around = owner != NoWindow ? windows.windowRect(owner) : area;
    // Example: a window 200 wide and an owner at left 100 that is 800 wide give x = 100 + (800 -
    // 200) / 2 = 400.
    int x = around.left + (around.width() - own.width()) / 2;
    int y = around.top + (around.height() - own.height()) / 2;
    // Example: with a work area from 0 to 1024, a 200-wide window at x 900 moves to min(900, 824)
    // = 824. A window wider than the area gets area.left, since max is applied last.
    x = std::max(area.left, std::min(x, area.right - own.width()));
    y = std::max(area.top, std::min(y, area.bottom - own.height()));
    // The zero size is ignored because of SWP_NOSIZE. Neither the z-order nor the activation
    // changes.
    windows.setWindowPos(window_, ZOrder::Keep, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::Close()
{
    // The message is posted rather than sent, so the close runs later from the message loop, not
    // inside this call.
    if (window_ != NoWindow && windows_ && windows_->isWindow(window_))
        Windows().postMessage(window_, WM_CLOSE, 0, 0);
}

LResult CWindowWnd::SendMessage(unsigned message, WParam wParam, LParam lParam)
{
    // Before Create there is no window system, so the message is not sent and 0 is returned.
    if (!windows_)
        return 0;
    return Windows().sendMessage(window_, message, wParam, lParam);
}

bool CWindowWnd::PostMessage(unsigned message, WParam wParam, LParam lParam)
{
    if (!windows_)
        return false;
    return Windows().postMessage(window_, message, wParam, lParam);
}

} // namespace pelmo::ui
