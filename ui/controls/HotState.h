#pragma once

#include "ui/core/UIEvent.h"

namespace pelmo::ui {

class CControlUI;

// Keeps UISTATE_HOT in a control's state field with the pointer: the
// pointer entering an enabled control sets it, the pointer leaving clears
// it, and the control repaints when the bit changed. True for those two
// events, which are then handled; false for any other.
bool TrackHotState(CControlUI& control, unsigned& state, const UIEvent& event);

} // namespace pelmo::ui
