/*
 * Resolves five Xlib entry points from libX11 at run time, opens the default display, interns the
 * PELMO_DEVICE_NOTICE atom and then sends client messages of that type to a given window. The
 * library and the Functions record are both kept by the poster, so the resolved pointers stay
 * valid for its whole life. The display is held as void* so the header needs no Xlib types. Each
 * post sends one event and flushes it at once.
 */
#include "device/X11NoticePoster.h"

// Only the types: every call goes through the entry points loaded below.
#include <X11/Xlib.h>

#include "platform/system/SharedLibrary.h"

namespace pelmo::device {

struct X11NoticePoster::Functions {
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
};

std::unique_ptr<X11NoticePoster> X11NoticePoster::open()
{
    std::unique_ptr<platform::SharedLibrary> library = platform::SharedLibrary::load("libX11.so.6");
    if (!library)
        return nullptr;
    auto functions = std::make_unique<Functions>();
    functions->openDisplay = reinterpret_cast<decltype(functions->openDisplay)>(library->symbol("XOpenDisplay"));
    functions->closeDisplay = reinterpret_cast<decltype(functions->closeDisplay)>(library->symbol("XCloseDisplay"));
    functions->internAtom = reinterpret_cast<decltype(functions->internAtom)>(library->symbol("XInternAtom"));
    functions->sendEvent = reinterpret_cast<decltype(functions->sendEvent)>(library->symbol("XSendEvent"));
    functions->flush = reinterpret_cast<decltype(functions->flush)>(library->symbol("XFlush"));
    if (!functions->openDisplay || !functions->closeDisplay || !functions->internAtom || !functions->sendEvent
        || !functions->flush)
        return nullptr;
    // nullptr selects the display named by the DISPLAY environment variable.
    Display* display = functions->openDisplay(nullptr);
    if (!display)
        return nullptr;
    // False lets the server create the atom if it does not exist yet, so poster and client agree
    // on one atom.
    const Atom atom = functions->internAtom(display, "PELMO_DEVICE_NOTICE", False);
    return std::unique_ptr<X11NoticePoster>(
        new X11NoticePoster(std::move(library), std::move(functions), display, atom));
}

X11NoticePoster::X11NoticePoster(std::unique_ptr<platform::SharedLibrary> library,
                                 std::unique_ptr<Functions> functions, void* display, unsigned long atom)
    : library_(std::move(library))
    , functions_(std::move(functions))
    , display_(display)
    , atom_(atom)
{
}

// The body runs before library_ is released, so closeDisplay is still loaded here.
X11NoticePoster::~X11NoticePoster() { functions_->closeDisplay(static_cast<Display*>(display_)); }

void X11NoticePoster::post(std::uint32_t window, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom_;
    // Format 32 makes data a five-long array; three are used and the other two stay zero from the
    // value-initialised event.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(message);
    event.xclient.data.l[1] = static_cast<long>(wParam);
    event.xclient.data.l[2] = static_cast<long>(lParam);
    auto* display = static_cast<Display*>(display_);
    // An empty event mask with propagate False delivers the event to the client that created the
    // window.
    functions_->sendEvent(display, window, False, NoEventMask, &event);
    // Without the flush the event could wait in Xlib's output buffer until some later request.
    functions_->flush(display);
}

} // namespace pelmo::device
