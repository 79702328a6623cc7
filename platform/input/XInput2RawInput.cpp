#include "platform/input/XInput2RawInput.h"

#include <cstring>
#include <optional>

// The project's headers go before Xlib's, whose macros (True, None, Status)
// would otherwise rewrite their names.
#include "platform/window/DisplayBackend.h"
#include "platform/x11/X11KeyMap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace pelmo::platform {

struct XInput2RawInput::Impl {
    DisplayBackend& loop;
    Display* display = nullptr;
    int opcode = 0;
    int fd = -1;
};

namespace {

[[nodiscard]] std::optional<RawMouseButton> buttonOf(int detail)
{
    switch (detail) {
    case 1:
        return RawMouseButton::Left;
    case 2:
        return RawMouseButton::Middle;
    case 3:
        return RawMouseButton::Right;
    case 4:
        return RawMouseButton::WheelUp;
    case 5:
        return RawMouseButton::WheelDown;
    case 8:
        return RawMouseButton::Back;
    case 9:
        return RawMouseButton::Forward;
    default:
        return std::nullopt; // horizontal scrolling and further buttons
    }
}

} // namespace

std::unique_ptr<XInput2RawInput> XInput2RawInput::open(DisplayBackend& loop, const std::string& displayName,
                                                       std::string* error)
{
    auto fail = [&](std::string why) -> std::unique_ptr<XInput2RawInput> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display)
        return fail("cannot connect to the X server " + displayName);
    // The version this connection announces decides what the server sends
    // it. To a 2.0 client the server sends no raw event while another client
    // grabs the device, and a press on any window that takes clicks (the
    // program's own among them) grabs the pointer until its release: the
    // release would never be heard. From 2.1 on, raw events come whatever
    // grab is active.
    int opcode = 0, event = 0, errorBase = 0;
    int major = 2, minor = 1;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &errorBase) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
        XCloseDisplay(display);
        return fail("the X server has no XInput2 2.1 or later; recording sees only the program's own window");
    }
    auto impl = std::make_unique<Impl>(Impl{loop, display, opcode, ConnectionNumber(display)});
    std::unique_ptr<XInput2RawInput> source(new XInput2RawInput(std::move(impl)));
    XInput2RawInput* raw = source.get();
    loop.watchFd(raw->impl_->fd, [raw] { raw->readEvents(); });
    return source;
}

XInput2RawInput::XInput2RawInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XInput2RawInput::~XInput2RawInput()
{
    impl_->loop.unwatchFd(impl_->fd);
    XCloseDisplay(impl_->display);
}

void XInput2RawInput::select(bool on)
{
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        XISetMask(mask, XI_RawKeyPress);
        XISetMask(mask, XI_RawKeyRelease);
        XISetMask(mask, XI_RawButtonPress);
        XISetMask(mask, XI_RawButtonRelease);
    }
    XIEventMask events{XIAllMasterDevices, sizeof mask, mask};
    XISelectEvents(impl_->display, DefaultRootWindow(impl_->display), &events, 1);
    // A round trip, not a flush: the server may read another client's input
    // before this connection's selection, and a click made right after
    // Record would not be heard. Whatever arrived meanwhile was queued by
    // Xlib, not left on the socket, so it is read here.
    XSync(impl_->display, False);
    readEvents();
}

void XInput2RawInput::start(Handler handler)
{
    RawInputSource::start(std::move(handler));
    select(true);
}

void XInput2RawInput::stop()
{
    RawInputSource::stop();
    select(false);
}

void XInput2RawInput::readEvents()
{
    Display* display = impl_->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != impl_->opcode || !XGetEventData(display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        const std::chrono::nanoseconds time = std::chrono::milliseconds(raw->time);
        switch (cookie->evtype) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease: {
            // The key as key messages name it: by its label for letters and
            // digits, by its place where the layout names no key of the table.
            // A raw event carries no modifiers, so the keyboard's state now
            // (Num Lock above all, for the keypad) gives the keysym the press
            // produced, as a key message has it.
            const auto keycode = static_cast<KeyCode>(raw->detail);
            XkbStateRec state{};
            XkbGetState(display, XkbUseCoreKbd, &state);
            KeySym produced = NoSymbol;
            unsigned consumed = 0;
            if (!XkbLookupKeySym(display, keycode, XkbBuildCoreState(state.mods, state.group), &consumed, &produced))
                produced = NoSymbol;
            const auto key = X11KeyMap::fromKeyPress(keycode, XkbKeycodeToKeysym(display, keycode, state.group, 0),
                                                     XkbKeycodeToKeysym(display, keycode, state.group, 1), produced);
            deliver(RawInputPacket::key(key ? recorderVirtualKey(key->virtualKey) : 0,
                                        cookie->evtype == XI_RawKeyPress, time));
            break;
        }
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            if (auto button = buttonOf(raw->detail))
                deliver(RawInputPacket::mouse(*button, cookie->evtype == XI_RawButtonPress, time));
            break;
        default:
            break;
        }
        XFreeEventData(display, cookie);
    }
}

} // namespace pelmo::platform
