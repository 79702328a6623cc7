#include "X11WindowNames.h"

#include <X11/Xatom.h>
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

std::optional<unsigned long> x11CardinalProperty(Display* display, Window window, Atom property, Atom type)
{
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
}

ActiveWindow x11WindowNames(Display* display, Window window, Atom pidAtom, std::string* className,
                            unsigned long* pid)
{
    ActiveWindow names;
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, window, &hint)) {
        names.addName(hint.res_name ? hint.res_name : "");
        names.addName(hint.res_class ? hint.res_class : "");
        if (className && hint.res_class)
            *className = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    const auto process = x11CardinalProperty(display, window, pidAtom, XA_CARDINAL);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (pid)
        *pid = process.value_or(0);
    if (process)
        names.addExecutableOf(static_cast<long>(*process));
    return names;
}

} // namespace pelmo::platform
