#include "app/link/ProgramSession.h"

#include <cstdlib>
#include <filesystem>

#include "platform/hid/HidTrace.h"
#include "platform/session/SessionPointerSettings.h"

namespace pelmo::app {

namespace {

// Sets the device library's environment before its first use.
void selectDevice(const SessionOptions& options, const DataFolder& data)
{
    if (options.emulate) {
        // The default state lives in the data folder, which a first run has
        // yet to make; a folder that cannot be made shows when the mouse is
        // opened.
        if (options.emulate->empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(data.path(), ignored);
        }
        const std::string state = options.emulate->empty() ? data.path() + "emulated-mouse.state" : *options.emulate;
        ::setenv("PELMO_DEVICE", ("emulated:" + state).c_str(), 1);
    }
    if (!options.trace.empty())
        ::setenv("PELMO_TRACE", options.trace.c_str(), 1);
}

} // namespace

ProgramSession::ProgramSession(const SessionOptions& options, std::unique_ptr<platform::PointerSettings> pointerSettings,
                               std::unique_ptr<platform::Clock> pauseClock)
    : data(DataFolder::forThisProgram(options.home))
    , store(SettingsStore::create())
    , files(*store, data)
    , macros(*store, data.macroStorePath())
    , pointer(pointerSettings ? std::move(pointerSettings) : platform::SessionPointerSettings::forThisSession())
    , givenClock(std::move(pauseClock))
    , clock(givenClock ? *givenClock : realClock,
            options.trace.empty() ? nullptr : std::make_unique<platform::HidTrace>(options.trace))
    , link(*store, library, files, macros, *pointer, clock)
{
    // Until a settings file says otherwise the mouse is lit, as it leaves
    // the factory: settings saved without one (a first read of the mouse)
    // must not turn its lighting off at the next connect.
    store->lightsOn = 1;
    selectDevice(options, data);
}

} // namespace pelmo::app
