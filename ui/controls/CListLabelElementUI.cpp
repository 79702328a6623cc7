/*
 * A list item that draws a single line of text through its owner's shared item settings. It sizes
 * its height from the font and padding in those settings.
 */
#include "ui/controls/CListLabelElementUI.h"

#include "platform/graphics/Font.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

namespace {
constexpr int itemMargin = 8;
} // namespace

std::string_view CListLabelElementUI::GetClass() const { return "ListLabelElementUI"; }

void* CListLabelElementUI::AsInterface(std::string_view name)
{
    if (name == "ListLabelElement")
        return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::AsInterface(name);
}

void CListLabelElementUI::HandleEvent(UIEvent& event)
{
    // Events not taken by press-and-hover handling pass on to the list element base.
    if (!HandlePressAndHover(event))
        CListElementUI::HandleEvent(event);
}

UISize CListLabelElementUI::MeasureSize(UISize)
{
    if (fixedHeight_ > 0 || !manager_)
        return UISize{fixedWidth_, fixedHeight_};
    const ListItemSettings& settings = Settings();
    // The height is the settings font's height plus 8 plus the vertical text padding. For example,
    // 15 + 8 + 2 + 2 = 27.
    return UISize{fixedWidth_, manager_->GetFont(settings.font).metrics().height + itemMargin +
                                   settings.textPadding.top + settings.textPadding.bottom};
}

// Font, colours and padding come from the owner's settings for the item's current state, not from
// the item itself.
void CListLabelElementUI::DrawItemText(UIDC& dc, const Rect& rect) { Settings().PaintText(dc, rect, text_, ItemState()); }

} // namespace pelmo::ui
