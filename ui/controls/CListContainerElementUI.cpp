/*
 * A list item that holds child controls. Its events go through the shared press-and-hover handling
 * first, and its drawing is only the owner's item background.
 */
#include "ui/controls/CListContainerElementUI.h"

namespace pelmo::ui {

std::string_view CListContainerElementUI::GetClass() const { return "ListContainerElementUI"; }

void* CListContainerElementUI::AsInterface(std::string_view name)
{
    if (name == "ListContainerElement")
        return static_cast<CListContainerElementUI*>(this);
    return ListItemBase::AsInterface(name);
}

void CListContainerElementUI::HandleEvent(UIEvent& event)
{
    // Only events that press-and-hover handling does not take reach the list item base.
    if (!HandlePressAndHover(event))
        ListItemBase::HandleEvent(event);
}

} // namespace pelmo::ui
