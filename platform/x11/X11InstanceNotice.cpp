#include "platform/x11/X11InstanceNotice.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>
#include <strings.h>

#include "platform/x11/X11OpenFailure.h"

namespace pelmo::platform {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// Windows of other clients may go away while they are looked at; Xlib's
// default handler would end the process for that. Set when a request failed.
bool requestFailed = false;
int noteError(Display*, XErrorEvent*)
{
    requestFailed = true;
    return 0;
}

// How far below a top-level window its client window may sit: a window
// manager's frame, and a frame inside a decoration.
constexpr int maxDepth = 3;

[[nodiscard]] bool hasClass(Display* display, Window window, const std::string& wanted)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool matches = hint.res_class && ::strcasecmp(hint.res_class, wanted.c_str()) == 0;
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return matches;
}

// The first window at or below `window` of the class, top of the stack first.
Window findClass(Display* display, Window window, const std::string& wanted, int depth)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // Children come bottom first.
    for (unsigned i = count; i-- > 0 && !found;)
        if (hasClass(display, children[i], wanted))
            found = children[i];
    for (unsigned i = count; i-- > 0 && !found && depth + 1 < maxDepth;)
        found = findClass(display, children[i], wanted, depth + 1);
    if (children)
        XFree(children);
    return found;
}

} // namespace

X11InstanceNotice::Result X11InstanceNotice::send(std::string_view windowClass, const std::string& display,
                                                  std::string* error)
{
    DisplayConnection connection(XOpenDisplay(display.empty() ? nullptr : display.c_str()));
    if (!connection) {
        if (error)
            *error = x11OpenFailure(display);
        return Result::NoDisplay;
    }
    Display* x = connection.get();
    XErrorHandler previous = XSetErrorHandler(noteError);
    const Window target = findClass(x, XDefaultRootWindow(x), std::string(windowClass), 0);
    Result result = Result::NotFound;
    if (target) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom(x, atomName, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(message);
        XSync(x, False);
        requestFailed = false;
        XSendEvent(x, target, False, NoEventMask, &event);
        XSync(x, False);
        // The window went away in the meantime: its program is ending.
        result = requestFailed ? Result::NotFound : Result::Sent;
    }
    XSetErrorHandler(previous);
    return result;
}

} // namespace pelmo::platform
