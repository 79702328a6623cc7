/*
 * Loads GIO on first use and binds, by name, each function pointer the desktop backends call, then
 * adds helpers over them. get() runs bind() once per process under std::call_once and keeps either
 * the instance or the failure text in function statics, so every later caller gets the same
 * instance or the same reason. bind() resolves every symbol even after one is missing, so the
 * error lists all absent names. openSessionBus(), closeBus() and take() wrap the GDBus and GError
 * calls so callers free addresses, connections and errors the same way.
 */
#include "platform/session/GioLibrary.h"

#include <mutex>

namespace pelmo::platform {

namespace {

// Appends the name to `missing` when the symbol is absent, comma-separated after the first, e.g.
// "g_free, g_strfreev".
template <typename Function>
bool bindOne(const SharedLibrary& library, const char* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(library.symbol(name));
    if (!function)
        missing += missing.empty() ? name : std::string(", ") + name;
    return function != nullptr;
}

} // namespace

GioLibrary* GioLibrary::get(std::string* error)
{
    // Loaded once and never unloaded: GLib keeps types, threads and caches
    // for the life of the process, which must not outlive its code.
    static std::once_flag once;
    // instance stays null after a failed bind, and failure keeps the reason so that later calls
    // report it too.
    static GioLibrary* instance = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        auto* gio = new GioLibrary();
        // A GioLibrary that fails to bind is deleted and never handed out.
        if (gio->bind(&failure))
            instance = gio;
        else
            delete gio;
    });
    // `error` is written only when loading failed; on success it is left untouched.
    if (!instance && error)
        *error = failure;
    return instance;
}

bool GioLibrary::bind(std::string* error)
{
    std::string why;
    library_ = SharedLibrary::load("libgio-2.0.so.0", &why);
    if (!library_) {
        *error = "GIO (libgio-2.0.so.0) cannot be loaded: " + why;
        return false;
    }
    std::string missing;
// #name turns each member name into the exported symbol name, so every pointer member must be
// spelled exactly like the GIO function it holds.
#define PELMO_BIND(name) bindOne(*library_, #name, name, missing)
    PELMO_BIND(g_settings_schema_source_get_default);
    PELMO_BIND(g_settings_schema_source_lookup);
    PELMO_BIND(g_settings_schema_has_key);
    PELMO_BIND(g_settings_schema_unref);
    PELMO_BIND(g_settings_new_full);
    PELMO_BIND(g_settings_get_double);
    PELMO_BIND(g_settings_set_double);
    PELMO_BIND(g_settings_get_int);
    PELMO_BIND(g_settings_set_int);
    PELMO_BIND(g_settings_sync);
    PELMO_BIND(g_object_unref);
    PELMO_BIND(g_dbus_address_get_for_bus_sync);
    PELMO_BIND(g_dbus_connection_new_for_address_sync);
    PELMO_BIND(g_dbus_connection_close_sync);
    PELMO_BIND(g_dbus_connection_call_sync);
    PELMO_BIND(g_dbus_connection_emit_signal);
    PELMO_BIND(g_dbus_connection_flush_sync);
    PELMO_BIND(g_variant_new);
    PELMO_BIND(g_variant_get);
    PELMO_BIND(g_variant_new_double);
    PELMO_BIND(g_variant_get_type_string);
    PELMO_BIND(g_variant_unref);
    PELMO_BIND(g_error_free);
    PELMO_BIND(g_free);
    PELMO_BIND(g_strfreev);
#undef PELMO_BIND
    if (!missing.empty()) {
        *error = "the GIO at " + library_->path() + " lacks " + missing;
        return false;
    }
    return true;
}

GioLibrary::GDBusConnection* GioLibrary::openSessionBus(std::string& error) const
{
    GError* failure = nullptr;
    // The address is looked up on each call; on failure GIO fills `failure` with the reason.
    char* address = g_dbus_address_get_for_bus_sync(kSessionBus, nullptr, &failure);
    if (!address) {
        error = "there is no session bus: " + take(failure);
        return nullptr;
    }
    // G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | ..._MESSAGE_BUS_CONNECTION
    constexpr int kClientOfABus = 1 | 8;
    // The two flags make GDBus authenticate as a client and register with the bus, which gives the
    // connection a unique name.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address, kClientOfABus, nullptr, nullptr,
                                                                         &failure);
    // `address` is still needed for this message, so it is freed only after both paths.
    if (!connection)
        error = std::string("the session bus at ") + address + " cannot be reached: " + take(failure);
    g_free(address);
    return connection;
}

void GioLibrary::closeBus(GDBusConnection* connection) const
{
    if (!connection)
        return;
    GError* failure = nullptr;
    // An error from closing is discarded through take(), which still frees it; the reference is
    // dropped either way.
    g_dbus_connection_close_sync(connection, nullptr, &failure);
    take(failure);
    g_object_unref(connection);
}

std::string GioLibrary::take(GError* error) const
{
    if (!error)
        return {};
    // A GError without a message yields fixed text, so the result is empty only for a null error.
    std::string message = error->message ? error->message : "no reason given";
    g_error_free(error);
    return message;
}

} // namespace pelmo::platform
