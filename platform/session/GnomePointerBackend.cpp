/*
 * Reads and writes GNOME's mouse speed and double-click time through GSettings. withSettings()
 * loads GIO, looks up the schema in the default source, checks that both keys exist and lends a
 * settings object to a callback, releasing the schema and the object itself. read() ignores every
 * failure and overwrites only values it got, while write() reports both an unreachable schema and
 * a refused key. The speed passes through PointerScales between the program's 1..20 scale and
 * GSettings' double.
 */
#include "platform/session/GnomePointerBackend.h"

#include <algorithm>
#include <functional>

#include "platform/session/GioLibrary.h"
#include "platform/session/PointerScales.h"

namespace pelmo::platform {

namespace {

constexpr const char* kSpeedKey = "speed";
constexpr const char* kDoubleClickKey = "double-click";

// Runs `use` with the mouse settings; false (with the reason) when GIO or
// the schema is not there.
bool withSettings(const std::function<void(GioLibrary&, GioLibrary::GSettings*)>& use, std::string& error)
{
    GioLibrary* gio = GioLibrary::get(&error);
    if (!gio)
        return false;
    // A null default source, meaning no schemas at all, is treated like a missing schema.
    GioLibrary::GSettingsSchemaSource* source = gio->g_settings_schema_source_get_default();
    GioLibrary::GSettingsSchema* schema
        = source ? gio->g_settings_schema_source_lookup(source, GnomePointerBackend::kSchema, 1) : nullptr;
    if (!schema) {
        error = std::string("GNOME's settings schema ") + GnomePointerBackend::kSchema
            + " is not installed (package gsettings-desktop-schemas)";
        return false;
    }
    // Both keys are checked before any settings object exists, because GSettings treats reading or
    // writing a key the schema lacks as a programming error.
    const bool complete = gio->g_settings_schema_has_key(schema, kSpeedKey)
        && gio->g_settings_schema_has_key(schema, kDoubleClickKey);
    if (!complete) {
        gio->g_settings_schema_unref(schema);
        error = std::string("GNOME's settings schema ") + GnomePointerBackend::kSchema
            + " has no speed or double-click key";
        return false;
    }
    GioLibrary::GSettings* settings = gio->g_settings_new_full(schema, nullptr, nullptr);
    // The settings object holds its own schema reference, so the lookup's reference can be dropped
    // right away.
    gio->g_settings_schema_unref(schema);
    use(*gio, settings);
    gio->g_object_unref(settings);
    return true;
}

} // namespace

std::optional<std::string> GnomePointerBackend::whyNot(PointerSetting setting) const
{
    if (setting == PointerSetting::WheelLines)
        return "GNOME has no setting for the lines a wheel notch scrolls";
    return std::nullopt;
}

void GnomePointerBackend::read(PointerValues& values)
{
    std::string ignored;
    (void)withSettings(
        [&](GioLibrary& gio, GioLibrary::GSettings* settings) {
            // For example, a stored speed of 0.3 reads as 13, and -1 reads as 1.
            values.pointerSpeed = PointerScales::speedFromAcceleration(gio.g_settings_get_double(settings, kSpeedKey));
            // Only 1..5000 ms is accepted; zero, negative or larger values leave doubleClickTimeMs
            // as it was.
            if (const int time = gio.g_settings_get_int(settings, kDoubleClickKey); time > 0 && time <= 5000)
                values.doubleClickTimeMs = static_cast<std::uint32_t>(time);
        },
        ignored);
}

bool GnomePointerBackend::write(const PointerValues& values, std::string& error)
{
    // taken matters only when reached is true, since the callback runs only after the schema
    // checks pass.
    bool taken = true;
    const bool reached = withSettings(
        [&](GioLibrary& gio, GioLibrary::GSettings* settings) {
            // The && skips the double-click write once the speed write is refused; the time is
            // capped, so 8000 ms is written as 5000.
            taken = gio.g_settings_set_double(settings, kSpeedKey, PointerScales::accelerationFromSpeed(values.pointerSpeed))
                && gio.g_settings_set_int(settings, kDoubleClickKey,
                                          static_cast<int>(std::min<std::uint32_t>(values.doubleClickTimeMs, 5000)));
            // Flushes the pending writes before withSettings releases the settings object.
            gio.g_settings_sync();
        },
        error);
    // Separates a refused write from an unreachable schema, whose reason withSettings has already
    // put in `error`.
    if (reached && !taken)
        error = "GNOME's settings refused the pointer speed or double-click time (the keys may be locked by the "
                "administrator)";
    return reached && taken;
}

} // namespace pelmo::platform
