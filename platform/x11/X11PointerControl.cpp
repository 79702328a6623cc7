/*
 * Sets and reads one mouse's pointer speed on an X server. Each public call opens its own
 * connection, which DisplayConnection closes on every return, and finds the mouse's devices
 * through libinputDevicesOfMouse. Writing sets the float "libinput Accel Speed" property on each
 * device found, or core pointer acceleration when none is found. Reading maps the first device's
 * property back through PointerScales. deviceProperty returns items only when type, format and
 * count match exactly, so its callers just test for empty.
 */
#include "platform/x11/X11PointerControl.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/session/PointerScales.h"

namespace pelmo::platform {

namespace {

// Deleter for the unique_ptr, so XCloseDisplay runs on every path out of writeSpeed and readSpeed.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

[[nodiscard]] bool hasInput2(Display* display)
{
    int opcode = 0, event = 0, error = 0;
    // A server without XInputExtension cannot answer the XI device calls below, so the caller then
    // finds no devices.
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return false;
    // Asks for version 2.0; any answer other than Success means the XI2 calls used here are not
    // available.
    int major = 2, minor = 0;
    return XIQueryVersion(display, &major, &minor) == Success;
}

// A device property of `count` items of one type and format; empty when the
// device does not have it in that shape. Unlike window properties, XInput2
// passes format 32 items as 32-bit values, not as longs.
std::vector<std::int32_t> deviceProperty(Display* display, int device, Atom property, Atom wantedType, int count)
{
    std::vector<std::int32_t> items;
    Atom type = None;
    int format = 0;
    unsigned long found = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XIGetProperty(display, device, property, 0, count, False, AnyPropertyType, &type, &format, &found, &remaining,
                      &data)
        != Success)
        return items;
    // A property of another type, format or length counts as absent; items are copied only on an
    // exact match.
    if (type == wantedType && format == 32 && found == static_cast<unsigned long>(count)) {
        items.resize(found);
        std::memcpy(items.data(), data, found * sizeof(std::int32_t));
    }
    // The returned buffer is freed whether or not it matched.
    XFree(data);
    return items;
}

float asFloat(std::int32_t raw)
{
    // The FLOAT property holds a single-precision float's bits in a 32-bit item; memcpy
    // reinterprets them without breaking aliasing rules.
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// The mouse's slave pointers that the libinput driver runs.
std::vector<int> libinputDevicesOfMouse(Display* display, std::uint16_t vendor, std::uint16_t product)
{
    std::vector<int> found;
    // With only_if_exists True, an atom no client has interned comes back None; then no device can
    // carry that property and the search ends at once.
    const Atom productId = XInternAtom(display, "Device Product ID", True);
    const Atom accel = XInternAtom(display, "libinput Accel Speed", True);
    const Atom floatType = XInternAtom(display, "FLOAT", True);
    if (productId == None || accel == None || floatType == None || !hasInput2(display))
        return found;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        // Only slave pointers are physical pointing devices; master pointers and keyboards are
        // skipped.
        if (devices[i].use != XISlavePointer)
            continue;
        const std::vector<std::int32_t> ids = deviceProperty(display, devices[i].deviceid, productId, XA_INTEGER, 2);
        // Device Product ID must be exactly two integers, vendor then product, both equal to the
        // mouse's.
        if (ids.size() != 2 || ids[0] != vendor || ids[1] != product)
            continue;
        // A matching device is kept only if it also carries the accel property as one FLOAT.
        if (!deviceProperty(display, devices[i].deviceid, accel, floatType, 1).empty())
            found.push_back(devices[i].deviceid);
    }
    XIFreeDeviceInfo(devices);
    return found;
}

} // namespace

float X11PointerControl::libinputAccelSpeed(std::uint32_t speed)
{
    // Narrowed to float because the property stores single-precision values.
    return static_cast<float>(PointerScales::accelerationFromSpeed(speed));
}

bool X11PointerControl::writeSpeed(std::uint32_t speed) const
{
    DisplayConnection display(XOpenDisplay(display_.empty() ? nullptr : display_.c_str()));
    if (!display)
        return false;
    const std::vector<int> devices = libinputDevicesOfMouse(display.get(), vendor_, product_);
    if (devices.empty()) {
        // Core acceleration is clamped/10 with no threshold: speed 25 gives 20/10 = 2.0, speed 0
        // gives 1/10 = 0.1, speed 10 gives 1.0.
        const int clamped = static_cast<int>(std::clamp<std::uint32_t>(speed, 1, 20));
        XChangePointerControl(display.get(), True, False, clamped, 10, 0);
    }
    // When devices is non-empty both atoms already exist, since libinputDevicesOfMouse returns
    // nothing otherwise; with devices empty the loop below does not run.
    const Atom accel = XInternAtom(display.get(), "libinput Accel Speed", True);
    const Atom floatType = XInternAtom(display.get(), "FLOAT", True);
    const float value = libinputAccelSpeed(speed);
    for (int device : devices) {
        std::int32_t raw = 0;
        static_assert(sizeof(float) == sizeof raw);
        // The float's bits go into a 32-bit item because format 32 data is passed as 32-bit
        // values; the static_assert guards the size.
        std::memcpy(&raw, &value, sizeof value);
        XIChangeProperty(display.get(), device, accel, floatType, 32, XIPropModeReplace,
                         reinterpret_cast<unsigned char*>(&raw), 1);
    }
    // Waits until the server has processed the changes before the connection closes. True is
    // returned whenever the display was reached, whether or not a device matched.
    XSync(display.get(), False);
    return true;
}

std::optional<std::uint32_t> X11PointerControl::readSpeed() const
{
    DisplayConnection display(XOpenDisplay(display_.empty() ? nullptr : display_.c_str()));
    if (!display)
        return std::nullopt;
    const std::vector<int> devices = libinputDevicesOfMouse(display.get(), vendor_, product_);
    if (devices.empty())
        return std::nullopt;
    const Atom accel = XInternAtom(display.get(), "libinput Accel Speed", True);
    const Atom floatType = XInternAtom(display.get(), "FLOAT", True);
    // Only the first matching device is read; any others are not consulted.
    const std::vector<std::int32_t> value = deviceProperty(display.get(), devices.front(), accel, floatType, 1);
    if (value.empty())
        return std::nullopt;
    return PointerScales::speedFromAcceleration(asFloat(value.front()));
}

} // namespace pelmo::platform
