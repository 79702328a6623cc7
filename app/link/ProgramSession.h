#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/link/DeviceLibrary.h"
#include "app/link/DeviceLink.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/DataFolder.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "platform/hid/TracedClock.h"
#include "platform/session/PointerSettings.h"
#include "platform/time/Clock.h"

namespace pelmo::app {

// Where a program's settings and mouse come from, as its command line says.
struct SessionOptions {
    std::optional<std::string> emulate; // the emulated mouse; its state file, empty for the default one
    std::string trace;                  // the protocol trace file; empty for none
    std::string home;                   // the data folder; empty to choose it
};

// What both programs that talk to the mouse, PelmoMice and pelmoctl, are
// built around: the data folder, the settings store with its files and
// macros, the session's pointer settings, the clock that takes the link's
// pauses (traced beside the library's when a trace is asked for), the device
// library and the device link. The constructor also tells the device
// library, through its environment, which mouse to use and where to trace,
// since the library reads both when it is first used; so there is one
// session per process, made before the library is bound.
class ProgramSession {
public:
    // `pointerSettings` takes the place of the session's own pointer settings
    // when given, and `pauseClock` that of the real clock for the link's
    // pauses (a benchmark that measures everything but the pauses).
    explicit ProgramSession(const SessionOptions& options,
                            std::unique_ptr<platform::PointerSettings> pointerSettings = nullptr,
                            std::unique_ptr<platform::Clock> pauseClock = nullptr);
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    DataFolder data;
    std::unique_ptr<SettingsStore> store;
    SettingsFiles files;
    MacroLibrary macros;
    std::unique_ptr<platform::PointerSettings> pointer;
    platform::RealClock realClock;
    std::unique_ptr<platform::Clock> givenClock;
    platform::TracedClock clock;
    DeviceLibrary library;
    DeviceLink link;
};

} // namespace pelmo::app
