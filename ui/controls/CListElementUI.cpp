/*
 * A self-drawing list item. DrawItem paints the owner's item background and then the text, in that
 * order.
 */
#include "ui/controls/CListElementUI.h"

namespace pelmo::ui {

std::string_view CListElementUI::GetClass() const { return "ListElementUI"; }

void* CListElementUI::AsInterface(std::string_view name)
{
    if (name == "ListElement")
        return static_cast<CListElementUI*>(this);
    return ListItemBase::AsInterface(name);
}

void CListElementUI::DrawItem(UIDC& dc, const Rect& rect)
{
    PaintItemBackground(dc, rect);
    DrawItemText(dc, rect);
}

// Outside the list drawing path, the text is drawn over the control's whole rectangle.
void CListElementUI::PaintText(UIDC& dc) { DrawItemText(dc, item_); }

} // namespace pelmo::ui
