#include "platform/input/OnDemandRawInput.h"

namespace pelmo::platform {

RawInputSource& OnDemandRawInput::source() const
{
    if (!asked_) {
        asked_ = true;
        if (open_)
            opened_ = open_();
    }
    return opened_ ? *opened_ : static_cast<RawInputSource&>(window_);
}

void OnDemandRawInput::start(Handler handler) { source().start(std::move(handler)); }

void OnDemandRawInput::stop()
{
    // Nothing to stop before the first start.
    if (asked_)
        source().stop();
}

void OnDemandRawInput::windowMessage(unsigned message, WParam wParam, LParam lParam, std::chrono::nanoseconds time)
{
    // The window's input only speaks while it was started as the fallback.
    window_.windowMessage(message, wParam, lParam, time);
}

} // namespace pelmo::platform
