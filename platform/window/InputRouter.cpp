/*
 * Turns raw pointer, button, wheel and key events into window messages and posts them through the
 * WindowSystem queue, each stamped with the current tick and pointer position. Pointer messages go
 * to the capture window when there is one, otherwise to the window under the stored pointer; key
 * messages go to the focus window, or failing that the active window. keys_ holds a down bit and a
 * toggle bit per virtual key, and is updated before each message is built so that its MK_ flags
 * match the event. tracking_ drives hover and leave, lastPress_ drives double clicks, and
 * dragWindow_ drives caption drags. Buttons and the wheel use the position last given to
 * pointerMoved, so moves must be reported before presses.
 */
#include "platform/window/InputRouter.h"

#include <cstdlib>

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

namespace {

// How far the pointer may wander and still count as resting (hover) or as
// the same place (double click): two pixels each way.
constexpr int restingDistance = 2;
// Hover delay used when trackMouseEvent is passed hoverDefault.
constexpr unsigned defaultHoverMs = 400;
// The hoverMs value that asks trackMouseEvent for defaultHoverMs instead of a delay of its own.
constexpr unsigned hoverDefault = 0xFFFFFFFFu;

// Gives the keys_ slot a button's state is kept in, so that keyState and mouseKeyFlags see buttons
// as keys. The return after the switch is reached only by a value outside the enum.
unsigned buttonKey(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
    case MouseButton::X1: return VK_XBUTTON1;
    case MouseButton::X2: return VK_XBUTTON2;
    }
    return VK_LBUTTON;
}

struct ButtonMessages {
    unsigned down;
    unsigned up;
    unsigned doubleClick;
};

// X1 and X2 share one set of messages; buttonChanged tells them apart by the XBUTTON1 or XBUTTON2
// it puts in the high word of wParam.
ButtonMessages buttonMessages(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    case MouseButton::Right: return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case MouseButton::Middle: return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    case MouseButton::X1:
    case MouseButton::X2: return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK};
    }
    return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
}

// A square test, not a circle: (10,10) and (12,8) are near, while (13,10) is not, because x
// differs by 3.
[[nodiscard]] bool near(Point a, Point b)
{
    return std::abs(a.x - b.x) <= restingDistance && std::abs(a.y - b.y) <= restingDistance;
}

} // namespace

// Capture overrides hit testing entirely. Without capture, windowAt decides, using the display's
// window as a hint.
WindowHandle InputRouter::target(WindowHandle nativeWindow) const
{
    if (system_.capture() != NoWindow)
        return system_.capture();
    return system_.windowAt(pointer_, nativeWindow);
}

// The posted message carries the tick count and pointer position at the moment of posting, not at
// the time of the raw event.
void InputRouter::post(WindowHandle window, unsigned message, WParam wParam, LParam lParam, char32_t character)
{
    system_.postMessage(WindowMessage{window, message, wParam, lParam, system_.tickCount(), pointer_, character});
}

void InputRouter::setDown(unsigned virtualKey, bool down)
{
    // The code is masked to 0..255, so any value indexes inside keys_.
    std::uint8_t& state = keys_[virtualKey & 0xFF];
    // Only the down bit changes; the toggle bit survives presses and releases.
    state = static_cast<std::uint8_t>(down ? (state | 0x80) : (state & ~0x80));
}

