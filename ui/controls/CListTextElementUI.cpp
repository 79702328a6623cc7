/*
 * A list item holding one text per column. The texts are drawn into the column rectangles from the
 * owner's settings. Each paint records the rectangles of the links it drew. HandleEvent then uses
 * those recorded rectangles for the hand cursor, link highlighting and "link" notifications, so
 * link hit-testing reflects the last paint.
 */
#include "ui/controls/CListTextElementUI.h"

#include <algorithm>

#include "platform/window/WindowSystem.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

std::string_view CListTextElementUI::GetClass() const { return "ListTextElementUI"; }

void* CListTextElementUI::AsInterface(std::string_view name)
{
    if (name == "ListTextElement")
        return static_cast<CListTextElementUI*>(this);
    return CListLabelElementUI::AsInterface(name);
}

unsigned CListTextElementUI::ControlFlags() const
{
    // The set-cursor flag is raised only while links from the last paint exist.
    return IsEnabled() && linkCount_ > 0 ? UIFLAG_SETCURSOR : 0u;
}

std::string CListTextElementUI::GetColumnText(int column) const
{
    if (column < 0 || column >= static_cast<int>(texts_.size()))
        return {};
    return texts_[static_cast<std::size_t>(column)];
}

void CListTextElementUI::SetColumnText(int column, std::string_view text)
{
    // Columns beyond the settings' maximum are ignored. For example, setting column 2 on an empty
    // item grows the texts to three, with the first two empty.
    if (column < 0 || column >= ListItemSettings::maxColumns)
        return;
    if (static_cast<int>(texts_.size()) <= column)
        texts_.resize(static_cast<std::size_t>(column) + 1);
    texts_[static_cast<std::size_t>(column)] = text;
    // Column 0 is also the item's plain text, so paths that read text_ see the same value.
    if (column == 0)
        text_ = text;
    Invalidate();
}

void CListTextElementUI::SetText(std::string_view text) { SetColumnText(0, text); }

int CListTextElementUI::LinkAt(platform::Point point) const
{
    // The first recorded link that contains the point wins. The result is -1 when there is none.
    for (int i = 0; i < linkCount_; ++i)
        if (links_[i].contains(point.x, point.y))
            return i;
    return -1;
}

void CListTextElementUI::HandleEvent(UIEvent& event)
{
    // Link handling applies only while the mouse is enabled and the last paint found links.
    // Otherwise every event goes straight to the label element.
    if (mouseEnabled_ && linkCount_ > 0) {
        switch (event.type) {
        case UIEventType::SetCursor:
            SetCursorShape(LinkAt(event.mouse) >= 0 ? platform::CursorShape::Hand : platform::CursorShape::Arrow);
            return;
        case UIEventType::ButtonUp:
            // A release on a link sends "link" with the link's index and stops there. A release
            // anywhere else carries on to the base.
            if (const int link = LinkAt(event.mouse); link >= 0 && IsEnabled() && manager_) {
                manager_->DispatchNotification(this, "link", static_cast<platform::WParam>(link));
                return;
            }
            break;
        case UIEventType::MouseMove:
            // The item repaints only when the hovered link changes.
            if (const int link = LinkAt(event.mouse); link != hotLink_) {
                hotLink_ = link;
                Invalidate();
            }
            break;
        case UIEventType::MouseLeave:
            hotLink_ = -1;
            break;
        default:
            break;
        }
    }
    CListLabelElementUI::HandleEvent(event);
}

void CListTextElementUI::DrawItemText(UIDC& dc, const Rect& rect)
{
    const ListItemSettings& settings = Settings();
    const unsigned state = ItemState();
    // Links are counted afresh on each paint. `found` goes in as the space left and comes back as
    // the number found, so the links of all columns are numbered in column order.
    linkCount_ = 0;
    auto paint = [&](const Rect& area, const std::string& text) {
        int found = maxLinks - linkCount_;
        settings.PaintText(dc, area, text, state, links_ + linkCount_, &found);
        linkCount_ += found;
    };
    if (settings.columnCount == 0) {
        paint(rect, text_);
        return;
    }
    // Only columns that have both a rectangle and a text are drawn. Each column takes its
    // horizontal span from the settings and its vertical span from the item.
    const int columns = std::min(settings.columnCount, static_cast<int>(texts_.size()));
    for (int i = 0; i < columns; ++i) {
        const Rect& column = settings.columns[i];
        paint(Rect{column.left, rect.top, column.right, rect.bottom}, texts_[static_cast<std::size_t>(i)]);
    }
}

} // namespace pelmo::ui
