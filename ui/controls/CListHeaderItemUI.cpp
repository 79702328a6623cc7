/*
 * A single list column heading. Events are handled in a fixed sequence: hot tracking first, then
 * presses, separator dragging and cursor shape. A press on the separator captures the mouse, and
 * later moves resize the column through SetFixedWidth. A press anywhere else marks the heading
 * pushed and sends "headerclick" when released inside it. Painting draws the state image, or a
 * plain fill when there is neither an image nor a background, then the separator. The text is
 * drawn with the heading's own style and colour.
 */
#include "ui/controls/CListHeaderItemUI.h"

#include <algorithm>

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/ControlState.h"
#include "ui/controls/HotState.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"
#include "ui/painter/CUIPainter.h"

namespace pelmo::ui {

using platform::TextStyle;

namespace {
constexpr int headerMargin = 14;
constexpr int minimumWidth = 16;
// These fills are used only when there is no state image, no background colour and no background
// image: one while hot, one while pushed.
constexpr std::uint32_t plainHot = 0xFFE8F0FA;
constexpr std::uint32_t plainPushed = 0xFFD8E4F3;
} // namespace

CListHeaderItemUI::CListHeaderItemUI()
    : textStyle_(TextStyle::Center | TextStyle::VCenter | TextStyle::SingleLine)
{
}

std::string_view CListHeaderItemUI::GetClass() const { return "ListHeaderItemUI"; }

void* CListHeaderItemUI::AsInterface(std::string_view name)
{
    if (name == "ListHeaderItem")
        return static_cast<CListHeaderItemUI*>(this);
    return CControlUI::AsInterface(name);
}

// The set-cursor flag is raised only while the heading is enabled, has a separator and can be
// dragged. Otherwise no resize cursor is asked for.
unsigned CListHeaderItemUI::ControlFlags() const
{
    return IsEnabled() && sepWidth_ != 0 && dragable_ ? UIFLAG_SETCURSOR : 0u;
}

void CListHeaderItemUI::SetTextStyle(unsigned style)
{
    textStyle_ = style;
    Invalidate();
}

void CListHeaderItemUI::SetTextColor(std::uint32_t colour)
{
    textColour_ = colour;
    Invalidate();
}

void CListHeaderItemUI::SetFont(int index)
{
    font_ = index;
    Invalidate();
}

void CListHeaderItemUI::SetTextPadding(const Rect& padding)
{
    textPadding_ = padding;
    Invalidate();
}

void CListHeaderItemUI::SetShowHtml(bool show)
{
    showHtml_ = show;
    Invalidate();
}

Rect CListHeaderItemUI::SeparatorRect() const
{
    // With a separator width of 4 and an item spanning 0 to 100, the separator is 96 to 100 at the
    // right edge. A width of -4 gives 0 to 4 at the left edge instead.
    if (sepWidth_ >= 0)
        return Rect{item_.right - sepWidth_, item_.top, item_.right, item_.bottom};
    return Rect{item_.left, item_.top, item_.left - sepWidth_, item_.bottom};
}

void CListHeaderItemUI::HandleEvent(UIEvent& event)
{
    // While the mouse is disabled, mouse events go straight to the base control and bypass
    // pressing and dragging.
    if (!mouseEnabled_ && IsMouseEvent(event.type)) {
        CControlUI::HandleEvent(event);
        return;
    }
    // When hot tracking reports that it handled the event, nothing more happens here.
    if (TrackHotState(*this, state_, event))
        return;
    // The separator hit test happens once, before the switch, using the event's own mouse point.
    const bool onSeparator = dragable_ && SeparatorRect().contains(event.mouse.x, event.mouse.y);
    switch (event.type) {
    case UIEventType::SetCursor:
        SetCursorShape(onSeparator ? platform::CursorShape::SizeWE : platform::CursorShape::Arrow);
        return;
    case UIEventType::ButtonDown:
    case UIEventType::DblClick:
        if (!IsEnabled())
            return;
        // A press on the separator starts a drag and records the point that later moves are
        // measured from. A press anywhere else only marks the heading pushed.
        if (onSeparator) {
            state_ |= UISTATE_CAPTURED;
            lastMouse_ = event.mouse;
        } else {
            state_ |= UISTATE_PUSHED;
        }
        Invalidate();
        return;
    case UIEventType::ButtonUp:
        if (state_ & UISTATE_CAPTURED) {
            state_ &= ~UISTATE_CAPTURED;
        } else if (state_ & UISTATE_PUSHED) {
            state_ &= ~UISTATE_PUSHED;
            Invalidate();
            // Releasing outside the heading cancels the click, so only the pushed look is undone.
            if (item_.contains(event.mouse.x, event.mouse.y) && manager_)
                manager_->DispatchNotification(this, "headerclick");
        }
        return;
    case UIEventType::MouseMove:
        if (state_ & UISTATE_CAPTURED) {
            // The separator follows the pointer; the column never vanishes.
            const int moved = event.mouse.x - lastMouse_.x;
            // Dragging right widens a right-edge separator and narrows a left-edge one. For
            // example, a width of 100 with a 12-pixel move gives 112 or 88. The width never drops
            // below 16.
            const int width = std::max(minimumWidth, item_.width() + (sepWidth_ >= 0 ? moved : -moved));
            // The recorded point advances only when the width changes, so moves within the clamp
            // at 16 pixels accumulate against the point where clamping began.
            if (width != item_.width()) {
                lastMouse_ = event.mouse;
                SetFixedWidth(width);
            }
        }
        return;
    default:
        break;
    }
    CControlUI::HandleEvent(event);
}

UISize CListHeaderItemUI::MeasureSize(UISize)
{
    // A fixed height, or the lack of a manager, returns the fixed size as it is, even a height of
    // 0.
    if (fixedHeight_ > 0 || !manager_)
        return UISize{fixedWidth_, fixedHeight_};
    // For example, a 16-pixel default font gives a heading 30 pixels tall.
    return UISize{fixedWidth_, manager_->DefaultFontHeight() + headerMargin};
}

void CListHeaderItemUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    if (name == "dragable")
        SetDragable(AttributeValue::Boolean(value));
    else if (name == "sepwidth")
        SetSepWidth(AttributeValue::Integer(value));
    else if (name == "align")
        SetTextStyle(CLabelUI::ApplyAlignment(textStyle_, value));
    else if (name == "endellipsis")
        SetTextStyle(AttributeValue::Boolean(value) ? textStyle_ | TextStyle::EndEllipsis
                                                    : textStyle_ & ~TextStyle::EndEllipsis);
    else if (name == "font")
        SetFont(AttributeValue::Integer(value));
    else if (name == "textcolor")
        SetTextColor(AttributeValue::Colour(value));
    else if (name == "textpadding")
        SetTextPadding(AttributeValue::ReadRect(value));
    else if (name == "showhtml")
        SetShowHtml(AttributeValue::Boolean(value));
    else if (std::string* image = images_.Field(name); image && name != "disabledimage")
        SetControlImage(*this, *image, value);
    else if (name == "sepimage")
        SetControlImage(*this, sepImage_, value);
    else
        CControlUI::ApplyAttribute(name, value);
}

