/*
 * Shared pointer hot-state tracking: only MouseEnter and MouseLeave are consumed, and a repaint is
 * asked for only when the bit actually flipped.
 */
#include "ui/controls/HotState.h"

#include "ui/controls/ControlState.h"
#include "ui/core/CControlUI.h"

namespace pelmo::ui {

[[nodiscard]] bool TrackHotState(CControlUI& control, unsigned& state, const UIEvent& event)
{
    const unsigned old = state;
    if (event.type == UIEventType::MouseEnter) {
        // An enter on a disabled control still counts as handled but leaves the bit alone.
        if (control.IsEnabled())
            state |= UISTATE_HOT;
    } else if (event.type == UIEventType::MouseLeave) {
        state &= ~UISTATE_HOT;
    } else {
        return false;
    }
    if (state != old)
        control.Invalidate();
    return true;
}

} // namespace pelmo::ui
