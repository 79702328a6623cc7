/*
 * Loads libsystemd at run time, resolves the sd-bus entry points it needs, opens the system bus
 * and subscribes to logind's PrepareForSleep signal with a handler that passes the signal's
 * boolean to the caller's callback. The Bus record holds the library, the resolved pointers, the
 * bus and the callback. It is also the context pointer the handler receives, so it must keep one
 * address while the bus lives, which its unique_ptr gives it. The owner polls fd() and calls
 * process(), and the callback runs inside that call on the caller's thread.
 */
#include "device/SleepWatch.h"

#include <type_traits>

#include "platform/system/SharedLibrary.h"

namespace pelmo::device {

namespace {

// libsystemd's bus objects, used only through pointers.
struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;
struct sd_bus_error;
using Handler = int (*)(sd_bus_message*, void*, sd_bus_error*);

} // namespace

struct SleepWatch::Bus {
    std::unique_ptr<platform::SharedLibrary> library;
    int (*openSystem)(sd_bus**) = nullptr;
    int (*matchSignal)(sd_bus*, sd_bus_slot**, const char*, const char*, const char*, const char*, Handler,
                       void*) = nullptr;
    int (*getFd)(sd_bus*) = nullptr;
    int (*process)(sd_bus*, sd_bus_message**) = nullptr;
    int (*readMessage)(sd_bus_message*, const char*, ...) = nullptr;
    sd_bus* (*flushCloseUnref)(sd_bus*) = nullptr;
    sd_bus* bus = nullptr;
    std::function<void(bool)> changed;

    static int onPrepareForSleep(sd_bus_message* message, void* context, sd_bus_error*)
    {
        // context is the Bus that open registered with the match. If the message cannot be read as
        // one boolean, no change is reported.
        auto& self = *static_cast<Bus*>(context);
        int sleeping = 0; // sd-bus reads a D-Bus boolean into an int
        if (self.readMessage(message, "b", &sleeping) >= 0 && self.changed)
            self.changed(sleeping != 0);
        return 0;
    }
};

std::unique_ptr<SleepWatch> SleepWatch::open(std::function<void(bool sleeping)> changed)
{
    auto bus = std::make_unique<Bus>();
    bus->library = platform::SharedLibrary::load("libsystemd.so.0");
    if (!bus->library)
        return nullptr;
    // Stores the symbol, cast to the pointer type of the field passed in, and reports whether it
    // was found. The first missing symbol ends the chain, and the library is released with bus.
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(bus->library->symbol(name));
        return function != nullptr;
    };
    if (!bind(bus->openSystem, "sd_bus_open_system") || !bind(bus->matchSignal, "sd_bus_match_signal")
        || !bind(bus->getFd, "sd_bus_get_fd") || !bind(bus->process, "sd_bus_process")
        || !bind(bus->readMessage, "sd_bus_message_read")
        || !bind(bus->flushCloseUnref, "sd_bus_flush_close_unref"))
        return nullptr;
    // Cleared on failure so that no partial value stays in bus->bus.
    if (bus->openSystem(&bus->bus) < 0) {
        bus->bus = nullptr;
        return nullptr;
    }
    // Stored before the match is added, since every later process call may run the handler, which
    // reads it.
    bus->changed = std::move(changed);
    // The slot stays with the bus (a null slot pointer makes it floating).
    if (bus->matchSignal(bus->bus, nullptr, "org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager", "PrepareForSleep", &Bus::onPrepareForSleep, bus.get())
        < 0) {
        // SleepWatch never takes ownership on this path, so its destructor won't close the bus and
        // it is closed here.
        bus->flushCloseUnref(bus->bus);
        return nullptr;
    }
    return std::unique_ptr<SleepWatch>(new SleepWatch(std::move(bus)));
}

SleepWatch::SleepWatch(std::unique_ptr<Bus> bus) : bus_(std::move(bus)) {}

SleepWatch::~SleepWatch() { bus_->flushCloseUnref(bus_->bus); }

int SleepWatch::fd() const { return bus_->getFd(bus_->bus); }

// sd_bus_process returns a positive value while it made progress, zero when nothing is left and a
// negative value on error; the loop stops at either of the last two.
void SleepWatch::process()
{
    // Everything the bus has read or can read now, one message at a time.
    while (bus_->process(bus_->bus, nullptr) > 0) {
    }
}

} // namespace pelmo::device
