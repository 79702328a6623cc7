/*
 * Records each pause in the trace, when there is one, before sleeping it on the wrapped clock.
 */
#include "platform/hid/TracedClock.h"

namespace pelmo::platform {

TracedClock::TracedClock(Clock& inner, std::unique_ptr<HidTrace> trace)
    : inner_(inner)
    , trace_(std::move(trace))
{
}

void TracedClock::sleepMs(std::uint32_t milliseconds)
{
    if (trace_)
        trace_->pause(milliseconds);
    inner_.sleepMs(milliseconds);
}

} // namespace pelmo::platform
