/*
 * Writes the double-click time and wheel lines into kdeglobals and, in X11 sessions, the pointer
 * acceleration into kcminputrc, then tells running programs to reload. read() fills only the
 * values that parse within range and leaves the rest as the caller set them. write() saves
 * kdeglobals before kcminputrc, so a failure on the second leaves the first already written, and
 * it sends the change signal only after every save succeeded.
 */
#include "platform/session/PlasmaConfigBackend.h"

#include <charconv>

#include "platform/session/GioLibrary.h"
#include "platform/session/KConfigFile.h"
#include "platform/session/PointerScales.h"

namespace pelmo::platform {

namespace {

constexpr const char* kGroup = "KDE";
constexpr const char* kDoubleClickKey = "DoubleClickInterval";
constexpr const char* kWheelKey = "WheelScrollLines";

// KGlobalSettings' change types and categories: "settings changed", "mouse".
constexpr int kSettingsChanged = 3;
constexpr int kMouseCategory = 0;

// Accepts only a whole decimal string in 1..largest: "400" gives 400, while "400ms", "0", "-1", "
// 400" or, with largest 5000, "6000" give nullopt.
std::optional<std::uint32_t> number(const std::optional<std::string>& text, std::uint32_t largest)
{
    if (!text)
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc{} || end != text->data() + text->size() || value == 0 || value > largest)
        return std::nullopt;
    return value;
}

// Running Qt and KDE programs read kdeglobals again when told; a session
// without a bus or GIO simply has none running to tell.
void notifyPrograms()
{
    GioLibrary* gio = GioLibrary::get();
    if (!gio)
        return;
    std::string ignored;
    // A connection of its own, opened and closed around the one signal.
    GioLibrary::GDBusConnection* bus = gio->openSessionBus(ignored);
    if (!bus)
        return;
    GioLibrary::GError* failure = nullptr;
    // A null destination broadcasts the signal to every listener; both ints match the "(ii)"
    // format.
    gio->g_dbus_connection_emit_signal(bus, nullptr, "/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange",
                                       gio->g_variant_new("(ii)", kSettingsChanged, kMouseCategory), &failure);
    gio->take(failure);
    failure = nullptr;
    // Flushed before closing so that the queued signal actually leaves.
    gio->g_dbus_connection_flush_sync(bus, nullptr, &failure);
    gio->take(failure);
    gio->closeBus(bus);
}

} // namespace

std::optional<std::string> PlasmaConfigBackend::whyNot(PointerSetting setting) const
{
    // Pointer speed is the one setting this backend cannot apply in the running session; the
    // reason depends on the session type.
    if (setting == PointerSetting::PointerSpeed)
        return wayland_ ? "KDE Plasma keeps the pointer speed per device in KWin, which is not running"
                        : "KDE Plasma on X11 takes the pointer speed from the X server, which is not reachable";
    return std::nullopt;
}

void PlasmaConfigBackend::read(PointerValues& values)
{
    const KConfigFile globals(KConfigFile::userFile("kdeglobals"));
    // The double-click time is accepted in 1..5000 ms and the wheel lines in 1..100.
    if (auto time = number(globals.value(kGroup, kDoubleClickKey), 5000))
        values.doubleClickTimeMs = *time;
    if (auto lines = number(globals.value(kGroup, kWheelKey), 100))
        values.wheelScrollLines = *lines;
}

bool PlasmaConfigBackend::write(const PointerValues& values, std::string& error)
{
    const std::string globalsPath = KConfigFile::userFile("kdeglobals");
    if (globalsPath.empty()) {
        error = "neither $XDG_CONFIG_HOME nor $HOME is set, so Plasma's configuration cannot be found";
        return false;
    }
    KConfigFile globals(globalsPath);
    // Both values are written as decimal integers in the [KDE] group, replacing existing keys in
    // place.
    globals.set(kGroup, kDoubleClickKey, std::to_string(values.doubleClickTimeMs));
    globals.set(kGroup, kWheelKey, std::to_string(values.wheelScrollLines));
    if (!globals.save(error))
        return false;
    if (!wayland_) {
        // Needs no empty-path check of its own: userFile uses the same folder that globalsPath
        // already proved known.
        KConfigFile input(KConfigFile::userFile("kcminputrc"));
        // For example, speed 12 is written as "0.2".
        input.set("Mouse", "XLbInptPointerAcceleration",
                  PointerScales::decimal(PointerScales::accelerationFromSpeed(values.pointerSpeed)));
        if (!input.save(error))
            return false;
    }
    notifyPrograms();
    return true;
}

} // namespace pelmo::platform
