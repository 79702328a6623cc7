/*
 * Builds the performance page from layout resource 135 and filters the mouse events that reach it
 * before the container sees them.
 */
#include "app/pages/PelmoPerformanceUI.h"

#include "app/pages/PageLayout.h"
#include "ui/core/UIEvent.h"

namespace pelmo::app {

PelmoPerformanceUI::PelmoPerformanceUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view PelmoPerformanceUI::GetClass() const { return "PelmoPerformanceUI"; }

void PelmoPerformanceUI::HandleEvent(ui::UIEvent& event)
{
    // Checked first, so a wheel turn over a page that does not take the mouse still reaches the
    // parent instead of being dropped.
    if (!IsMouseEnabled() && ui::IsMouseEvent(event.type) && GetParent()) {
        GetParent()->HandleEvent(event);
        return;
    }
    if (event.type == ui::UIEventType::ButtonUp || event.type == ui::UIEventType::ScrollWheel)
        return;
    ui::CContainerUI::HandleEvent(event);
}

} // namespace pelmo::app
