/*
 * Turns the progress bar into a slider: a thumb is drawn over the fill at the value's portion of
 * the track, and pointer positions map back to values. GetThumbRect and ValueAt both settle the
 * range first and share the same geometry, so a drag keeps the thumb's centre under the pointer. A
 * press on the thumb captures it, and moves then set the value silently. A release or a wheel step
 * sets the value and sends "valuechanged".
 */
#include "ui/controls/CSliderUI.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/HotState.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

namespace {

// Takes coordinates as they are given; callers pass a rectangle already made relative to the
// control.
std::string destModifier(const Rect& rect)
{
    return "dest='" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom) + "'";
}

int clampToInt(std::int64_t value)
{
    // Brings a 64-bit result back into int range instead of letting the cast wrap.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

CSliderUI::CSliderUI() = default;

std::string_view CSliderUI::GetClass() const { return "SliderUI"; }

void* CSliderUI::AsInterface(std::string_view name)
{
    if (name == "Slider")
        return static_cast<CSliderUI*>(this);
    return CProgressUI::AsInterface(name);
}

// Asks for cursor-setting events only while enabled, so a disabled slider shows no hand.
unsigned CSliderUI::ControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0u; }

void CSliderUI::SetThumbSize(UISize size)
{
    // Negative sizes become 0.
    thumbSize_ = UISize{std::max(0, size.cx), std::max(0, size.cy)};
    Invalidate();
}

void CSliderUI::SetThumbImage(std::string_view image) { SetControlImage(*this, thumbImages_.normal, image); }
void CSliderUI::SetThumbHotImage(std::string_view image) { SetControlImage(*this, thumbImages_.hot, image); }
void CSliderUI::SetThumbPushedImage(std::string_view image) { SetControlImage(*this, thumbImages_.pushed, image); }

Rect CSliderUI::GetThumbRect()
{
    SettleRange();
    const int width = item_.width();
    const int height = item_.height();
    if (horizontal_) {
        // E.g. width 200, thumb 20, range 0..100 and value 50 give Portion(180) = 90, so the thumb
        // starts 90 pixels in and is centred across. A vertical slider measures the same way up
        // from the bottom.
        const int left = item_.left + Portion(width - thumbSize_.cx);
        const int top = item_.top + (height - thumbSize_.cy) / 2;
        return Rect{left, top, left + thumbSize_.cx, top + thumbSize_.cy};
    }
    const int bottom = item_.bottom - Portion(height - thumbSize_.cy);
    const int left = item_.left + (width - thumbSize_.cx) / 2;
    return Rect{left, bottom - thumbSize_.cy, left + thumbSize_.cx, bottom};
}

int CSliderUI::ValueAt(platform::Point point)
{
    SettleRange();
    const std::int64_t span = static_cast<std::int64_t>(max_) - min_;
    if (horizontal_) {
        // Inverse of GetThumbRect, with the pointer standing for the thumb's centre. E.g. item
        // 0..200, thumb 20: half 10, track 180, and x = 100 gives 0 + 90*100/180 = 50. The last
        // half-thumb gives the maximum and the first half-thumb the minimum.
        const int half = thumbSize_.cx / 2;
        const std::int64_t track = static_cast<std::int64_t>(item_.width()) - thumbSize_.cx;
        if (point.x >= item_.right - half)
            return max_;
        // A track no longer than the thumb has no inside: both ends meet.
        if (point.x > item_.left + half && track > 0)
            return clampToInt(min_ + (static_cast<std::int64_t>(point.x) - item_.left - half) * span / track);
        return point.x > item_.left + half ? max_ : min_;
    }
    const int half = thumbSize_.cy / 2;
    const std::int64_t track = static_cast<std::int64_t>(item_.height()) - thumbSize_.cy;
    // Vertical sliders run upwards: the bottom half-thumb gives the minimum and the top gives the
    // maximum.
    if (point.y >= item_.bottom - half)
        return min_;
    if (point.y > item_.top + half && track > 0)
        return clampToInt(min_ + span * (static_cast<std::int64_t>(item_.bottom) - half - point.y) / track);
    return point.y > item_.top + half ? min_ : max_;
}

