#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/SharedLibrary.h"

namespace pelmo::platform {

// GIO (GSettings and GDBus), loaded when a desktop backend first needs it so
// that the program starts on desktops without GNOME's libraries. Only the
// few calls the backends make; the GLib types stay opaque.
class GioLibrary {
public:
    struct GSettingsSchemaSource;
    struct GSettingsSchema;
    struct GSettings;
    struct GDBusConnection;
    struct GVariant;
    struct GVariantType;
    struct GError {
        std::uint32_t domain;
        int code;
        char* message;
    };

    // The process's one GIO; null when it cannot be loaded (`error` says why).
    static GioLibrary* get(std::string* error = nullptr);

    GSettingsSchemaSource* (*g_settings_schema_source_get_default)() = nullptr;
    GSettingsSchema* (*g_settings_schema_source_lookup)(GSettingsSchemaSource*, const char*, int) = nullptr;
    int (*g_settings_schema_has_key)(GSettingsSchema*, const char*) = nullptr;
    void (*g_settings_schema_unref)(GSettingsSchema*) = nullptr;
    GSettings* (*g_settings_new_full)(GSettingsSchema*, void* backend, const char* path) = nullptr;
    double (*g_settings_get_double)(GSettings*, const char*) = nullptr;
    int (*g_settings_set_double)(GSettings*, const char*, double) = nullptr;
    int (*g_settings_get_int)(GSettings*, const char*) = nullptr;
    int (*g_settings_set_int)(GSettings*, const char*, int) = nullptr;
    void (*g_settings_sync)() = nullptr;
    void (*g_object_unref)(void*) = nullptr;

    char* (*g_dbus_address_get_for_bus_sync)(int busType, void* cancellable, GError** error) = nullptr;
    GDBusConnection* (*g_dbus_connection_new_for_address_sync)(const char* address, int flags, void* observer,
                                                               void* cancellable, GError** error) = nullptr;
    int (*g_dbus_connection_close_sync)(GDBusConnection*, void* cancellable, GError** error) = nullptr;
    GVariant* (*g_dbus_connection_call_sync)(GDBusConnection*, const char* busName, const char* path,
                                             const char* interface, const char* method, GVariant* parameters,
                                             const GVariantType* replyType, int flags, int timeoutMs,
                                             void* cancellable, GError** error) = nullptr;
    int (*g_dbus_connection_emit_signal)(GDBusConnection*, const char* destination, const char* path,
                                         const char* interface, const char* signal, GVariant* parameters,
                                         GError** error) = nullptr;
    int (*g_dbus_connection_flush_sync)(GDBusConnection*, void* cancellable, GError** error) = nullptr;
    GVariant* (*g_variant_new)(const char* format, ...) = nullptr;
    void (*g_variant_get)(GVariant*, const char* format, ...) = nullptr;
    GVariant* (*g_variant_new_double)(double) = nullptr;
    const char* (*g_variant_get_type_string)(GVariant*) = nullptr;
    void (*g_variant_unref)(GVariant*) = nullptr;
    void (*g_error_free)(GError*) = nullptr;
    void (*g_free)(void*) = nullptr;
    void (*g_strfreev)(char**) = nullptr;

    static constexpr int kSessionBus = 2; // G_BUS_TYPE_SESSION

    // The message of `error`, which is freed; "" for none.
    std::string take(GError* error) const;

    // A connection of its own to the session bus that $DBUS_SESSION_BUS_ADDRESS
    // names now (GIO's shared one would keep the first bus for good); null
    // with `error` when there is none. Closed and released by closeBus().
    GDBusConnection* openSessionBus(std::string& error) const;
    void closeBus(GDBusConnection* connection) const;

private:
    GioLibrary() = default;
    bool bind(std::string* error);

    std::unique_ptr<SharedLibrary> library_;
};

} // namespace pelmo::platform
