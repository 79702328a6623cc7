#include "X11OpenWindowList.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <unistd.h>

#include "X11WindowNames.h"
#include "platform/x11/X11OpenFailure.h"

namespace pelmo::platform {

namespace {

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::ranges::lexicographical_compare(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return !lessIgnoringCase(a, b) && !lessIgnoringCase(b, a);
}

} // namespace

struct X11OpenWindowList::State {
    Display* display = nullptr;
    Window root = 0;
    Atom clientList = 0;
    Atom pid = 0;
};

X11OpenWindowList::X11OpenWindowList(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11OpenWindowList::~X11OpenWindowList()
{
    XCloseDisplay(state_->display);
}

std::unique_ptr<X11OpenWindowList> X11OpenWindowList::connect(const std::string& display, std::string* error)
{
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!state->display) {
        if (error)
            *error = x11OpenFailure(display);
        return nullptr;
    }
    state->root = DefaultRootWindow(state->display);
    state->clientList = XInternAtom(state->display, "_NET_CLIENT_LIST", False);
    state->pid = XInternAtom(state->display, "_NET_WM_PID", False);
    return std::unique_ptr<X11OpenWindowList>(new X11OpenWindowList(std::move(state)));
}

std::vector<std::string> X11OpenWindowList::applications()
{
    Display* display = state_->display;
    std::vector<Window> windows;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager lists a few hundred windows at most; 4096 is plenty.
    if (XGetWindowProperty(display, state_->root, state_->clientList, 0, 4096, False, XA_WINDOW, &actualType, &format,
                           &count, &after, &data) == Success
        && actualType == XA_WINDOW && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        windows.assign(items, items + count);
    }
    if (data)
        XFree(data);

    const auto self = static_cast<unsigned long>(::getpid());
    std::vector<std::string> applications;
    for (const Window window : windows) {
        std::string className;
        unsigned long pid = 0;
        const ActiveWindow names = x11WindowNames(display, window, state_->pid, &className, &pid);
        if (pid == self)
            continue;
        const std::string application = !className.empty() ? className
                                         : names.names.empty() ? std::string()
                                                               : names.names.front();
        if (application.empty())
            continue;
        if (std::ranges::none_of(applications, [&](const std::string& known) { return sameIgnoringCase(known, application); }))
            applications.push_back(application);
    }
    std::ranges::sort(applications, lessIgnoringCase);
    return applications;
}

} // namespace pelmo::platform
