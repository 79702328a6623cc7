/*
 * Sends synthetic pointer and key events to an X server through the XTest extension. The
 * constructor opens the display and keeps the connection only when XTest is present. Every method
 * checks for that connection and returns false without it. Each event is flushed at once, and key
 * events go either through the program's virtual-key map or by raw keysym.
 */
#include "tests/support/XTestInput.h"

#include <optional>

#include "platform/x11/X11KeyMap.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pelmo::test {

struct XTestInput::Connection {
    Display* display = nullptr;
};

XTestInput::XTestInput(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // A server without XTest takes no fake events, so the connection is closed and the object
    // stays not ready.
    if (!XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(connection);
        return;
    }
    connection_ = new Connection{connection};
}

XTestInput::~XTestInput()
{
    if (connection_) {
        XCloseDisplay(connection_->display);
        delete connection_;
    }
}

bool XTestInput::ready() const { return connection_ != nullptr; }

bool XTestInput::motion(int x, int y)
{
    if (!connection_)
        return false;
    // XFlush sends the request now instead of leaving it in Xlib's output buffer until some later
    // call.
    XTestFakeMotionEvent(connection_->display, DefaultScreen(connection_->display), x, y, CurrentTime);
    XFlush(connection_->display);
    return true;
}

bool XTestInput::button(unsigned button, bool pressed)
{
    if (!connection_)
        return false;
    XTestFakeButtonEvent(connection_->display, button, pressed ? True : False, CurrentTime);
    XFlush(connection_->display);
    return true;
}

namespace {

bool sendKey(Display* display, unsigned long keysym, bool pressed)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // A keysym that no key in the server's keymap produces gives keycode 0, and nothing is sent.
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display, code, pressed ? True : False, CurrentTime);
    XFlush(display);
    return true;
}

} // namespace

bool XTestInput::key(unsigned virtualKey, bool pressed)
{
    const std::optional<unsigned long> keysym = platform::X11KeyMap::keysymFor(virtualKey);
    // False when the virtual key has no keysym in the map, or the server has no key for that
    // keysym.
    return connection_ && keysym && sendKey(connection_->display, *keysym, pressed);
}

bool XTestInput::click(int x, int y, unsigned buttonNumber)
{
    return motion(x, y) && button(buttonNumber, true) && button(buttonNumber, false);
}

// The release is sent only when the press succeeded, so a failing key is never left held down.
bool XTestInput::tap(unsigned virtualKey) { return key(virtualKey, true) && key(virtualKey, false); }

bool XTestInput::tapKeysym(unsigned long keysym)
{
    return connection_ && sendKey(connection_->display, keysym, true) && sendKey(connection_->display, keysym, false);
}

} // namespace pelmo::test