void CSliderUI::Notify()
{
    if (manager_)
        manager_->DispatchNotification(this, "valuechanged");
}

void CSliderUI::HandleEvent(UIEvent& event)
{
    // Mouse events go to the parent when mouse input is off, or to the base class when there is no
    // parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.type)) {
        if (parent_)
            parent_->HandleEvent(event);
        else
            CProgressUI::HandleEvent(event);
        return;
    }
    if (TrackHotState(*this, state_, event))
        return;
    switch (event.type) {
    case UIEventType::ButtonDown:
    case UIEventType::DblClick:
        // Only a press on the thumb captures it; a press elsewhere does nothing until the release.
        if (IsEnabled() && GetThumbRect().contains(event.mouse.x, event.mouse.y)) {
            state_ |= UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEventType::MouseMove:
        if (state_ & UISTATE_CAPTURED)
            SetValue(ValueAt(event.mouse));
        return;
    case UIEventType::ButtonUp:
        if (!IsEnabled()) {
            state_ &= ~UISTATE_CAPTURED;
            return;
        }
        state_ &= ~UISTATE_CAPTURED;
        // Any release while enabled, captured or not, moves the value to the pointer and notifies,
        // so a click on the track jumps there.
        SetValue(ValueAt(event.mouse));
        Invalidate();
        Notify();
        return;
    case UIEventType::ScrollWheel: {
        if (!IsEnabled())
            break;
        SettleRange();
        // A non-zero low word lowers the value by step_. The sum is formed in 64 bits and clamped
        // to the range. The notification is sent even when the value is already at an end.
        const bool towardsUser = platform::lowWord(event.wParam) != 0;
        const std::int64_t step = towardsUser ? -static_cast<std::int64_t>(step_) : step_;
        const std::int64_t moved = static_cast<std::int64_t>(value_) + step;
        SetValue(static_cast<int>(std::clamp<std::int64_t>(moved, min_, max_)));
        Notify();
        return;
    }
    case UIEventType::SetCursor: {
        const platform::Point cursor = CursorPoint(event);
        if (IsEnabled() && GetThumbRect().contains(cursor.x, cursor.y)) {
            SetCursorShape(platform::CursorShape::Hand);
            return;
        }
        break;
    }
    default:
        break;
    }
    CProgressUI::HandleEvent(event);
}

void CSliderUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    if (name == "thumbimage") {
        SetThumbImage(value);
    } else if (name == "thumbhotimage") {
        SetThumbHotImage(value);
    } else if (name == "thumbpushedimage") {
        SetThumbPushedImage(value);
    } else if (name == "thumbsize") {
        // The value is read as a pair of width and height.
        const AttributeValue::Pair pair = AttributeValue::ReadPair(value);
        SetThumbSize(UISize{pair.cx, pair.cy});
    } else if (name == "step") {
        SetChangeStep(AttributeValue::Integer(value));
    } else {
        CProgressUI::ApplyAttribute(name, value);
    }
}

void CSliderUI::PaintStateImage(UIDC& dc)
{
    // The progress fill is drawn first, and the thumb on top of it.
    CProgressUI::PaintStateImage(dc);
    // The disabled bit is kept in step with IsEnabled so that Pick chooses the right image.
    state_ = IsEnabled() ? state_ & ~UISTATE_DISABLED : state_ | UISTATE_DISABLED;
    // The thumb looks pushed while it is dragged.
    const unsigned thumbState = (state_ & UISTATE_CAPTURED) ? state_ | UISTATE_PUSHED : state_;
    // The thumb rectangle is made relative to the control for the image destination.
    const Rect thumb = GetThumbRect().offset(-item_.left, -item_.top);
    DrawImage(dc, thumbImages_.Pick(thumbState), destModifier(thumb));
}

} // namespace pelmo::ui
