/*
 * Sets the pointer acceleration of one mouse model through KWin's input-device objects on the
 * session bus. The local Bus class opens its own connection for one operation, closes it when
 * destroyed, and wraps the D-Bus Properties Get and Set calls plus typed reads. mouseDevices()
 * lists every device KWin reports and keeps the paths whose vendor, product and pointer properties
 * match. read() takes the first such device's acceleration, and write() sets the same value on
 * each. Every bus call blocks for at most kTimeoutMs.
 */
#include "platform/session/KWinPointerBackend.h"

#include <cstring>
#include <memory>

#include "platform/session/GioLibrary.h"
#include "platform/session/PointerScales.h"

namespace pelmo::platform {

namespace {

// Applies to each blocking call; listing makes one call plus up to three per device, so a slow
// KWin can delay mouseDevices() by several timeouts.
constexpr int kTimeoutMs = 2000;

using Variant = GioLibrary::GVariant;

// A connection to the session bus for the length of one read or write.
class Bus {
public:
    // When GIO cannot be loaded, get() fills `error` and connection_ stays null, so the Bus tests
    // false.
    explicit Bus(std::string& error) : gio_(GioLibrary::get(&error))
    {
        if (!gio_)
            return;
        connection_ = gio_->openSessionBus(error);
    }
    // closeBus returns at once for a null connection, so a Bus whose connection failed needs no
    // extra check.
    ~Bus()
    {
        if (gio_)
            gio_->closeBus(connection_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    explicit operator bool() const { return connection_ != nullptr; }
    GioLibrary& gio() const { return *gio_; }

    // A property's value, unwrapped from its variant; null (with `error`) on failure.
    Variant* get(const std::string& path, const char* interface, const char* property, std::string& error) const
    {
        GioLibrary::GError* failure = nullptr;
        // The floating variant from g_variant_new is taken by the call. The reply type is passed
        // as null and checked by hand below, so another shape becomes an error rather than a
        // failed call.
        Variant* reply = gio_->g_dbus_connection_call_sync(
            connection_, KWinPointerBackend::kService, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
            gio_->g_variant_new("(ss)", interface, property), nullptr, 0, kTimeoutMs, nullptr, &failure);
        if (!reply) {
            error = "KWin did not give " + path + " " + property + ": " + gio_->take(failure);
            return nullptr;
        }
        Variant* inner = nullptr;
        // An unexpected reply shape leaves inner null; unpacking "(v)" gives inner its own
        // reference, which the caller must drop.
        if (std::strcmp(gio_->g_variant_get_type_string(reply), "(v)") == 0)
            gio_->g_variant_get(reply, "(v)", &inner);
        // The reply can be released first because inner keeps its own reference.
        gio_->g_variant_unref(reply);
        if (!inner)
            error = "KWin answered " + path + " " + property + " in a form it does not use";
        return inner;
    }

    bool set(const std::string& path, const char* property, Variant* value, std::string& error) const
    {
        GioLibrary::GError* failure = nullptr;
        // `value` is floating and taken into the (ssv) tuple, so callers pass a fresh variant and
        // never release it themselves.
        Variant* reply = gio_->g_dbus_connection_call_sync(
            connection_, KWinPointerBackend::kService, path.c_str(), "org.freedesktop.DBus.Properties", "Set",
            gio_->g_variant_new("(ssv)", KWinPointerBackend::kDeviceInterface, property, value), nullptr, 0,
            kTimeoutMs, nullptr, &failure);
        if (!reply) {
            error = "KWin refused " + std::string(property) + " on " + path + ": " + gio_->take(failure);
            return false;
        }
        gio_->g_variant_unref(reply);
        return true;
    }

    // The value of a property of type `type` ("u", "b", "d"); false when it
    // cannot be read in that type.
    template <typename T>
    bool read(const std::string& path, const char* property, const char* type, T& out) const
    {
        std::string ignored;
        // Errors are dropped: a device whose property cannot be read simply does not match.
        Variant* value = get(path, KWinPointerBackend::kDeviceInterface, property, ignored);
        if (!value)
            return false;
        // Only an exact type match is unpacked, so `out` must be the C type for `type`: uint32_t
        // for "u", int for "b", double for "d".
        const bool fits = std::strcmp(gio_->g_variant_get_type_string(value), type) == 0;
        if (fits)
            gio_->g_variant_get(value, type, &out);
        gio_->g_variant_unref(value);
        return fits;
    }

private:
    GioLibrary* gio_;
    GioLibrary::GDBusConnection* connection_ = nullptr;
};

} // namespace

KWinPointerBackend::KWinPointerBackend(std::uint16_t vendor, std::uint16_t product)
    : vendor_(vendor)
    , product_(product)
{
}

std::optional<std::string> KWinPointerBackend::whyNot(PointerSetting setting) const
{
    // Pointer speed is the only setting this backend keeps; every other setting gets a reason that
    // names it.
    if (setting == PointerSetting::PointerSpeed)
        return std::nullopt;
    return "KWin keeps no " + pointerSettingName(setting);
}

std::optional<std::vector<std::string>> KWinPointerBackend::mouseDevices(std::string& error) const
{
    Bus bus(error);
    if (!bus)
        return std::nullopt;
    GioLibrary& gio = bus.gio();
    // The names are relative: a name N becomes kManagerPath + "/" + N, one object per device.
    Variant* names = bus.get(kManagerPath, kManagerInterface, "devicesSysNames", error);
    if (!names)
        return std::nullopt;
    std::vector<std::string> found;
    // A list of another type is no error: the result is then an empty vector rather than nullopt.
    if (std::strcmp(gio.g_variant_get_type_string(names), "as") == 0) {
        char** list = nullptr;
        // "^as" yields a newly allocated null-terminated array of strings, freed below with
        // g_strfreev.
        gio.g_variant_get(names, "^as", &list);
        for (char** each = list; each && *each; ++each) {
            const std::string path = std::string(kManagerPath) + "/" + *each;
            std::uint32_t vendor = 0, product = 0;
            int pointer = 0;
            // The chain stops at the first unreadable property and compares the ids only once all
            // three were read.
            if (bus.read(path, "vendor", "u", vendor) && bus.read(path, "product", "u", product)
                && bus.read(path, "pointer", "b", pointer) && vendor == vendor_ && product == product_ && pointer)
                found.push_back(path);
        }
        gio.g_strfreev(list);
    }
    gio.g_variant_unref(names);
    return found;
}

void KWinPointerBackend::read(PointerValues& values)
{
    std::string ignored;
    // mouseDevices() opens and closes its own Bus, so a second one is opened here to read the
    // value.
    const auto devices = mouseDevices(ignored);
    if (!devices || devices->empty())
        return;
    Bus bus(ignored);
    double acceleration = 0;
    // Only the first matching device is read; a failure leaves pointerSpeed as it was.
    if (bus && bus.read(devices->front(), "pointerAcceleration", "d", acceleration))
        values.pointerSpeed = PointerScales::speedFromAcceleration(acceleration);
}

bool KWinPointerBackend::write(const PointerValues& values, std::string& error)
{
    // nullopt means KWin could not be asked and `error` is already set; an empty list gets its own
    // message below.
    const auto devices = mouseDevices(error);
    if (!devices)
        return false;
    if (devices->empty()) {
        error = "KWin does not list the mouse among its input devices; plug it in and apply again";
        return false;
    }
    Bus bus(error);
    if (!bus)
        return false;
    // For example, speed 15 becomes 0.5 and speed 10 becomes 0.
    const double acceleration = PointerScales::accelerationFromSpeed(values.pointerSpeed);
    // Stops at the first refused device, so the devices set before it keep the new value.
    for (const std::string& path : *devices)
        if (!bus.set(path, "pointerAcceleration", bus.gio().g_variant_new_double(acceleration), error))
            return false;
    return true;
}

} // namespace pelmo::platform
