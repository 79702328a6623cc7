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

bool XTestInput::key(unsigned virtualKey, bool pressed)
{
    const std::optional<unsigned long> keysym = platform::X11KeyMap::keysymFor(virtualKey);
    if (!connection_ || !keysym)
        return false;
    const KeyCode code = XKeysymToKeycode(connection_->display, *keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(connection_->display, code, pressed ? True : False, CurrentTime);
    XFlush(connection_->display);
    return true;
}

bool XTestInput::click(int x, int y, unsigned buttonNumber)
{
    return motion(x, y) && button(buttonNumber, true) && button(buttonNumber, false);
}

bool XTestInput::tap(unsigned virtualKey) { return key(virtualKey, true) && key(virtualKey, false); }

} // namespace pelmo::test
