#include <gtest/gtest.h>

#include "ui/controls/ControlState.h"
#include "ui/controls/HotState.h"
#include "ui/core/CControlUI.h"

namespace pelmo::ui {
namespace {

TEST(HotStateTest, OnlyAnEnabledControlTurnsHotAndLeavingAlwaysCools)
{
    CControlUI control;
    UIEvent enter;
    enter.type = UIEventType::MouseEnter;
    UIEvent leave;
    leave.type = UIEventType::MouseLeave;
    UIEvent move;
    move.type = UIEventType::MouseMove;

    unsigned state = UISTATE_FOCUSED;
    EXPECT_TRUE(TrackHotState(control, state, enter));
    EXPECT_EQ(state, UISTATE_FOCUSED | UISTATE_HOT);
    EXPECT_FALSE(TrackHotState(control, state, move));
    EXPECT_EQ(state, UISTATE_FOCUSED | UISTATE_HOT);
    // Disabled while hot: it still cools when the pointer leaves, and does
    // not turn hot again.
    control.SetEnabled(false);
    EXPECT_TRUE(TrackHotState(control, state, leave));
    EXPECT_EQ(state, UISTATE_FOCUSED);
    EXPECT_TRUE(TrackHotState(control, state, enter));
    EXPECT_EQ(state, UISTATE_FOCUSED);
}

} // namespace
} // namespace pelmo::ui
