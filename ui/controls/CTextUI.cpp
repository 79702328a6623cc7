/*
 * Multi-line text control that can draw markup with links, keep the link rectangles it drew, and
 * turn pointer input over those links into a hand cursor, repaints and "link" notifications that
 * carry the link index. PaintText refills linkRects_, linkTexts_ and linkCount_ on each paint.
 * LinkAt, GetLinkRect, GetLinkText, ControlFlags and HandleEvent all read what the last paint
 * stored, so hit-testing follows the layout that was last drawn. MeasureSize runs the same layout
 * with CalcRect to find the height the text needs at a given width.
 */
#include "ui/controls/CTextUI.h"

#include <algorithm>

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowSystem.h"
#include "ui/core/CUIManager.h"
#include "ui/painter/CUIPainter.h"

namespace pelmo::ui {

using platform::TextStyle;

namespace {
// The height text is measured in: enough for any text a window shows.
constexpr int measureHeight = 9999;
} // namespace

CTextUI::CTextUI()
{
    // Text wraps at word boundaries by default and is inset 2 at the left and right.
    textStyle_ = TextStyle::WordBreak;
    textPadding_ = Rect{2, 0, 2, 0};
    singleLine_ = false;
}

std::string_view CTextUI::GetClass() const { return "TextUI"; }

void* CTextUI::AsInterface(std::string_view name)
{
    if (name == "Text")
        return static_cast<CTextUI*>(this);
    return CLabelUI::AsInterface(name);
}

// Asks for the cursor flag only while enabled and the last paint found at least one link;
// otherwise it sets no flags.
unsigned CTextUI::ControlFlags() const { return IsEnabled() && linkCount_ > 0 ? UIFLAG_SETCURSOR : 0u; }

Rect CTextUI::GetLinkRect(int index) const
{
    // Any index outside the links of the last paint gives an empty rectangle, including negative
    // ones.
    return index >= 0 && index < linkCount_ ? linkRects_[static_cast<std::size_t>(index)] : Rect{};
}

std::string CTextUI::GetLinkText(int index) const
{
    return index >= 0 && index < linkCount_ ? linkTexts_[static_cast<std::size_t>(index)] : std::string();
}

// Gives the first link in paint order whose rectangle holds the point, or -1. The rectangles come
// from the last paint.
int CTextUI::LinkAt(platform::Point point) const
{
    for (int i = 0; i < linkCount_; ++i)
        if (linkRects_[static_cast<std::size_t>(i)].contains(point.x, point.y))
            return i;
    return -1;
}

void CTextUI::HandleEvent(UIEvent& event)
{
    // A control that does not take the mouse hands mouse input to its parent before any link
    // handling. With no parent, the label's own handling gets it.
    if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
        if (parent_)
            parent_->HandleEvent(event);
        else
            CLabelUI::HandleEvent(event);
        return;
    }
    switch (event.type) {
    case UIEventType::SetCursor:
        // Over a link the hand cursor replaces the label's cursor, and the event goes no further.
        if (LinkAt(CursorPoint(event)) >= 0) {
            SetCursorShape(platform::CursorShape::Hand);
            return;
        }
        break;
    case UIEventType::ButtonDown:
    case UIEventType::DblClick:
        // A press or double click on a link only repaints and is swallowed; the notification waits
        // for the release.
        if (IsEnabled() && LinkAt(event.mouse) >= 0) {
            Invalidate();
            return;
        }
        break;
    case UIEventType::ButtonUp:
        if (IsEnabled()) {
            const int link = LinkAt(event.mouse);
            if (link >= 0) {
                // The notification's wParam is the link index, e.g. 1 for the second link. The
                // release is consumed even when there is no manager to notify.
                if (manager_)
                    manager_->DispatchNotification(this, "link", static_cast<platform::WParam>(link));
                return;
            }
        }
        break;
    case UIEventType::MouseMove: {
        const int link = LinkAt(event.mouse);
        // hotLink_ follows the link under the pointer, so moving within one link does not repaint.
        // Moves over a link are swallowed, and all others reach the label.
        if (link != hotLink_) {
            hotLink_ = link;
            Invalidate();
        }
        if (link >= 0)
            return;
        break;
    }
    case UIEventType::MouseLeave:
        // Leaving clears the hot link and still passes the event on to the label.
        if (hotLink_ != -1) {
            hotLink_ = -1;
            Invalidate();
        }
        break;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}

UISize CTextUI::MeasureSize(UISize available)
{
    // A fixed height, or no manager to measure with, returns the fixed size unchanged.
    if (fixedHeight_ > 0 || !manager_)
        return UISize{fixedWidth_, fixedHeight_};
    // The layout width is the larger of the fixed and the available width, less the horizontal
    // padding, and never below 0. For example, fixed 0, available 200 and padding 2+2 give 196.
    const int width = std::max(fixedWidth_, available.cx) - textPadding_.left - textPadding_.right;
    Rect rect{0, 0, std::max(0, width), measureHeight};
    UIDC dc{nullptr, rect, nullptr, &manager_->PaintResources()};
    // With CalcRect added, the painter's layout leaves the text's height in rect. That height plus
    // the vertical padding is the result, while the width stays the fixed width.
    const unsigned style = textStyle_ | TextStyle::CalcRect;
    if (showHtml_) {
        // Links found while measuring are discarded: null arrays and a count of 0.
        int links = 0;
        CUIPainter::DrawMarkupText(dc, rect, text_, 0, nullptr, nullptr, links, style);
    } else {
        CUIPainter::DrawText(dc, rect, text_, 0, font_, style);
    }
    return UISize{fixedWidth_, rect.height() + textPadding_.top + textPadding_.bottom};
}

void CTextUI::PaintText(UIDC& dc)
{
    // Links are reset on every paint, so empty text leaves none and LinkAt finds nothing.
    linkCount_ = 0;
    if (text_.empty())
        return;
    Rect rect = TextRect();
    if (showHtml_) {
        // The painter may fill at most maxLinks entries and writes back how many it used.
        int links = maxLinks;
        CUIPainter::DrawMarkupText(dc, rect, text_, TextColourNow(dc), linkRects_.data(), linkTexts_.data(), links,
                                   textStyle_);
        linkCount_ = links;
    } else {
        CUIPainter::DrawText(dc, rect, text_, TextColourNow(dc), font_, textStyle_);
    }
}

} // namespace pelmo::ui

