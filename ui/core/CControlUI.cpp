/*
 * Base control: geometry, visibility, enablement, focus, attribute parsing, paint order and the
 * repaint and relayout requests every control builds on. Geometry and size setters lay nothing out
 * themselves; they mark this control or its parent as needing layout and tell the manager, and
 * SetPos later clears the mark. Event calls HandleEvent only when OnEvent's Invoke returns true.
 * HandleEvent consumes focus, cursor, timer and, with a menu set, context menu events, and passes
 * everything else up the parent chain. Painting clips to the control and draws background colour,
 * background image, state image, text and border, in that order.
 */
#include "ui/core/CControlUI.h"

#include <algorithm>

#include "platform/window/WindowSystem.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"
#include "ui/painter/CUIPainter.h"
#include "ui/painter/RoundRectClip.h"

namespace pelmo::ui {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI()
{
    // OnDestroy listeners run first, while the manager and parent links are still set; only then
    // is the manager given the control to reap.
    OnDestroy.Invoke(this);
    if (manager_)
        manager_->ReapObjects(this);
}

std::string_view CControlUI::GetClass() const { return "ControlUI"; }

void* CControlUI::AsInterface(std::string_view name) { return name == "Control" ? this : nullptr; }

// The base activation is only a check that the control is visible and enabled; derived controls
// act after it succeeds.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetManager(CUIManager* manager, CControlUI* parent, bool initialise)
{
    // Manager and parent are stored before Init, so InitSelf and OnInit listeners already see
    // them. With initialise false no initialisation runs.
    manager_ = manager;
    parent_ = parent;
    if (initialise)
        Init();
}

void CControlUI::SetText(std::string_view text)
{
    // Equal text neither stores nor repaints.
    if (text_ == text)
        return;
    text_ = text;
    Invalidate();
}

void CControlUI::SetPos(Rect rect)
{
    // Inverted rectangles collapse to zero width or height at the left or top; e.g. left 50 with
    // right 40 gives right 50.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    const Rect old = item_;
    item_ = rect;
    if (manager_) {
        if (float_ && parent_) {
            // A floating control keeps the offset it was given from the
            // edge it was given it from.
            const Rect& parentRect = parent_->GetPos();
            // The sign of the stored offset picks the edge, and 0 counts as the left or top. For
            // example, a parent left of 100, a new left of 130 and cx 10 give cx 30. With cx -20,
            // a parent right of 400 and a new right of 380, cx stays -20.
            fixedXY_.cx = fixedXY_.cx >= 0 ? rect.left - parentRect.left : rect.right - parentRect.right;
            fixedXY_.cy = fixedXY_.cy >= 0 ? rect.top - parentRect.top : rect.bottom - parentRect.bottom;
        }
        // The flag stops an OnSize listener that sets the position again from invoking OnSize
        // recursively. The nested call still stores the rectangle and repaints.
        if (!inSizeSource_) {
            inSizeSource_ = true;
            OnSize.Invoke(this);
            inSizeSource_ = false;
        }
        // Being placed satisfies any pending layout request for this control.
        updateNeeded_ = false;
        // The union of the old and new rectangles is repainted, so nothing is left drawn where the
        // control used to be.
        const Rect changed = old.united(item_);
        manager_->Invalidate(changed);
    } else {
        updateNeeded_ = false;
    }
}

void CControlUI::SetPadding(const Rect& padding)
{
    padding_ = padding;
    // Padding changes spacing among siblings, so the parent relays rather than the control.
    RequestParentLayout();
}

void CControlUI::SetFixedXY(UISize offset)
{
    fixedXY_ = offset;
    // The parent size recorded for relative positioning is cleared whenever the offset changes.
    relative_.parentSize = UISize{};
    if (float_)
        RequestLayout();
    else
        RequestParentLayout();
}

// A size property of a floating control only moves the control itself; of
// any other, the siblings too. Negative values are ignored.
void CControlUI::SetSizeProperty(int& field, int value)
{
    if (value < 0)
        return;
    field = value;
    if (float_)
        RequestLayout();
    else
        RequestParentLayout();
}

void CControlUI::SetFixedWidth(int width) { SetSizeProperty(fixedWidth_, width); }
void CControlUI::SetFixedHeight(int height) { SetSizeProperty(fixedHeight_, height); }
void CControlUI::SetMinWidth(int width) { SetSizeProperty(minWidth_, width); }
void CControlUI::SetMaxWidth(int width) { SetSizeProperty(maxWidth_, width); }
void CControlUI::SetMinHeight(int height) { SetSizeProperty(minHeight_, height); }
void CControlUI::SetMaxHeight(int height) { SetSizeProperty(maxHeight_, height); }

void CControlUI::SetRelativePos(int moveX, int moveY, int zoomX, int zoomY)
{
    // Any non-zero percentage turns relative positioning on, and all zeros turn it off. The stored
    // parent size is cleared either way.
    relative_.relative = moveX != 0 || moveY != 0 || zoomX != 0 || zoomY != 0;
    relative_.moveXPercent = moveX;
    relative_.moveYPercent = moveY;
    relative_.zoomXPercent = zoomX;
    relative_.zoomYPercent = zoomY;
    relative_.parentSize = UISize{};
}

void CControlUI::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    // Focus is dropped only when the control ends up not visible. The parent relays only when the
    // shown state actually changed.
    const bool wasShown = IsVisible();
    visible_ = visible;
    if (!IsVisible() && focused_ && manager_)
        manager_->SetFocus(nullptr);
    if (wasShown != IsVisible())
        RequestParentLayout();
}

