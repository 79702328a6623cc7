#pragma once

#include <cstdint>
#include <memory>

#include "platform/hid/HidTrace.h"
#include "platform/time/Clock.h"

namespace pelmo::platform {

// The clock of a protocol pause taken outside the device library: the
// program's device link waits between profile writes and before selecting a
// profile. Each pause becomes a SLEEP line of the protocol trace, as the
// library's own pauses do, so that a trace shows the whole timing of an
// exchange. The clock owns its trace; the clock it sleeps on is the caller's.
class TracedClock final : public Clock {
public:
    // Without a trace the pauses are only slept.
    TracedClock(Clock& inner, std::unique_ptr<HidTrace> trace);

    void sleepMs(std::uint32_t milliseconds) override;

private:
    Clock& inner_;
    std::unique_ptr<HidTrace> trace_;
};

} // namespace pelmo::platform