std::int16_t InputRouter::keyState(unsigned virtualKey) const
{
    const std::uint8_t state = keys_[virtualKey & 0xFF];
    // A state of 0x81 (down and toggled) gives 0x8001, a negative int16_t. Callers can therefore
    // test for "down" with a sign check.
    return static_cast<std::int16_t>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

unsigned InputRouter::mouseKeyFlags() const
{
    // buttonChanged records the button before posting. A press message's flags therefore include
    // the button just pressed, and a release message's flags exclude it.
    auto down = [this](unsigned key) { return (keys_[key] & 0x80) != 0; };
    unsigned flags = 0;
    flags |= down(VK_LBUTTON) ? MK_LBUTTON : 0;
    flags |= down(VK_RBUTTON) ? MK_RBUTTON : 0;
    flags |= down(VK_MBUTTON) ? MK_MBUTTON : 0;
    flags |= down(VK_XBUTTON1) ? MK_XBUTTON1 : 0;
    flags |= down(VK_XBUTTON2) ? MK_XBUTTON2 : 0;
    flags |= down(VK_SHIFT) ? MK_SHIFT : 0;
    flags |= down(VK_CONTROL) ? MK_CONTROL : 0;
    return flags;
}

void InputRouter::leaveIfOutside(WindowHandle target)
{
    // Fires only when leave tracking is on and the target differs from the tracked window. A
    // target of NoWindow, meaning the pointer is over none of ours, counts as leaving.
    if (!tracking_.leave || tracking_.window == NoWindow || target == tracking_.window)
        return;
    post(tracking_.window, WM_MOUSELEAVE, 0, 0);
    // The whole record is reset, so a pending hover for that window is dropped along with the
    // leave.
    tracking_ = Tracking{};
}

bool InputRouter::overOwnWindow() const
{
    // A hint whose window is no longer visible is ignored, so windowAt searches without it.
    const WindowHandle hint = system_.isVisible(pointerHint_) ? pointerHint_ : NoWindow;
    return system_.windowAt(pointer_, hint) != NoWindow;
}

void InputRouter::pointerMoved(Point screen, WindowHandle nativeWindow)
{
    pointer_ = screen;
    pointerHint_ = nativeWindow;
    // While dragging, motion only moves the window, keeping the pointer at the same spot on it.
    // With offset (30,10) and pointer (500,300) the window goes to (470,290). No hit test or
    // WM_MOUSEMOVE happens.
    if (dragWindow_ != NoWindow) {
        system_.setWindowPos(dragWindow_, ZOrder::Keep, screen.x - dragOffset_.x, screen.y - dragOffset_.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const WindowHandle to = target(nativeWindow);
    leaveIfOutside(to);
    if (to == NoWindow || !system_.isEnabled(to))
        return;
    // The hover countdown restarts only when the pointer leaves the two-pixel box around the
    // anchor, so small jitter does not postpone WM_MOUSEHOVER.
    if (tracking_.hover && tracking_.window == to && !near(screen, tracking_.anchor)) {
        tracking_.anchor = screen;
        tracking_.hoverStart = system_.tickCount();
    }
    int hit = HTCLIENT;
    // Hit testing and WM_SETCURSOR happen only without capture; under capture every position
    // counts as client area.
    if (system_.capture() == NoWindow) {
        hit = static_cast<int>(system_.sendMessage(to, WM_NCHITTEST, 0, makeLParam(screen.x, screen.y)));
        // sendMessage runs the window procedure at once, and that may destroy the window. The
        // handle is checked again before it is used.
        if (!system_.isWindow(to))
            return;
        system_.sendMessage(to, WM_SETCURSOR, static_cast<WParam>(to), makeLParam(hit, static_cast<int>(WM_MOUSEMOVE)));
    }
    // Positions over the frame or caption post no WM_MOUSEMOVE.
    if (hit != HTCLIENT || !system_.isWindow(to))
        return;
    const Point client = system_.screenToClient(to, screen);
    post(to, WM_MOUSEMOVE, mouseKeyFlags(), makeLParam(client.x, client.y));
}

bool InputRouter::startDrag(WindowHandle window)
{
    const Rect rect = system_.windowRect(window);
    dragWindow_ = window;
    // Distance from the window's top-left corner to the pointer at the press, held fixed for the
    // whole drag.
    dragOffset_ = Point{pointer_.x - rect.left, pointer_.y - rect.top};
    return true;
}

void InputRouter::buttonChanged(MouseButton button, bool pressed)
{
    // The button state is stored first, so mouseKeyFlags in the posted message already reflects
    // this event.
    setDown(buttonKey(button), pressed);
    // Releasing the left button ends a caption drag and posts nothing, because the drag's press
    // posted nothing either.
    if (!pressed && dragWindow_ != NoWindow && button == MouseButton::Left) {
        dragWindow_ = NoWindow;
        return;
    }
    // Only when another program's window or the desktop is under the pointer and nothing has
    // capture.
    if (pressed && system_.popupGrab() != NoWindow && system_.capture() == NoWindow && !overOwnWindow()) {
        // A press outside every window of ours ends the pop-up, and nothing
        // else: the display gave it to us only for that.
        post(system_.popupGrab(), WM_CANCELMODE, 0, 0);
        return;
    }
    // Uses the stored pointer_ with no display hint, so pointerMoved must already have reported
    // the position of the press.
    WindowHandle to = target(NoWindow);
    if (to == NoWindow || !system_.isEnabled(to))
        return;
    const ButtonMessages messages = buttonMessages(button);
    // The high word of wParam for X buttons; zero for the other buttons.
    const WParam xButton = button == MouseButton::X1 ? XBUTTON1 : button == MouseButton::X2 ? XBUTTON2 : 0;
    // A release goes straight to the target's client coordinates, with no hit test or activation,
    // even when the pointer is over the frame.
    if (!pressed) {
        const Point client = system_.screenToClient(to, pointer_);
        post(to, messages.up, makeWParam(mouseKeyFlags(), static_cast<unsigned>(xButton)),
             makeLParam(client.x, client.y));
        return;
    }

    int hit = HTCLIENT;
    if (system_.capture() == NoWindow) {
        hit = static_cast<int>(system_.sendMessage(to, WM_NCHITTEST, 0, makeLParam(pointer_.x, pointer_.y)));
        if (!system_.isWindow(to))
            return;
    }
    const WindowHandle top = system_.topLevel(to);
    // Activates the top-level window unless it is already active or has WS_EX_NOACTIVATE.
    // Activation handlers may destroy `to`, hence the check after it.
    if (top != system_.activeWindow() && (system_.exStyle(top) & WS_EX_NOACTIVATE) == 0) {
        system_.setActiveWindow(top);
        if (!system_.isWindow(to))
            return;
    }
    // A left press on the caption drags the top-level window, not `to`, and posts no button
    // message.
    if (hit == HTCAPTION && button == MouseButton::Left) {
        startDrag(top);
        return;
    }
    // Border, corner and other non-client hits post nothing.
    if (hit != HTCLIENT)
        return;

    const std::uint64_t now = system_.tickCount();
    const WindowRecord* window = system_.record(to);
    // Only classes with CS_DBLCLKS get double clicks; for all others every press is a plain down.
    const bool wantsDoubleClicks = window && (window->windowClass.style & CS_DBLCLKS) != 0;
    // Suppose a press at tick 1000 and another at 1300, with doubleClickTime 500, in the same
    // window with the same button and within two pixels. The second press becomes a double click.
    const bool doubleClick = wantsDoubleClicks && lastPress_.valid && lastPress_.window == to &&
                             lastPress_.button == button && now - lastPress_.time <= system_.doubleClickTime() &&
                             near(pointer_, lastPress_.point);
    if (doubleClick)
        lastPress_.valid = false;  // a third press starts again
    else
        lastPress_ = LastPress{to, button, now, pointer_, true};
    const Point client = system_.screenToClient(to, pointer_);
    post(to, doubleClick ? messages.doubleClick : messages.down,
         makeWParam(mouseKeyFlags(), static_cast<unsigned>(xButton)), makeLParam(client.x, client.y));
}

void InputRouter::wheelTurned(int delta)
{
    // No hit test here: the wheel goes to the capture window or the window under the pointer, if
    // it is enabled.
    const WindowHandle to = target(NoWindow);
    if (to == NoWindow || !system_.isEnabled(to))
        return;
    // The delta is cut to 16 bits, so -120 becomes 0xFF88 and stays recoverable as a signed word.
    // lParam holds screen coordinates, not client ones.
    post(to, WM_MOUSEWHEEL, makeWParam(mouseKeyFlags(), static_cast<unsigned>(static_cast<std::uint16_t>(delta))),
         makeLParam(pointer_.x, pointer_.y));
}

void InputRouter::keyChanged(unsigned virtualKey, bool pressed, bool extended, char32_t character, unsigned scanCode)
{
    // Codes above 255 are folded into the table's range.
    virtualKey &= 0xFF;
    unsigned generic = virtualKey;
    unsigned sided = 0;
    // `generic` is the code the message carries, and `sided` is the side-specific slot that gets
    // updated. A plain VK_SHIFT counts as the left Shift, while plain Control and Alt pick their
    // side from `extended`.
    switch (virtualKey) {
    case VK_SHIFT: sided = VK_LSHIFT; break;
    case VK_CONTROL: sided = extended ? VK_RCONTROL : VK_LCONTROL; break;
    case VK_MENU: sided = extended ? VK_RMENU : VK_LMENU; break;
    case VK_LSHIFT:
    case VK_RSHIFT: generic = VK_SHIFT; sided = virtualKey; break;
    case VK_LCONTROL:
    case VK_RCONTROL: generic = VK_CONTROL; sided = virtualKey; break;
    case VK_LMENU:
    case VK_RMENU: generic = VK_MENU; sided = virtualKey; break;
    default: break;
    }
    // Right Ctrl and right Alt always carry the extended bit, even when the caller did not set it.
    if (sided == VK_RCONTROL || sided == VK_RMENU)
        extended = true;

    // Read before the table changes, so wasDown, altHeld and controlHeld describe the state before
    // this event.
    const bool wasDown = (keys_[generic] & 0x80) != 0;
    const bool altHeld = (keys_[VK_MENU] & 0x80) != 0;
    const bool controlHeld = (keys_[VK_CONTROL] & 0x80) != 0;
    if (sided) {
        setDown(sided, pressed);
        const unsigned left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        // The generic code stays down while either side is down, so releasing left Shift while
        // right Shift is held keeps VK_SHIFT down. This relies on each right-hand code being the
        // left-hand code plus one.
        setDown(generic, (keys_[left] & 0x80) || (keys_[left + 1] & 0x80));
    } else {
        setDown(generic, pressed);
    }
    // The toggle flips only on the first press, not on auto-repeat presses while the key is
    // already down.
    if (pressed && !wasDown && (generic == VK_CAPITAL || generic == VK_NUMLOCK || generic == VK_SCROLL))
        keys_[generic] ^= 0x01;

    // Alt and F10 are system keys, and so is any key pressed while Alt is held without Ctrl.
    // Ctrl+Alt combinations stay ordinary keys.
    const bool system = generic == VK_MENU || generic == VK_F10 || (altHeld && !controlHeld);
    const unsigned message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The layout is: repeat count 1 in the low word, scan code in bits 16–23, then extended (24),
    // Alt context (29), previous state (30) and release (31). A first press of scan code 0x2A
    // without Alt gives 0x002A0001.
    std::uint32_t flags = 1u | ((scanCode & 0xFFu) << 16);
    flags |= extended ? (1u << 24) : 0u;
    flags |= (altHeld || (generic == VK_MENU && pressed)) ? (1u << 29) : 0u;
    flags |= (wasDown || !pressed) ? (1u << 30) : 0u;
    flags |= pressed ? 0u : (1u << 31);

    // If neither a focus window nor an active window exists, the key is dropped.
    WindowHandle to = system_.focus();
    if (to == NoWindow)
        to = system_.activeWindow();
    if (to == NoWindow)
        return;
    // Text travels only with presses.
    post(to, message, generic, static_cast<LParam>(flags), pressed ? character : 0);
}

void InputRouter::releaseAll()
{
    // Clears every down bit but keeps the toggle bits, so Caps Lock and Num Lock keep their state.
    for (std::uint8_t& state : keys_)
        state = static_cast<std::uint8_t>(state & 0x01);
    dragWindow_ = NoWindow;
}

bool InputRouter::trackMouseEvent(WindowHandle window, unsigned flags, unsigned hoverMs)
{
    // A cancel touches only the tracked window and reports success even when another window, or
    // none, is tracked.
    if (flags & TME_CANCEL) {
        if (tracking_.window == window) {
            tracking_.hover = tracking_.hover && !(flags & TME_HOVER);
            tracking_.leave = tracking_.leave && !(flags & TME_LEAVE);
            if (!tracking_.hover && !tracking_.leave)
                tracking_ = Tracking{};
        }
        return true;
    }
    // A request that is not a cancel fails for a handle that is no longer a window.
    if (!system_.isWindow(window))
        return false;
    // Only one window is tracked at a time; tracking another window discards the first window's
    // requests.
    if (tracking_.window != window)
        tracking_ = Tracking{};
    tracking_.window = window;
    if (flags & TME_HOVER) {
        tracking_.hover = true;
        tracking_.hoverMs = hoverMs == hoverDefault ? defaultHoverMs : hoverMs;
        tracking_.hoverStart = system_.tickCount();
        tracking_.anchor = pointer_;
    }
    if (flags & TME_LEAVE) {
        tracking_.leave = true;
        // Asking to hear of a leave while already outside hears of it at once.
        if (system_.capture() != window && system_.windowAt(pointer_) != window)
            leaveIfOutside(NoWindow);
    }
    return true;
}

// Returns nullopt when no hover is pending, and 0 once it is overdue. With hoverStart 1000,
// hoverMs 400 and now 1250 it returns 150.
std::optional<std::uint64_t> InputRouter::untilHover(std::uint64_t now) const
{
    if (!tracking_.hover)
        return std::nullopt;
    const std::uint64_t due = tracking_.hoverStart + tracking_.hoverMs;
    return due > now ? due - now : 0;
}

bool InputRouter::deliverDueHover(std::uint64_t now)
{
    // A hover fires once: the hover flag is cleared, and the record survives only if a leave is
    // still wanted.
    if (!tracking_.hover || now < tracking_.hoverStart + tracking_.hoverMs)
        return false;
    const WindowHandle window = tracking_.window;
    tracking_.hover = false;
    if (!tracking_.leave)
        tracking_ = Tracking{};
    // The hover is used up even when its window has gone; false tells the caller nothing was
    // posted.
    if (!system_.isWindow(window))
        return false;
    const Point client = system_.screenToClient(window, pointer_);
    post(window, WM_MOUSEHOVER, mouseKeyFlags(), makeLParam(client.x, client.y));
    return true;
}

// Drops every reference to the window, so no later move, click, drag or hover goes to a stale
// handle.
void InputRouter::forgetWindow(WindowHandle window)
{
    if (tracking_.window == window)
        tracking_ = Tracking{};
    if (lastPress_.window == window)
        lastPress_.valid = false;
    if (dragWindow_ == window)
        dragWindow_ = NoWindow;
    if (pointerHint_ == window)
        pointerHint_ = NoWindow;
}

} // namespace pelmo::platform