void CControlUI::SetHiddenByParent(bool hidden)
{
    // Unlike SetVisible, this requests no layout and no repaint; it only drops focus when hidden.
    internalVisible_ = !hidden;
    if (hidden && focused_ && manager_)
        manager_->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Invalidate();
}

void CControlUI::SetFocus()
{
    if (manager_)
        manager_->SetFocus(this);
}

void CControlUI::SetFloat(bool floating)
{
    if (float_ == floating)
        return;
    float_ = floating;
    // Switching float changes how the parent lays the control out, so the parent relays.
    RequestParentLayout();
}

CControlUI* CControlUI::LookupControl(FindControlProc proc, void* data, unsigned flags)
{
    // Each filter flag rejects the control before proc runs. For hit-testing, data must point to a
    // platform::Point, and a control that does not take the mouse is never hit.
    if ((flags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if (flags & UIFIND_HITTEST) {
        const auto* point = static_cast<const platform::Point*>(data);
        if (!mouseEnabled_ || !item_.contains(point->x, point->y))
            return nullptr;
    }
    return proc(this, data);
}

void CControlUI::Init()
{
    // InitSelf runs before OnInit, so listeners see the control's own initialisation done.
    InitSelf();
    OnInit.Invoke(this);
}

void CControlUI::Event(UIEvent& event)
{
    if (OnEvent.Invoke(&event))
        HandleEvent(event);
}

void CControlUI::PassToParent(UIEvent& event)
{
    if (parent_)
        parent_->HandleEvent(event);
}

void CControlUI::HandleEvent(UIEvent& event)
{
    // Mouse input of a control that does not take the mouse belongs to its
    // parent; the sender stays the control that first received it.
    if (!mouseEnabled_ && IsMouseEvent(event.type) && parent_) {
        parent_->HandleEvent(event);
        return;
    }
    switch (event.type) {
    case UIEventType::SetFocus:
        // The border is drawn with focused_ choosing the focus colour, so every focus change
        // repaints.
        focused_ = true;
        Invalidate();
        return;
    case UIEventType::KillFocus:
        focused_ = false;
        Invalidate();
        return;
    case UIEventType::SetCursor:
        // The arrow is the default cursor, and SetCursor events are consumed here rather than
        // passed up.
        SetCursorShape(platform::CursorShape::Arrow);
        return;
    case UIEventType::Timer:
        // Timers become "timer" notifications carrying the event's parameters, and are never
        // passed up.
        if (manager_)
            manager_->DispatchNotification(this, "timer", event.wParam, event.lParam);
        return;
    case UIEventType::ContextMenu:
        // Without the menu attribute or a manager, a context menu event goes up to the parent like
        // any unhandled event.
        if (contextMenu_ && manager_) {
            manager_->DispatchNotification(this, "menu", event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    // Unconsumed events reach the parent's HandleEvent, not its Event, so the parent's OnEvent
    // listeners do not see them.
    PassToParent(event);
}

void CControlUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    if (name == "pos") {
        // A negative left or top takes the offset from the right or bottom instead. For example,
        // "-1,10,-20,40" gives the offset (-20, 10), a width of -19 that is ignored, and a height
        // of 30.
        const Rect rect = AttributeValue::ReadRect(value);
        // Negative extents (the "x,y,0,0" form) leave the size alone.
        SetFixedXY(UISize{rect.left >= 0 ? rect.left : rect.right, rect.top >= 0 ? rect.top : rect.bottom});
        SetFixedWidth(rect.right - rect.left);
        SetFixedHeight(rect.bottom - rect.top);
    } else if (name == "relativepos") {
        std::string_view rest = value;
        int values[4] = {};
        // Four integers, each followed by one separator character of any kind, with missing ones
        // read as 0. So "50,0,50,100" gives move (50,0) and zoom (50,100), and "10" gives
        // (10,0,0,0).
        for (int& v : values) {
            v = AttributeValue::Integer(rest, &rest);
            if (!rest.empty())
                rest.remove_prefix(1);
        }
        SetRelativePos(values[0], values[1], values[2], values[3]);
    } else if (name == "padding") {
        SetPadding(AttributeValue::ReadRect(value));
    } else if (name == "bkcolor" || name == "bkcolor1") {
        SetBkColor(AttributeValue::Colour(value));
    } else if (name == "bkcolor2") {
        SetBkColor2(AttributeValue::Colour(value));
    } else if (name == "bkcolor3") {
        SetBkColor3(AttributeValue::Colour(value));
    } else if (name == "bordercolor") {
        SetBorderColor(AttributeValue::Colour(value));
    } else if (name == "focusbordercolor") {
        SetFocusBorderColor(AttributeValue::Colour(value));
    } else if (name == "colorhsl") {
        SetColorHSL(AttributeValue::Boolean(value));
    } else if (name == "bordersize") {
        SetBorderSize(AttributeValue::Integer(value));
    } else if (name == "borderround") {
        const AttributeValue::Pair pair = AttributeValue::ReadPair(value);
        SetBorderRound(UISize{pair.cx, pair.cy});
    } else if (name == "bkimage") {
        SetBkImage(value);
    } else if (name == "width") {
        SetFixedWidth(AttributeValue::Integer(value));
    } else if (name == "height") {
        SetFixedHeight(AttributeValue::Integer(value));
    } else if (name == "minwidth") {
        SetMinWidth(AttributeValue::Integer(value));
    } else if (name == "minheight") {
        SetMinHeight(AttributeValue::Integer(value));
    } else if (name == "maxwidth") {
        SetMaxWidth(AttributeValue::Integer(value));
    } else if (name == "maxheight") {
        SetMaxHeight(AttributeValue::Integer(value));
    } else if (name == "name") {
        SetName(value);
    } else if (name == "text") {
        SetText(value);
    } else if (name == "tooltip") {
        SetToolTip(value);
    } else if (name == "userdata") {
        SetUserData(value);
    } else if (name == "enabled") {
        SetEnabled(AttributeValue::Boolean(value));
    } else if (name == "mouse") {
        SetMouseEnabled(AttributeValue::Boolean(value));
    } else if (name == "visible") {
        SetVisible(AttributeValue::Boolean(value));
    } else if (name == "float") {
        SetFloat(AttributeValue::Boolean(value));
    } else if (name == "shortcut") {
        // Only the first character is used; an empty value sets '\0'.
        SetShortcut(value.empty() ? '\0' : value.front());
    } else if (name == "menu") {
        // Names not listed here are ignored.
        SetContextMenu(AttributeValue::Boolean(value));
    }
}

void CControlUI::ApplyAttributeString(std::string_view list)
{
    // The list is name="value" pairs. Parsing stops at the first departure from that form, and the
    // attributes applied before it stay applied.
    while (!list.empty()) {
        const std::size_t equals = list.find('=');
        if (equals == std::string_view::npos)
            return;
        const std::string_view name = list.substr(0, equals);
        list.remove_prefix(equals + 1);
        // Values must be quoted and cannot contain a quote, so width=20 without quotes ends the
        // list there.
        if (list.empty() || list.front() != '"')
            return;
        list.remove_prefix(1);
        const std::size_t close = list.find('"');
        if (close == std::string_view::npos)
            return;
        ApplyAttribute(name, list.substr(0, close));
        list.remove_prefix(close + 1);
        // Pairs are separated by one space; any other character after a closing quote ends the
        // list.
        if (list.empty() || list.front() != ' ')
            return;
        list.remove_prefix(1);
    }
}

// The base ignores the available space and reports the fixed width and height as set.
UISize CControlUI::MeasureSize(UISize) { return UISize{fixedWidth_, fixedHeight_}; }

void CControlUI::Paint(UIDC& dc, const Rect& dirty)
{
    // Drawing is limited to the part of the dirty area inside the control. The caller's clip is
    // restored afterwards, even when nothing was drawn.
    const Rect paint = dirty.intersected(item_);
    if (paint.isEmpty())
        return;
    const Rect savedClip = dc.clip;
    dc.clip = dc.clip.intersected(paint);
    if (!dc.clip.isEmpty()) {
        // The RoundRectClip object, built from the border radii, stays alive for all five layers
        // below.
        const RoundRectClip rounded(dc, item_, borderRound_.cx, borderRound_.cy);
        PaintBackgroundColour(dc);
        PaintBackgroundImage(dc);
        PaintStateImage(dc);
        PaintText(dc);
        PaintBorder(dc);
    }
    dc.clip = savedClip;
}

void CControlUI::PaintBackgroundColour(UIDC& dc)
{
    CUIPainter::PaintBackgroundColour(dc, item_, dc.clip, bkColour_[0], bkColour_[1], bkColour_[2]);
}

void CControlUI::PaintBackgroundImage(UIDC& dc)
{
    if (!bkImage_.empty())
        CUIPainter::DrawImageDescription(dc, item_, dc.clip, bkImage_);
}

void CControlUI::PaintBorder(UIDC& dc)
{
    CUIPainter::PaintBorder(dc, item_, borderSize_, borderRound_.cx, borderRound_.cy, borderColour_,
                            focusBorderColour_, focused_);
}

void CControlUI::Invalidate()
{
    // Hidden controls and controls without a manager request no repaint.
    if (!IsVisible() || !manager_)
        return;
    // The rectangle is cut by each ancestor in turn, and a control clipped away entirely asks for
    // nothing. For example, a control at 0,0,100,100 inside a parent at 50,50,200,200 repaints
    // 50,50,100,100.
    Rect rect = item_;
    for (CControlUI* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        rect = rect.intersected(ancestor->GetPos());
        if (rect.isEmpty())
            return;
    }
    manager_->Invalidate(rect);
}

void CControlUI::RequestLayout()
{
    // Marks this control for layout and asks the manager for an update pass; SetPos clears the
    // mark.
    updateNeeded_ = true;
    Invalidate();
    if (manager_)
        manager_->NeedUpdate();
}

void CControlUI::RequestParentLayout()
{
    // A control without a parent relays itself.
    if (parent_)
        parent_->RequestLayout();
    else
        RequestLayout();
}

void CControlUI::SetBkColor(std::uint32_t value)
{
    // Appearance setters store and repaint only on a change and never request a layout.
    if (bkColour_[0] == value)
        return;
    bkColour_[0] = value;
    Invalidate();
}

void CControlUI::SetBkColor2(std::uint32_t value)
{
    if (bkColour_[1] == value)
        return;
    bkColour_[1] = value;
    Invalidate();
}

void CControlUI::SetBkColor3(std::uint32_t value)
{
    if (bkColour_[2] == value)
        return;
    bkColour_[2] = value;
    Invalidate();
}

void CControlUI::SetBorderColor(std::uint32_t value)
{
    if (borderColour_ == value)
        return;
    borderColour_ = value;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(std::uint32_t value)
{
    if (focusBorderColour_ == value)
        return;
    focusBorderColour_ = value;
    Invalidate();
}

void CControlUI::SetBorderSize(int value)
{
    if (borderSize_ == value)
        return;
    borderSize_ = value;
    Invalidate();
}

void CControlUI::SetBorderRound(UISize value)
{
    if (borderRound_ == value)
        return;
    borderRound_ = value;
    Invalidate();
}

void CControlUI::SetColorHSL(bool value)
{
    if (colourHsl_ == value)
        return;
    colourHsl_ = value;
    Invalidate();
}


void CControlUI::SetBkImage(std::string_view image)
{
    if (bkImage_ == image)
        return;
    bkImage_ = image;
    Invalidate();
}

} // namespace pelmo::ui

namespace pelmo::ui {

platform::WindowSystem* CControlUI::Windows() const
{
    // Null when there is no manager or the manager has no window system; cursor changes are then
    // skipped.
    return manager_ && manager_->HasWindowSystem() ? &manager_->Windows() : nullptr;
}

void CControlUI::SetCursorShape(platform::CursorShape shape) const
{
    if (platform::WindowSystem* windows = Windows())
        windows->setCursor(shape);
}

} // namespace pelmo::ui
