/*
 * Keeps every window as a record in a handle-keyed map, keeps a top-first list of top-level
 * windows, and tracks the focus, active, capture and pop-up grab handles, passing native work to a
 * DisplayBackend. Creation sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE. Destruction first
 * destroys owned windows, then sends WM_DESTROY down the child tree, then releases records from
 * the deepest child upward with WM_NCDESTROY. Any procedure call can destroy windows, so methods
 * look a record up again after each sendMessage rather than keep a pointer. Painting marks dirty
 * regions, the message loop turns them into WM_PAINT, and present composes the top-level frame
 * through WindowCompositor for the backend; screenGeneration_ is bumped whenever what the screen
 * shows changes.
 */
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/window/EditWindow.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/TooltipWindow.h"
#include "platform/window/WindowCompositor.h"
#include "platform/x11/X11Display.h"

namespace pelmo::platform {

namespace {

// Sizes and places come from layouts and other outside data: they are kept to
// what a screen can show, so no arithmetic overflows and no surface grows
// beyond reason.
constexpr int kMaxCoordinate = 32767;
// Worked limits: a requested width of 100000 becomes 16384, and with coordinates kept within
// ±32767 a right edge is at most 32767 + 16384 = 49151, far inside int.
constexpr int kMaxExtent = 16384;

} // namespace

namespace {

// Only the CW_USEDEFAULT marker is replaced; createWindow passes 0 as the fallback, so a defaulted
// position is the origin and a defaulted size is empty.
int defaulted(int value, int fallback) { return value == CW_USEDEFAULT ? fallback : value; }

} // namespace

// The backend gets a reference to this system before any window exists, and the tooltip and edit
// classes are registered at once so createWindow can find them by name.
WindowSystem::WindowSystem(std::unique_ptr<DisplayBackend> backend) : backend_(std::move(backend)), input_(*this)
{
    backend_->attach(*this);
    TooltipWindow::registerClass(*this);
    EditWindow::registerClass(*this);
}

// Only top-level windows have native windows (createWindow calls createNative only for those), so
// children need no native teardown.
WindowSystem::~WindowSystem()
{
    // No procedure runs at teardown: the objects behind the windows may be
    // gone already. The native windows are simply taken down.
    for (const auto& [handle, window] : windows_)
        if (!window->isChild())
            backend_->destroyNative(handle);
    windows_.clear();
}

std::unique_ptr<WindowSystem> WindowSystem::open(Choice choice, const std::string& x11Display, std::string* error)
{
    // PELMO_DISPLAY chooses headless only when it is exactly "headless" (case matters); unset or
    // any other value chooses X11.
    if (choice == Choice::FromEnvironment) {
        const char* display = std::getenv("PELMO_DISPLAY");
        choice = display && std::string_view(display) == "headless" ? Choice::Headless : Choice::X11;
    }
    if (choice == Choice::Headless)
        return std::make_unique<WindowSystem>(std::make_unique<HeadlessDisplay>());
    std::unique_ptr<X11Display> x11 = X11Display::open(x11Display, error);
    // A failed X11 connection yields null; any message is whatever X11Display::open put into
    // error.
    if (!x11)
        return nullptr;
    return std::make_unique<WindowSystem>(std::move(x11));
}

// Null means the handle is unknown or already released, which is how callers find out that a
// procedure destroyed a window.
WindowRecord* WindowSystem::record(WindowHandle window)
{
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

const WindowRecord* WindowSystem::record(WindowHandle window) const
{
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

std::string WindowSystem::lowerName(std::string_view name) const
{
    // Class names match without regard to case, so "Edit" and "EDIT" map to the same key; casting
    // to unsigned char keeps tolower defined for bytes above 127.
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

WindowSystem::RegisterResult WindowSystem::registerClass(const WindowClass& windowClass)
{
    // A class needs a name and a procedure; both are required because every window of the class
    // starts with that procedure.
    if (windowClass.name.empty() || !windowClass.procedure)
        return RegisterResult::Invalid;
    // emplace never replaces an entry: the first class under a name wins, and a later one with
    // that name in any case gets AlreadyExists. The stored class keeps its name as given; only the
    // key is lowered.
    auto [where, added] = classes_.emplace(lowerName(windowClass.name), windowClass);
    return added ? RegisterResult::Registered : RegisterResult::AlreadyExists;
}

std::optional<WindowClass> WindowSystem::findClass(std::string_view name) const
{
    auto found = classes_.find(lowerName(name));
    if (found == classes_.end())
        return std::nullopt;
    // A copy is returned, so the caller's WindowClass cannot reach into the table.
    return found->second;
}

WindowHandle WindowSystem::createWindow(const CreateStruct& params)
{
    std::optional<WindowClass> windowClass = findClass(params.className);
    if (!windowClass)
        return NoWindow;
    // A child needs a live parent; for a top-level window the parent argument instead names its
    // owner.
    const bool child = (params.style & WS_CHILD) != 0;
    if (child && !record(params.parent))
        return NoWindow;

    auto window = std::make_unique<WindowRecord>();
    const WindowHandle handle{nextHandle_++};
    window->handle = handle;
    window->windowClass = *windowClass;
    window->title = params.title;
    // Visibility and enabling are kept in their own fields, not in style; style() merges them
    // back. The window starts hidden and is shown only after the creation messages succeed.
    window->style = params.style & ~(WS_VISIBLE | WS_DISABLED);
    window->exStyle = params.exStyle;
    window->enabled = (params.style & WS_DISABLED) == 0;
    window->menu = params.menu;
    window->procedure = windowClass->procedure;
    // Example: x = 40000 becomes 32767, and x = CW_USEDEFAULT becomes 0.
    const int x = std::clamp(defaulted(params.x, 0), -kMaxCoordinate, kMaxCoordinate);
    const int y = std::clamp(defaulted(params.y, 0), -kMaxCoordinate, kMaxCoordinate);
    // Example: x 10, y 20, width 300, height 200 gives the rectangle {10, 20, 310, 220}.
    window->rect = Rect{x, y, x + std::clamp(defaulted(params.width, 0), 0, kMaxExtent),
                        y + std::clamp(defaulted(params.height, 0), 0, kMaxExtent)};
    if (child) {
        window->parent = params.parent;
        WindowRecord* parentRecord = record(params.parent);
        // Inserting at the front puts the new child on top of its siblings.
        parentRecord->children.insert(parentRecord->children.begin(), handle);
    } else {
        // The owner is always a top-level window: passing a child as parent makes that child's
        // top-level window the owner.
        window->owner = params.parent != NoWindow ? topLevel(params.parent) : NoWindow;
    }
    // The reference is to the heap record that the map entry owns, so it stays valid after the
    // unique_ptr is moved into the map.
    WindowRecord& created = *window;
    // The record is in the map before any message is sent, so procedures and helpers called from
    // WM_NCCREATE onward can find it.
    windows_.emplace(handle, std::move(window));
    resizeSurface(created);
    if (!child) {
        // The handle is put in the list first so raise can find and re-place it in the topmost or
        // normal band, with its owned windows above it.
        zOrder_.insert(zOrder_.begin(), handle);
        raise(handle, (params.exStyle & WS_EX_TOPMOST) != 0);
        NativeWindowInfo info;
        info.rect = created.rect;
        info.title = created.title;
        info.className = created.windowClass.name;
        info.owner = created.owner;
        // A native window is a pop-up when WS_POPUP is set or when the caption bits are not all
        // present.
        info.popup = (params.style & WS_POPUP) != 0 || (params.style & WS_CAPTION) != WS_CAPTION;
        info.transient = (params.exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT)) != 0;
        info.topmost = (params.exStyle & WS_EX_TOPMOST) != 0;
        backend_->createNative(handle, info);
    }

    // The procedure receives the address of a copy, so it cannot change the caller's parameters;
    // the pointer is only valid during these two sends.
    CreateStruct passed = params;
    // WM_NCCREATE returning 0 aborts creation (defWindowProc returns 1); WM_CREATE aborts only on
    // -1. Either way the half-made window is destroyed and NoWindow returned.
    if (!sendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LParam>(&passed))) {
        destroyWindow(handle);
        return NoWindow;
    }
    if (sendMessage(handle, WM_CREATE, 0, reinterpret_cast<LParam>(&passed)) == -1) {
        destroyWindow(handle);
        return NoWindow;
    }
    // A creation handler may have destroyed the window, so each later step looks it up again and
    // the call returns NoWindow if it is gone.
    WindowRecord* after = record(handle);
    if (!after)
        return NoWindow;
    // WM_SIZE comes before WM_MOVE, matching the order setWindowPos and nativeMoved use.
    sendMessage(handle, WM_SIZE, SIZE_RESTORED, makeLParam(after->width(), after->height()));
    if ((after = record(handle)))
        sendMessage(handle, WM_MOVE, 0, makeLParam(after->rect.left, after->rect.top));
    if (record(handle) && (params.style & WS_VISIBLE))
        showWindow(handle, child ? ShowCommand::ShowNoActivate : ShowCommand::Show);
    return record(handle) ? handle : NoWindow;
}

bool WindowSystem::destroyWindow(WindowHandle handle)
{
    WindowRecord* window = record(handle);
    // The destroying flag makes a second call during destruction return false, so handlers that
    // react to destruction cannot destroy the same window twice.
    if (!window || window->destroying)
        return false;
    // Owned windows go first, as they cannot outlive their owner.
    for (WindowHandle other : std::vector<WindowHandle>(zOrder_))
        if (const WindowRecord* candidate = record(other); candidate && candidate->owner == handle)
            destroyWindow(other);
    // A destroyed owned window's handlers may have destroyed this window too, so it is looked up
    // again.
    if (!(window = record(handle)) || window->destroying)
        return false;
    window->destroying = true;
    // A visible top-level window is hidden natively and the stack resent; a visible child instead
    // marks the part of its parent it covered as needing paint.
    if (window->visible) {
        window->visible = false;
        if (!window->isChild()) {
            backend_->showNative(handle, false, false);
            restack();
        } else if (WindowRecord* parentRecord = record(window->parent)) {
            invalidateRect(parentRecord->handle, &window->rect, false);
        }
    }
    // The order matters: focus, capture and activation move away first, then every window in the
    // tree gets WM_DESTROY while all are still alive, then records are freed.
    hideSideEffects(handle);
    sendDestroy(handle);
    releaseRecord(handle);
    return true;
}

void WindowSystem::sendDestroy(WindowHandle handle)
{
    // The parent hears WM_DESTROY before its children, depth-first. Each child is flagged
    // destroying before its own message, so it cannot be destroyed again or take focus. The list
    // is copied because handlers may change it.
    sendMessage(handle, WM_DESTROY);
    if (WindowRecord* window = record(handle))
        for (WindowHandle child : std::vector<WindowHandle>(window->children))
            if (WindowRecord* childRecord = record(child)) {
                childRecord->destroying = true;
                sendDestroy(child);
            }
}

void WindowSystem::releaseRecord(WindowHandle handle)
{
    WindowRecord* window = record(handle);
    if (!window)
        return;
    // Children are released first, so WM_NCDESTROY reaches the deepest windows before their
    // parents; each child removes itself from this list, hence the copy.
    for (WindowHandle child : std::vector<WindowHandle>(window->children))
        releaseRecord(child);
    sendMessage(handle, WM_NCDESTROY);
    window = record(handle);
    if (!window)
        return;
    // A child leaves its parent's list; a top-level window leaves the z-order and its native
    // window goes.
    if (window->isChild()) {
        if (WindowRecord* parentRecord = record(window->parent))
            std::erase(parentRecord->children, handle);
    } else {
        std::erase(zOrder_, handle);
        backend_->destroyNative(handle);
        ++screenGeneration_;
    }
    // Timers, queued messages, input tracking and any of the four tracked handles that name the
    // window are cleared, so nothing later targets a released handle. Handles come from an
    // ever-growing counter, so a released value is not handed out again.
    timers_.killWindow(handle);
    queue_.dropWindow(handle);
    input_.forgetWindow(handle);
    if (focus_ == handle)
        focus_ = NoWindow;
    if (active_ == handle)
        active_ = NoWindow;
    if (capture_ == handle)
        capture_ = NoWindow;
    if (popupGrab_ == handle)
        popupGrab_ = NoWindow;
    windows_.erase(handle);
}

// What hiding or destroying a window does to focus, capture and activation.
void WindowSystem::hideSideEffects(WindowHandle handle)
{
    // True when candidate is the window or any descendant; parent() returns NoWindow at a
    // top-level window, which ends the walk.
    auto within = [&](WindowHandle candidate) {
        for (; candidate != NoWindow; candidate = parent(candidate))
            if (candidate == handle)
                return true;
        return false;
    };
    if (popupGrab_ != NoWindow && within(popupGrab_))
        setPopupGrab(NoWindow);
    if (capture_ != NoWindow && within(capture_))
        releaseCapture();
    if (focus_ != NoWindow && within(focus_))
        setFocus(isChild(handle) ? parentOf(handle) : NoWindow);
    input_.forgetWindow(handle);
    // An active window hands activation to its owner when the owner is visible, otherwise to
    // nobody.
    if (active_ == handle) {
        WindowHandle next = NoWindow;
        if (const WindowRecord* window = record(handle); window && isVisible(window->owner))
            next = window->owner;
        setActiveWindow(next);
    }
}

bool WindowSystem::isChild(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window && window->isChild();
}

WindowHandle WindowSystem::parentOf(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->parent : NoWindow;
}

bool WindowSystem::isVisible(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    // Each window up to and including the first top-level one must be visible. Example: a visible
    // child of a hidden top-level window is not visible; a child whose parent record is gone is
    // not visible either.
    for (; window; window = record(window->parent)) {
        if (!window->visible)
            return false;
        if (!window->isChild())
            return true;
    }
    return false;
}

bool WindowSystem::isEnabled(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window && window->enabled;
}

bool WindowSystem::enableWindow(WindowHandle handle, bool enable)
{
    WindowRecord* window = record(handle);
    if (!window)
        return false;
    // The result is the old disabled state, whether or not anything changed.
    const bool wasDisabled = !window->enabled;
    if (window->enabled != enable) {
        window->enabled = enable;
        // Disabling drops focus, capture, grab and activation inside the window just as hiding
        // does.
        if (!enable)
            hideSideEffects(handle);
        sendMessage(handle, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool WindowSystem::showWindow(WindowHandle handle, ShowCommand command)
{
    WindowRecord* window = record(handle);
    if (!window)
        return false;
    const bool wasVisible = window->visible;
    // Hide returns false when the window was already hidden and true otherwise, even if
    // WM_SHOWWINDOW destroyed it.
    if (command == ShowCommand::Hide) {
        if (!wasVisible)
            return false;
        // The flag is cleared before WM_SHOWWINDOW, so the procedure already sees the window as
        // hidden.
        window->visible = false;
        sendMessage(handle, WM_SHOWWINDOW, 0, 0);
        if (!(window = record(handle)))
            return true;
        if (window->isChild()) {
            if (WindowRecord* parentRecord = record(window->parent))
                invalidateRect(parentRecord->handle, &window->rect, false);
        } else {
            backend_->showNative(handle, false, false);
            restack();
        }
        hideSideEffects(handle);
        return true;
    }
    // Only Show activates, only top-level windows, and not those with WS_EX_NOACTIVATE; an already
    // visible window is still activated, and the result is then true.
    const bool activate = command == ShowCommand::Show && !window->isChild() &&
                          (window->exStyle & WS_EX_NOACTIVATE) == 0;
    if (!wasVisible) {
        window->visible = true;
        sendMessage(handle, WM_SHOWWINDOW, 1, 0);
        if (!(window = record(handle)))
            return false;
        // Showing marks the whole client area dirty with erase, so the first paint clears the
        // background.
        invalidateRect(handle, nullptr, true);
        if (!window->isChild()) {
            raise(handle, (window->exStyle & WS_EX_TOPMOST) != 0);
            backend_->showNative(handle, true, activate);
            restack();
        }
    }
    if (activate)
        setActiveWindow(handle);
    return wasVisible;
}

void WindowSystem::resizeSurface(WindowRecord& window)
{
    // An unchanged size returns early and leaves the dirty region alone; otherwise the old pixels
    // are copied into the new surface at the origin, the composed frame is emptied, and the whole
    // new surface becomes dirty.
    const int width = std::clamp(window.width(), 0, Surface::maxSide);
    const int height = std::clamp(window.height(), 0, Surface::maxSide);
    if (window.surface.width() == width && window.surface.height() == height)
        return;
    Surface resized(width, height);
    resized.copyFrom(window.surface, window.surface.bounds(), 0, 0);
    window.surface = std::move(resized);
    window.frame = Surface();
    window.dirty = Region(window.surface.bounds());
}

bool WindowSystem::setWindowPos(WindowHandle handle, ZOrder order, int x, int y, int width, int height,
                                unsigned flags)
{
    WindowRecord* window = record(handle);
    if (!window)
        return false;
    // Z-order is changed only for top-level windows; for a child the order argument is ignored
    // even without SWP_NOZORDER.
    if (!(flags & SWP_NOZORDER) && !window->isChild()) {
        // The topmost flag is updated first so that raise puts the window in the right band.
        if (order == ZOrder::Topmost)
            window->exStyle |= WS_EX_TOPMOST;
        else if (order == ZOrder::NoTopmost)
            window->exStyle &= ~WS_EX_TOPMOST;
        // Bottom moves the window to the end of the list; Keep changes nothing but the stack is
        // still resent.
        if (order == ZOrder::Bottom) {
            std::erase(zOrder_, handle);
            zOrder_.push_back(handle);
        } else if (order != ZOrder::Keep) {
            raise(handle, (window->exStyle & WS_EX_TOPMOST) != 0);
        }
        restack();
    }
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    width = std::clamp(width, 0, kMaxExtent);
    height = std::clamp(height, 0, kMaxExtent);

    const Rect old = window->rect;
    Rect moved = old;
    // Example: old {10, 10, 110, 60}, x 20, y 30, SWP_NOSIZE gives an offset of (10, 20) and the
    // rectangle {20, 30, 120, 80}.
    if (!(flags & SWP_NOMOVE))
        moved = old.offset(x - old.left, y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        moved.right = moved.left + width;
        moved.bottom = moved.top + height;
    }
    if (moved != old) {
        window->rect = moved;
        const bool resized = moved.width() != old.width() || moved.height() != old.height();
        if (resized)
            resizeSurface(*window);
        if (window->isChild()) {
            if (WindowRecord* parentRecord = record(window->parent)) {
                // A moved child repaints the union of its old and new rectangles in the parent,
                // covering both the area it left and the area it now hides.
                const Rect both = old.united(moved);
                invalidateRect(parentRecord->handle, &both, false);
            }
        } else {
            backend_->moveNative(handle, moved);
            ++screenGeneration_;
        }
        // WM_SIZE is sent only on a size change and WM_MOVE only on a position change, WM_SIZE
        // first; the second is skipped if the first destroyed the window.
        if (resized)
            sendMessage(handle, WM_SIZE, SIZE_RESTORED, makeLParam(moved.width(), moved.height()));
        if (record(handle) && (moved.left != old.left || moved.top != old.top))
            sendMessage(handle, WM_MOVE, 0, makeLParam(moved.left, moved.top));
    }
    // false here means a procedure destroyed the window during the call.
    if (!record(handle))
        return false;
    if (flags & SWP_SHOWWINDOW)
        showWindow(handle, (flags & SWP_NOACTIVATE) ? ShowCommand::ShowNoActivate : ShowCommand::Show);
    else if (flags & SWP_HIDEWINDOW)
        showWindow(handle, ShowCommand::Hide);
    return true;
}

bool WindowSystem::moveWindow(WindowHandle window, const Rect& rect)
{
    // The rectangle's width and height become the size; z-order and activation are left alone.
    return setWindowPos(window, ZOrder::Keep, rect.left, rect.top, rect.width(), rect.height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect WindowSystem::screenRectOf(const WindowRecord& window) const
{
    // Recurses up the parents. Example: a top-level window at (100, 50) with a child at (10, 20)
    // puts the child's left-top at (110, 70). A child whose parent is gone returns its own
    // rectangle unchanged.
    if (!window.isChild())
        return window.rect;
    const WindowRecord* parentRecord = record(window.parent);
    if (!parentRecord)
        return window.rect;
    const Rect parentRect = screenRectOf(*parentRecord);
    return window.rect.offset(parentRect.left, parentRect.top);
}

Rect WindowSystem::windowRect(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? screenRectOf(*window) : Rect{};
}

Rect WindowSystem::clientRect(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    // The whole window is client area, so the client rectangle starts at the origin with the
    // window's size.
    return window ? Rect{0, 0, window->width(), window->height()} : Rect{};
}

Point WindowSystem::clientToScreen(WindowHandle handle, Point point) const
{
    const Rect rect = windowRect(handle);
    return Point{point.x + rect.left, point.y + rect.top};
}

Point WindowSystem::screenToClient(WindowHandle handle, Point point) const
{
    const Rect rect = windowRect(handle);
    return Point{point.x - rect.left, point.y - rect.top};
}

WindowHandle WindowSystem::parent(WindowHandle handle) const { return parentOf(handle); }

WindowHandle WindowSystem::owner(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->owner : NoWindow;
}

WindowHandle WindowSystem::topLevel(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    while (window && window->isChild())
        window = record(window->parent);
    return window ? window->handle : NoWindow;
}

std::vector<WindowHandle> WindowSystem::children(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->children : std::vector<WindowHandle>{};
}

unsigned WindowSystem::style(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    if (!window)
        return 0;
    // Visible and disabled state come from their own fields, so the bits always match what the
    // window really is.
    return window->style | (window->visible ? WS_VISIBLE : 0u) | (window->enabled ? 0u : WS_DISABLED);
}

void WindowSystem::setStyle(WindowHandle handle, unsigned value)
{
    if (WindowRecord* window = record(handle))
        window->style = (value & ~(WS_VISIBLE | WS_DISABLED)) | (window->style & WS_CHILD);
}

unsigned WindowSystem::exStyle(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->exStyle : 0;
}

void WindowSystem::setExStyle(WindowHandle handle, unsigned value)
{
    if (WindowRecord* window = record(handle))
        window->exStyle = value;
}

std::string WindowSystem::className(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->windowClass.name : std::string();
}

std::string WindowSystem::title(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->title : std::string();
}

void WindowSystem::setTitle(WindowHandle handle, const std::string& text)
{
    WindowRecord* window = record(handle);
    if (!window)
        return;
    window->title = text;
    // Only top-level windows carry a native title.
    if (!window->isChild())
        backend_->setTitleNative(handle, text);
}

std::intptr_t WindowSystem::userData(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->userData : 0;
}

void WindowSystem::setUserData(WindowHandle handle, std::intptr_t value)
{
    if (WindowRecord* window = record(handle))
        window->userData = value;
}

std::intptr_t WindowSystem::property(WindowHandle handle, const std::string& name) const
{
    const WindowRecord* window = record(handle);
    if (!window)
        return 0;
    auto found = window->properties.find(name);
    // A missing property reads as 0, which cannot be told apart from a stored 0.
    return found == window->properties.end() ? 0 : found->second;
}

void WindowSystem::setProperty(WindowHandle handle, const std::string& name, std::intptr_t value)
{
    if (WindowRecord* window = record(handle))
        window->properties[name] = value;
}

void WindowSystem::removeProperty(WindowHandle handle, const std::string& name)
{
    if (WindowRecord* window = record(handle))
        window->properties.erase(name);
}

WindowProc WindowSystem::windowProc(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->procedure : nullptr;
}

WindowProc WindowSystem::setWindowProc(WindowHandle handle, WindowProc procedure)
{
    WindowRecord* window = record(handle);
    if (!window)
        return nullptr;
    // Returns the old procedure, so a caller can chain to it through callWindowProc; a null
    // procedure makes every message go to defWindowProc.
    return std::exchange(window->procedure, procedure);
}

bool WindowSystem::setWindowRegion(WindowHandle handle, std::optional<Region> region, bool redraw)
{
    WindowRecord* window = record(handle);
    if (!window)
        return false;
    // No region means the plain rectangle again; only top-level windows are shaped natively.
    window->region = std::move(region);
    if (!window->isChild())
        backend_->setShapeNative(handle, window->region ? &*window->region : nullptr);
    if (redraw)
        invalidateRect(handle, nullptr, true);
    return true;
}

const Region* WindowSystem::windowRegion(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window && window->region ? &*window->region : nullptr;
}

WindowHandle WindowSystem::childAt(const WindowRecord& window, Point client) const
{
    // Children are ordered top first, so the first hit is the uppermost child. Hidden, disabled
    // and WS_EX_TRANSPARENT children, and points outside a child's region, fall through to lower
    // siblings or to the window itself.
    for (WindowHandle handle : window.children) {
        const WindowRecord* child = record(handle);
        if (!child || !child->visible || !child->enabled || (child->exStyle & WS_EX_TRANSPARENT) ||
            !child->rect.contains(client.x, client.y))
            continue;
        const Point inner{client.x - child->rect.left, client.y - child->rect.top};
        if (child->region && !child->region->contains(inner.x, inner.y))
            continue;
        // The search descends with the point made relative to the hit child and ends at the
        // deepest window under the point.
        return childAt(*child, inner);
    }
    return window.handle;
}

WindowHandle WindowSystem::windowAt(Point screen, WindowHandle topLevelHint) const
{
    // The z-order is top first; a hint restricts the search to that one top-level window.
    for (WindowHandle handle : zOrder_) {
        if (topLevelHint != NoWindow && handle != topLevelHint)
            continue;
        const WindowRecord* window = record(handle);
        if (!window || !window->visible || (window->exStyle & WS_EX_TRANSPARENT) ||
            !window->rect.contains(screen.x, screen.y))
            continue;
        const Point client{screen.x - window->rect.left, screen.y - window->rect.top};
        if (window->region && !window->region->contains(client.x, client.y))
            continue;
        return childAt(*window, client);
    }
    return NoWindow;
}

void WindowSystem::raise(WindowHandle handle, bool topmost)
{
    // The front of zOrder_ is the top. A topmost window goes to the very front, any other to the
    // top of the normal band, just below the last topmost window.
    std::erase(zOrder_, handle);
    auto firstNormal = std::find_if(zOrder_.begin(), zOrder_.end(), [this](WindowHandle other) {
        const WindowRecord* window = record(other);
        return !window || (window->exStyle & WS_EX_TOPMOST) == 0;
    });
    auto at = topmost ? zOrder_.begin() : firstNormal;
    zOrder_.insert(at, handle);
    // Owned windows stay above their owner.
    std::vector<WindowHandle> owned;
    // Only windows owned directly by this one are moved; each goes just above the owner, or to the
    // very front when it is topmost itself.
    for (WindowHandle other : zOrder_)
        if (const WindowRecord* window = record(other); window && window->owner == handle)
            owned.push_back(other);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        std::erase(zOrder_, *it);
        auto ownerAt = std::find(zOrder_.begin(), zOrder_.end(), handle);
        const WindowRecord* window = record(*it);
        zOrder_.insert(window && (window->exStyle & WS_EX_TOPMOST) ? zOrder_.begin() : ownerAt, *it);
    }
}

void WindowSystem::restack()
{
    std::vector<WindowHandle> shown;
    // The backend receives only visible windows, in the same top-first order.
    for (WindowHandle handle : zOrder_)
        if (const WindowRecord* window = record(handle); window && window->visible)
            shown.push_back(handle);
    backend_->restackNative(shown);
    ++screenGeneration_;
}

WindowHandle WindowSystem::setActiveWindow(WindowHandle handle)
{
    // Activation always applies to a top-level window, so activating a child activates its
    // top-level ancestor.
    handle = topLevel(handle);
    const WindowHandle previous = active_;
    if (handle == previous)
        return previous;
    active_ = handle;
    // The old window is told first; its handlers may activate something else, which the check
    // below detects.
    if (record(previous)) {
        sendMessage(previous, WM_NCACTIVATE, 0, 0);
        sendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(handle));
    }
    if (active_ != handle)
        return previous;  // a handler activated something else meanwhile
    // The new window is raised and restacked, gets native focus, then WM_NCACTIVATE and
    // WM_ACTIVATE naming the old one. The default WM_ACTIVATE handling then focuses it unless
    // focus is already inside it.
    if (WindowRecord* window = record(handle)) {
        raise(handle, (window->exStyle & WS_EX_TOPMOST) != 0);
        restack();
        backend_->focusNative(handle);
        sendMessage(handle, WM_NCACTIVATE, 1, 0);
        sendMessage(handle, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous));
    } else if (focus_ != NoWindow) {
        setFocus(NoWindow);
    }
    return previous;
}

bool WindowSystem::setForegroundWindow(WindowHandle handle)
{
    if (!record(handle))
        return false;
    setActiveWindow(handle);
    return true;
}

WindowHandle WindowSystem::setFocus(WindowHandle handle)
{
    const WindowHandle previous = focus_;
    if (handle == previous)
        return previous;
    if (handle != NoWindow) {
        const WindowRecord* window = record(handle);
        // A failed request returns NoWindow and leaves the focus where it was.
        if (!window || !window->enabled || window->destroying)
            return NoWindow;
        if (topLevel(handle) != active_) {
            // Activation must not hand the focus to the top-level window on
            // its way: the focus goes where it was asked to go.
            focus_ = handle;
            setActiveWindow(handle);
            // Focus is put back so the WM_KILLFOCUS and WM_SETFOCUS pair below names the true
            // previous window.
            focus_ = previous;
            if (!record(handle))
                return previous;
        }
    }
    focus_ = handle;
    // WM_SETFOCUS is skipped when a WM_KILLFOCUS handler moved the focus elsewhere;
    // setFocus(NoWindow) sends only WM_KILLFOCUS.
    if (record(previous))
        sendMessage(previous, WM_KILLFOCUS, static_cast<WParam>(handle), 0);
    if (focus_ == handle && record(handle))
        sendMessage(handle, WM_SETFOCUS, static_cast<WParam>(previous), 0);
    return previous;
}

WindowHandle WindowSystem::setCapture(WindowHandle handle)
{
    const WindowHandle previous = capture_;
    // An unknown handle or the current capture changes nothing; only the window losing the capture
    // is told.
    if (!record(handle) || handle == previous)
        return previous;
    capture_ = handle;
    backend_->captureNative(handle);
    if (record(previous))
        sendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LParam>(handle));
    return previous;
}

bool WindowSystem::releaseCapture()
{
    // Always succeeds, also when nothing had the capture.
    const WindowHandle previous = std::exchange(capture_, NoWindow);
    if (previous == NoWindow)
        return true;
    // An open pop-up gets the pointer back.
    backend_->captureNative(popupGrab_);
    if (record(previous))
        sendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle WindowSystem::setPopupGrab(WindowHandle handle)
{
    const WindowHandle previous = popupGrab_;
    // Only a visible top-level window, or NoWindow to end the grab, is accepted; the native
    // pointer is taken only while no explicit capture holds it.
    if (handle != NoWindow && (isChild(handle) || !isVisible(handle)))
        return previous;
    popupGrab_ = handle;
    if (capture_ == NoWindow && handle != previous)
        backend_->captureNative(handle);
    return previous;
}

void WindowSystem::setCursor(CursorShape shape)
{
    cursor_ = shape;
    // The cursor is set on the top-level window of the capture holder, else of the window under
    // the pointer; a busy window keeps the wait cursor. The chosen shape is remembered even when
    // no window is under the pointer.
    WindowHandle under = capture_ != NoWindow ? capture_ : windowAt(input_.pointer());
    if (WindowHandle top = topLevel(under); top != NoWindow)
        backend_->setCursorNative(top, busy(top) ? CursorShape::Wait : shape);
}

void WindowSystem::setBusy(WindowHandle window, bool busy)
{
    // Busy is kept on the top-level window, so asking through any child reaches the same flag.
    const WindowHandle top = topLevel(window);
    WindowRecord* record = this->record(top);
    if (!record || record->busy == busy)
        return;
    record->busy = busy;
    // The native window keeps its cursor wherever the pointer is; once the
    // work is done the arrow stands until the pointer's next move asks the
    // window again.
    backend_->setCursorNative(top, busy ? CursorShape::Wait : CursorShape::Arrow);
}

bool WindowSystem::busy(WindowHandle window) const
{
    const WindowRecord* record = this->record(topLevel(window));
    return record && record->busy;
}

bool WindowSystem::postMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    WindowMessage posted;
    posted.window = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    // The message is stamped with the backend clock, and wakeUp lets a blocked wait return to take
    // it; posting always reports success.
    posted.time = backend_->nowMs();
    postMessage(posted);
    return true;
}

void WindowSystem::postMessage(const WindowMessage& message)
{
    queue_.post(message);
    backend_->wakeUp();
}

void WindowSystem::postQuitMessage(int exitCode)
{
    // A quit message has no window; peekMessage passes such messages through, and getMessage turns
    // WM_QUIT into false.
    postMessage(NoWindow, WM_QUIT, static_cast<WParam>(exitCode), 0);
}

LResult WindowSystem::sendMessage(WindowHandle handle, unsigned message, WParam wParam, LParam lParam)
{
    // Sending is a direct call into the procedure; an unknown handle yields 0 without any call.
    const WindowRecord* window = record(handle);
    if (!window)
        return 0;
    return callWindowProc(window->procedure, handle, message, wParam, lParam);
}

LResult WindowSystem::callWindowProc(WindowProc procedure, WindowHandle window, unsigned message, WParam wParam,
                                     LParam lParam)
{
    if (!procedure)
        return defWindowProc(window, message, wParam, lParam);
    return procedure(*this, window, message, wParam, lParam);
}

bool WindowSystem::getMessage(WindowMessage& message)
{
    for (;;) {
        if (peekMessage(message, true))
            return message.message != WM_QUIT;
        const std::optional<std::uint64_t> wait = untilNextTimer();
        // The wait lasts until the next timer or hover falls due, capped at the int maximum of
        // milliseconds, and is -1 when nothing is scheduled.
        const int timeout = wait ? static_cast<int>(std::min<std::uint64_t>(*wait, std::numeric_limits<int>::max()))
                                 : -1;
        backend_->waitForEvents(timeout);
    }
}

bool WindowSystem::peekMessage(WindowMessage& message, bool remove)
{
    // Sources in priority order: posted messages, then a WM_PAINT built for a dirty window, then a
    // due timer, then a due hover.
    backend_->pumpEvents();
    for (int round = 0; round < 2; ++round) {
        while (std::optional<WindowMessage> posted = queue_.take(remove)) {
            // Messages for released windows are skipped; when only peeking, take left it in the
            // queue, so it is removed explicitly or it would come back each time.
            if (posted->window != NoWindow && !record(posted->window)) {
                if (!remove)
                    queue_.take(true);
                continue;
            }
            message = *posted;
            return true;
        }
        if (WindowHandle paintable = findPaintable(); paintable != NoWindow) {
            // No paint message is ever queued: one is built while a window stays dirty, and
            // dispatchMessage clears the dirt.
            message = WindowMessage{paintable, WM_PAINT, 0, 0, tickCount(), input_.pointer(), 0};
            return true;
        }
        const std::uint64_t now = tickCount();
        // Timers are taken only when removing, because takeDue consumes the timer.
        if (remove) {
            if (std::optional<TimerTable::Due> due = timers_.takeDue(now)) {
                message = WindowMessage{due->window, WM_TIMER, due->id, 0, now, input_.pointer(), 0};
                return true;
            }
        }
        // A due hover is queued as WM_MOUSEHOVER; take it in the next round.
        if (!input_.deliverDueHover(now))
            break;
    }
    return false;
}

bool WindowSystem::translateMessage(const WindowMessage& message)
{
    if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || message.character == 0)
        return false;
    WindowMessage character = message;
    character.message = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    character.wParam = static_cast<WParam>(message.character);
    character.character = 0;
    // Putting the character at the queue's front makes it the next message, before anything posted
    // earlier.
    queue_.postFront(character);
    return true;
}

LResult WindowSystem::dispatchMessage(const WindowMessage& message)
{
    // A message for a released window is dropped with result 0.
    if (!record(message.window))
        return 0;
    const LResult result = sendMessage(message.window, message.message, message.wParam, message.lParam);
    // A procedure that leaves its window unpainted would be asked again and
    // again; the request is dropped instead.
    if (message.message == WM_PAINT)
        if (WindowRecord* window = record(message.window))
            window->dirty = Region();
    return result;
}

LResult WindowSystem::defWindowProc(WindowHandle handle, unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
        return 1;
    case WM_CLOSE:
        destroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(handle, WM_CLOSE);
        return 0;
    case WM_PAINT: {
        // Default painting presents the dirty parts as the surface holds them and clears the dirty
        // region.
        PaintStruct paint = beginPaint(handle);
        endPaint(handle, paint);
        return 0;
    }
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        // The parent answers first; a nonzero reply ends the search, otherwise the class cursor is
        // used only over the client hit area.
        if (isChild(handle) && sendMessage(parentOf(handle), WM_SETCURSOR, wParam, lParam))
            return 1;
        if (lowWord(static_cast<std::uintptr_t>(lParam)) == HTCLIENT)
            if (const WindowRecord* window = record(handle))
                setCursor(window->windowClass.cursor);
        return 0;
    case WM_RBUTTONUP: {
        // The click point is turned into screen coordinates for WM_CONTEXTMENU.
        const Point screen = clientToScreen(handle, Point{xFromLParam(lParam), yFromLParam(lParam)});
        sendMessage(handle, WM_CONTEXTMENU, static_cast<WParam>(handle), makeLParam(screen.x, screen.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // These bubble up through parents until a top-level window, where the default result is 0.
        if (isChild(handle))
            return sendMessage(parentOf(handle), message, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // Focus moves to the activated window only when it is not already inside it, so a focused
        // child keeps its focus.
        if (lowWord(wParam) != WA_INACTIVE && topLevel(focus_) != handle)
            setFocus(handle);
        return 0;
    case WM_SETTEXT:
        // A null text pointer sets an empty title.
        setTitle(handle, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 1;
    default:
        return 0;
    }
}

bool WindowSystem::setTimer(WindowHandle window, std::uintptr_t id, unsigned milliseconds)
{
    if (!record(window))
        return false;
    timers_.set(window, id, milliseconds, tickCount());
    return true;
}

std::optional<std::uint64_t> WindowSystem::untilNextTimer() const
{
    const std::uint64_t now = tickCount();
    std::optional<std::uint64_t> wait = timers_.untilNext(now);
    // The loop waits for whichever comes first, a timer or a hover; nullopt means neither is
    // pending.
    if (std::optional<std::uint64_t> hover = input_.untilHover(now); hover && (!wait || *hover < *wait))
        wait = hover;
    return wait;
}

bool WindowSystem::killTimer(WindowHandle window, std::uintptr_t id) { return timers_.kill(window, id); }

bool WindowSystem::trackMouseEvent(WindowHandle window, unsigned flags, unsigned hoverMs)
{
    return input_.trackMouseEvent(window, flags, hoverMs);
}

bool WindowSystem::invalidateRect(WindowHandle handle, const Rect* rect, bool erase)
{
    WindowRecord* window = record(handle);
    if (!window)
        return false;
    // The area is clipped to the client rectangle; an empty result changes nothing and still
    // returns true.
    const Rect client{0, 0, window->width(), window->height()};
    const Rect area = rect ? rect->intersected(client) : client;
    if (area.isEmpty())
        return true;
    window->dirty.unite(Region(area));
    // Erase requests add up until beginPaint clears the flag.
    window->erase = window->erase || erase;
    return true;
}

bool WindowSystem::validateRect(WindowHandle handle, const Rect* rect)
{
    WindowRecord* window = record(handle);
    if (!window)
        return false;
    // Only a rectangle covering the whole dirty area validates it.
    const Rect bounds = window->dirty.bounds();
    // Example: dirty bounds {0, 0, 100, 100} and rect {0, 0, 50, 100} intersect to {0, 0, 50,
    // 100}, not the bounds, so nothing is validated; a null rect validates everything.
    if (!rect || rect->intersected(bounds) == bounds)
        window->dirty = Region();
    return true;
}

Rect WindowSystem::updateRect(WindowHandle handle) const
{
    const WindowRecord* window = record(handle);
    return window ? window->dirty.bounds() : Rect{};
}

bool WindowSystem::updateWindow(WindowHandle handle)
{
    const WindowRecord* window = record(handle);
    if (!window)
        return false;
    // Paints at once, bypassing the queue, when the window is dirty and visible.
    if (!window->dirty.isEmpty() && isVisible(handle))
        dispatchMessage(WindowMessage{handle, WM_PAINT, 0, 0, tickCount(), input_.pointer(), 0});
    return true;
}

WindowHandle WindowSystem::findPaintable() const
{
    for (const auto& [handle, window] : windows_)
        if (!window->dirty.isEmpty() && !window->destroying && isVisible(handle))
            return handle;
    return NoWindow;
}

PaintStruct WindowSystem::beginPaint(WindowHandle handle)
{
    WindowRecord* window = record(handle);
    if (!window)
        return {};
    // The dirty area is taken and cleared before WM_ERASEBKGND, so anything invalidated while
    // painting forms a fresh area for the next WM_PAINT.
    PaintStruct paint{&window->surface, window->dirty.bounds(), window->dirty.rects()};
    window->dirty = Region();
    if (std::exchange(window->erase, false))
        sendMessage(handle, WM_ERASEBKGND, 0, 0);
    return paint;
}

void WindowSystem::endPaint(WindowHandle handle, const PaintStruct& paint)
{
    // Each dirty rectangle is presented separately rather than their bounding box.
    for (const Rect& part : paint.parts)
        present(handle, part);
}

Surface* WindowSystem::surface(WindowHandle handle)
{
    WindowRecord* window = record(handle);
    return window ? &window->surface : nullptr;
}

void WindowSystem::representArea(WindowHandle handle, const Rect& area)
{
    // When the exposed area is already wholly dirty, the coming WM_PAINT will present it, so
    // nothing is done now.
    if (const WindowRecord* window = record(handle); window && !window->destroying && isVisible(handle)) {
        const Region exposed(area.intersected(Rect{0, 0, window->width(), window->height()}));
        if (exposed.isEmpty() || window->dirty.intersected(exposed) == exposed)
            return;
    }
    // Hidden, destroying and unknown windows still reach present, which returns early for them.
    present(handle, area);
}

void WindowSystem::present(WindowHandle handle, const Rect& area)
{
    const WindowRecord* window = record(handle);
    const WindowHandle topHandle = topLevel(handle);
    WindowRecord* top = record(topHandle);
    if (!window || !top || !isVisible(handle) || area.isEmpty())
        return;
    const Rect windowScreen = screenRectOf(*window);
    // The area moves from the window's client space into the top-level's. Example: top-level at
    // (100, 50), child at screen (110, 70), area {0, 0, 20, 10} becomes {10, 20, 30, 30}, then
    // clipped to the top-level size.
    const Rect topArea = area.offset(windowScreen.left - top->rect.left, windowScreen.top - top->rect.top)
                             .intersected(Rect{0, 0, top->width(), top->height()});
    if (topArea.isEmpty())
        return;
    backend_->present(topHandle, WindowCompositor::frame(*top, topArea, lookup()), topArea);
    ++screenGeneration_;
}

std::function<const WindowRecord*(WindowHandle)> WindowSystem::lookup() const
{
    // The lookup keeps a pointer to this system and must not outlive it.
    return [this](WindowHandle handle) { return record(handle); };
}

Surface WindowSystem::composeScreen(std::uint32_t desktopColour) const
{
    std::vector<WindowRecord*> stack;
    // Every z-order handle must have a record, which releaseRecord keeps true by removing both
    // together.
    for (WindowHandle handle : zOrder_)
        stack.push_back(windows_.at(handle).get());
    return WindowCompositor::screen(stack, backend_->screenRect(), desktopColour, lookup());
}

void WindowSystem::nativeMoved(WindowHandle handle, const Rect& screenRect)
{
    WindowRecord* window = record(handle);
    // Only top-level moves are taken from the native side, and they are not sent back to it.
    if (!window || window->isChild() || window->rect == screenRect)
        return;
    const Rect old = window->rect;
    window->rect = screenRect;
    ++screenGeneration_;
    // The same rules as setWindowPos: resize and WM_SIZE only on a size change, then WM_MOVE only
    // on a position change.
    if (screenRect.width() != old.width() || screenRect.height() != old.height()) {
        resizeSurface(*window);
        sendMessage(handle, WM_SIZE, SIZE_RESTORED, makeLParam(screenRect.width(), screenRect.height()));
    }
    if (record(handle) && (screenRect.left != old.left || screenRect.top != old.top))
        sendMessage(handle, WM_MOVE, 0, makeLParam(screenRect.left, screenRect.top));
}

// A native close goes through WM_SYSCOMMAND, so a procedure can refuse it by handling WM_CLOSE
// without destroying the window.
void WindowSystem::nativeCloseRequested(WindowHandle window) { sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void WindowSystem::nativeDeactivated()
{
    // Input state is released before activation is cleared.
    input_.releaseAll();
    setActiveWindow(NoWindow);
}

} // namespace pelmo::platform