void CListHeaderItemUI::DrawImage(UIDC& dc, const std::string& image, std::string_view modifier)
{
    CUIPainter::DrawImageDescription(dc, item_, dc.clip, image, modifier);
}

void CListHeaderItemUI::PaintStateImage(UIDC& dc)
{
    // The focused bit is added to the state before picking, so a focused heading can show its own
    // image.
    const std::string& image = images_.Pick(IsFocused() ? state_ | UISTATE_FOCUSED : state_);
    if (!image.empty()) {
        DrawImage(dc, image);
    } else if (bkColour_[0] == 0 && bkImage_.empty()) {
        // Pushed takes precedence over hot, and hot takes precedence over the plain background. A
        // one-pixel divider then runs along the bottom edge.
        const std::uint32_t colour = (state_ & UISTATE_PUSHED) ? plainPushed
                                     : (state_ & UISTATE_HOT)  ? plainHot
                                                               : plainBackground;
        CUIPainter::FillColour(dc, item_, colour);
        CUIPainter::FillColour(dc, Rect{item_.left, item_.bottom - 1, item_.right, item_.bottom}, plainDivider);
    }
    const Rect separator = SeparatorRect();
    if (!sepImage_.empty()) {
        // The separator image is placed relative to the item. For example, an item 100 wide and 24
        // high with a separator width of 4 gets dest='96,0,100,24'.
        const std::string dest = "dest='" + std::to_string(separator.left - item_.left) + ",0," +
                                 std::to_string(separator.right - item_.left) + "," +
                                 std::to_string(item_.height()) + "'";
        DrawImage(dc, sepImage_, dest);
    } else if (image.empty()) {
        const int x = sepWidth_ >= 0 ? item_.right - 1 : item_.left;
        CUIPainter::FillColour(dc, Rect{x, item_.top + 4, x + 1, item_.bottom - 4}, plainDivider);
    }
}

void CListHeaderItemUI::PaintText(UIDC& dc)
{
    if (text_.empty())
        return;
    Rect rect{item_.left + textPadding_.left, item_.top + textPadding_.top, item_.right - textPadding_.right,
              item_.bottom - textPadding_.bottom};
    // Only the enabled colour falls back, so disabled heading text is drawn in the same colour.
    const std::uint32_t colour =
        textColour_ != 0 ? textColour_ : (dc.resources ? dc.resources->textColour : 0xFF000000u);
    if (showHtml_) {
        int links = 0;
        CUIPainter::DrawMarkupText(dc, rect, text_, colour, nullptr, nullptr, links, textStyle_);
    } else {
        CUIPainter::DrawText(dc, rect, text_, colour, font_, textStyle_);
    }
}

} // namespace pelmo::ui
