#include "X11ActiveWindowSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pelmo::platform {

namespace {

// A window can go away between the root naming it and its properties being
// read; that BadWindow is expected and means "no names". Xlib's handler is
// process-wide, so it is replaced only around those reads.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

struct X11ActiveWindowSource::State {
    Display* display = nullptr;
    Window root = 0;
    Atom activeWindow = 0;
    Atom pid = 0;
};

X11ActiveWindowSource::X11ActiveWindowSource(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

X11ActiveWindowSource::~X11ActiveWindowSource()
{
    XCloseDisplay(state_->display);
}

std::unique_ptr<X11ActiveWindowSource> X11ActiveWindowSource::connect(const std::string& display, std::string* error)
{
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!state->display) {
        if (error)
            *error = "cannot open the X display " + (display.empty() ? std::string("($DISPLAY)") : display);
        return nullptr;
    }
    state->root = DefaultRootWindow(state->display);
    state->activeWindow = XInternAtom(state->display, "_NET_ACTIVE_WINDOW", False);
    state->pid = XInternAtom(state->display, "_NET_WM_PID", False);
    XSelectInput(state->display, state->root, PropertyChangeMask);
    XFlush(state->display);
    return std::unique_ptr<X11ActiveWindowSource>(new X11ActiveWindowSource(std::move(state)));
}

int X11ActiveWindowSource::fd() const
{
    return ConnectionNumber(state_->display);
}

std::optional<ActiveWindow> X11ActiveWindowSource::initialWindow()
{
    return activeWindow();
}

std::optional<ActiveWindow> X11ActiveWindowSource::readChanges()
{
    std::optional<ActiveWindow> latest;
    for (;;) {
        bool changed = false;
        while (XPending(state_->display) > 0) {
            XEvent event;
            XNextEvent(state_->display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == state_->root
                && event.xproperty.atom == state_->activeWindow)
                changed = true;
        }
        if (!changed)
            return latest;
        latest = activeWindow();
        // Events that arrived while the window's properties were read wait
        // in Xlib's queue, where they would not wake the owner's poll.
        if (XQLength(state_->display) == 0)
            return latest;
    }
}

ActiveWindow X11ActiveWindowSource::activeWindow() const
{
    Display* display = state_->display;
    const auto cardinal = [display](Window window, Atom property, Atom type) -> std::optional<unsigned long> {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &after,
                               &data) == Success
            && actualType == type && format == 32 && count == 1)
            value = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        return value;
    };

    ActiveWindow active;
    const auto window = cardinal(state_->root, state_->activeWindow, XA_WINDOW);
    if (!window || *window == 0)
        return active;
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, static_cast<Window>(*window), &hint)) {
        active.addName(hint.res_name ? hint.res_name : "");
        active.addName(hint.res_class ? hint.res_class : "");
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    const auto pid = cardinal(static_cast<Window>(*window), state_->pid, XA_CARDINAL);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (pid)
        active.addExecutableOf(static_cast<long>(*pid));
    return active;
}

} // namespace pelmo::platform
