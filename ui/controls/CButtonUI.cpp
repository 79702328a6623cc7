/*
 * Drives a push button from mouse and keyboard events. A press inside sets the pushed and captured
 * bits in state_, moves while captured set or clear the pushed bit as the pointer re-enters or
 * leaves, and a release inside calls Activate, which sends "click" through the manager. Painting
 * first refreshes the focused and disabled bits from the control, then picks a state image, and
 * the text colour follows the same bits. Image and text colour attributes are handled here; every
 * other attribute passes to the label.
 */
#include "ui/controls/CButtonUI.h"

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/HotState.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

using platform::TextStyle;

namespace {
constexpr int buttonMargin = 8;
} // namespace

// Text is centred both ways on a single line unless a later setting changes textStyle_.
CButtonUI::CButtonUI() { textStyle_ = TextStyle::Center | TextStyle::VCenter | TextStyle::SingleLine; }

CButtonUI::~CButtonUI() = default;

std::string_view CButtonUI::GetClass() const { return "ButtonUI"; }

void* CButtonUI::AsInterface(std::string_view name)
{
    if (name == "Button")
        return static_cast<CButtonUI*>(this);
    return CLabelUI::AsInterface(name);
}

unsigned CButtonUI::ControlFlags() const { return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR : UIFLAG_TABSTOP; }

bool CButtonUI::Activate()
{
    // When the base control declines activation, no click goes out.
    if (!CControlUI::Activate())
        return false;
    if (manager_)
        manager_->DispatchNotification(this, "click");
    return true;
}

void CButtonUI::HandleEvent(UIEvent& event)
{
    // With the mouse disabled, mouse events go to the parent, or to the label when there is no
    // parent, so the button never presses or changes state.
    if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
        if (parent_)
            parent_->HandleEvent(event);
        else
            CLabelUI::HandleEvent(event);
        return;
    }
    // Hover tracking may consume the event before the switch; when it does, nothing else happens
    // here.
    if (TrackHotState(*this, state_, event))
        return;
    const bool inside = item_.contains(event.mouse.x, event.mouse.y);
    switch (event.type) {
    case UIEventType::SetFocus:
    case UIEventType::KillFocus:
        CLabelUI::HandleEvent(event);
        return;
    case UIEventType::KeyDown:
        // Space and Return activate on key down, with no pushed state shown in between.
        if (event.key == platform::VK_SPACE || event.key == platform::VK_RETURN) {
            Activate();
            return;
        }
        break;
    case UIEventType::ButtonDown:
    case UIEventType::DblClick:
        // A double click presses like a single press; a press outside the item or on a disabled
        // button is swallowed without effect.
        if (inside && IsEnabled()) {
            state_ |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEventType::MouseMove:
        // Only a captured button reacts: dragging out clears pushed so it looks raised, dragging
        // back sets it again, and it repaints only when the bit changed.
        if (state_ & UISTATE_CAPTURED) {
            const unsigned old = state_;
            if (inside)
                state_ |= UISTATE_PUSHED;
            else
                state_ &= ~UISTATE_PUSHED;
            if (state_ != old)
                Invalidate();
        }
        return;
    case UIEventType::ButtonUp:
        if (state_ & UISTATE_CAPTURED) {
            // The state is settled before the click goes out: a listener
            // may destroy the button.
            state_ &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            // A release outside the button ends the press without a click.
            if (inside)
                Activate();
        }
        return;
    case UIEventType::SetCursor:
        SetCursorShape(platform::CursorShape::Hand);
        return;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}

// The available size is ignored; the height is the label's measured height with a margin of 8.
UISize CButtonUI::MeasureSize(UISize) { return UISize{fixedWidth_, MeasuredHeight(buttonMargin)}; }

void CButtonUI::SetNormalImage(std::string_view image) { SetControlImage(*this, images_.normal, image); }
void CButtonUI::SetHotImage(std::string_view image) { SetControlImage(*this, images_.hot, image); }
void CButtonUI::SetPushedImage(std::string_view image) { SetControlImage(*this, images_.pushed, image); }
void CButtonUI::SetFocusedImage(std::string_view image) { SetControlImage(*this, images_.focused, image); }
void CButtonUI::SetDisabledImage(std::string_view image) { SetControlImage(*this, images_.disabled, image); }

void CButtonUI::SetHotTextColor(std::uint32_t colour)
{
    hotTextColour_ = colour;
    Invalidate();
}

void CButtonUI::SetPushedTextColor(std::uint32_t colour)
{
    pushedTextColour_ = colour;
    Invalidate();
}

void CButtonUI::SetFocusedTextColor(std::uint32_t colour)
{
    focusedTextColour_ = colour;
    Invalidate();
}

void CButtonUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    // Image attribute names are tried first; a name that is neither an image nor a text colour
    // falls through to the label.
    if (std::string* image = images_.Field(name))
        SetControlImage(*this, *image, value);
    else if (name == "hottextcolor")
        SetHotTextColor(AttributeValue::Colour(value));
    else if (name == "pushedtextcolor")
        SetPushedTextColor(AttributeValue::Colour(value));
    else if (name == "focusedtextcolor")
        SetFocusedTextColor(AttributeValue::Colour(value));
    else
        CLabelUI::ApplyAttribute(name, value);
}

void CButtonUI::RefreshState()
{
    // Recomputed on each paint so that the picked image matches the control's current focus and
    // enabled state rather than whatever state_ last held.
    state_ = IsFocused() ? state_ | UISTATE_FOCUSED : state_ & ~UISTATE_FOCUSED;
    state_ = IsEnabled() ? state_ & ~UISTATE_DISABLED : state_ | UISTATE_DISABLED;
}

void CButtonUI::PaintStateImage(UIDC& dc)
{
    RefreshState();
    DrawImage(dc, images_.PickFirstState(state_));
}

std::uint32_t CButtonUI::TextColourNow(const UIDC& dc) const
{
    // Pushed wins over hot and hot over focused; a colour of 0 counts as unset, so the label's
    // colour is used instead.
    if ((state_ & UISTATE_PUSHED) && pushedTextColour_ != 0)
        return pushedTextColour_;
    if ((state_ & UISTATE_HOT) && hotTextColour_ != 0)
        return hotTextColour_;
    if ((state_ & UISTATE_FOCUSED) && focusedTextColour_ != 0)
        return focusedTextColour_;
    return CLabelUI::TextColourNow(dc);
}

} // namespace pelmo::ui
