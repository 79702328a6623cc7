/*
 * Turns the main window's key and button messages into packets while a handler listens, folding
 * left- and right-hand modifier codes into the key table's single codes; each message yields at
 * most one packet, and messages not listed are dropped.
 */
#include "platform/input/RawInputSource.h"

#include "platform/window/WindowMessages.h"

namespace pelmo::platform {

std::uint32_t recorderVirtualKey(unsigned virtualKey)
{
    // Example: 0xA1 and 0xA0 both come back as 0x10; any code outside these six returns unchanged.
    switch (virtualKey) {
    case 0xA0: // VK_LSHIFT
    case 0xA1: // VK_RSHIFT
        return 0x10;
    case 0xA2: // VK_LCONTROL
    case 0xA3: // VK_RCONTROL
        return 0x11;
    case 0xA4: // VK_LMENU
    case 0xA5: // VK_RMENU
        return 0x12;
    default:
        return virtualKey;
    }
}

void WindowRawInput::windowMessage(unsigned message, WParam wParam, LParam lParam, std::chrono::nanoseconds time)
{
    (void)lParam;
    // Before start or after stop no packet is made, so messages between recordings are ignored.
    if (!listening())
        return;
    auto button = [&](RawMouseButton which, bool pressed) { deliver(RawInputPacket::mouse(which, pressed, time)); };
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        deliver(RawInputPacket::key(recorderVirtualKey(static_cast<unsigned>(wParam)), true, time));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        deliver(RawInputPacket::key(recorderVirtualKey(static_cast<unsigned>(wParam)), false, time));
        break;
    case WM_LBUTTONDOWN:
    // A double click's second press counts as a plain press, so the recorder sees press, release,
    // press, release.
    case WM_LBUTTONDBLCLK:
        button(RawMouseButton::Left, true);
        break;
    case WM_LBUTTONUP:
        button(RawMouseButton::Left, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        button(RawMouseButton::Right, true);
        break;
    case WM_RBUTTONUP:
        button(RawMouseButton::Right, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        button(RawMouseButton::Middle, true);
        break;
    case WM_MBUTTONUP:
        button(RawMouseButton::Middle, false);
        break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP: {
        const unsigned which = highWord(wParam);
        if (which == XBUTTON1 || which == XBUTTON2)
            button(which == XBUTTON1 ? RawMouseButton::Back : RawMouseButton::Forward, message != WM_XBUTTONUP);
        break;
    }
    case WM_MOUSEWHEEL: {
        // The delta is the signed high word and gives one packet however large it is: +120 gives
        // WheelUp, -240 a single WheelDown, 0 nothing.
        const auto delta = static_cast<std::int16_t>(highWord(wParam));
        if (delta != 0)
            button(delta > 0 ? RawMouseButton::WheelUp : RawMouseButton::WheelDown, true);
        break;
    }
    default:
        break;
    }
}

} // namespace pelmo::platform
