#include "X11ActiveWindowSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "X11WindowNames.h"
#include "platform/x11/X11OpenFailure.h"

namespace pelmo::platform {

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
            *error = x11OpenFailure(display);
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
    const auto window = x11CardinalProperty(state_->display, state_->root, state_->activeWindow, XA_WINDOW);
    if (!window || *window == 0)
        return {};
    return x11WindowNames(state_->display, static_cast<Window>(*window), state_->pid);
}

} // namespace pelmo::platform
