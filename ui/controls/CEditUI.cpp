/*
 * Implements a one-line edit control that paints its own text and state border while idle. It
 * opens a native edit window through CEditWnd when it gains the focus, or when it is pressed while
 * focused. Each setter stores its value and, while the native window is open, sends the matching
 * edit message to it so that both agree. The window reports its end through EditWindowClosed, and
 * the destructor tells it through OwnerGone that the control is gone. Without state images, the
 * plain border colour shows focus first, then hover.
 */
#include "ui/controls/CEditUI.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/Utf8.h"
#include "platform/window/EditWindow.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/ControlState.h"
#include "ui/controls/HotState.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"
#include "ui/painter/CUIPainter.h"

namespace pelmo::ui {

using platform::TextStyle;

namespace {

constexpr int editMargin = 6;
// The plain look of an edit box without images.
constexpr std::uint32_t plainBorder = 0xFFABADB3;
constexpr std::uint32_t plainHotBorder = 0xFF7EB4EA;
constexpr std::uint32_t plainFocusBorder = 0xFF3388DD;

} // namespace

CEditUI::CEditUI()
{
    // The default padding and a white background give the plain look its box.
    textPadding_ = Rect{4, 3, 4, 3};
    bkColour_[0] = 0xFFFFFFFF;
}

CEditUI::~CEditUI()
{
    if (window_)
        window_->OwnerGone();
}

std::string_view CEditUI::GetClass() const { return "EditUI"; }

void* CEditUI::AsInterface(std::string_view name)
{
    if (name == "Edit")
        return static_cast<CEditUI*>(this);
    return CLabelUI::AsInterface(name);
}

// A read-only box cannot be typed into, so Tab passes it by.
unsigned CEditUI::ControlFlags() const
{
    if (!IsEnabled())
        return 0u;
    // A disabled box gets no flags, so it is neither a tab stop nor given cursor events; a
    // read-only one keeps the cursor but not the tab stop.
    return readOnly_ ? UIFLAG_SETCURSOR : UIFLAG_TABSTOP | UIFLAG_SETCURSOR;
}

void CEditUI::SetText(std::string_view text)
{
    CLabelUI::SetText(text);
    if (window_) {
        // A string_view need not end in a terminator, and WM_SETTEXT takes a C string, hence the
        // copy.
        const std::string copy(text);
        window_->SendMessage(platform::WM_SETTEXT, 0, reinterpret_cast<platform::LParam>(copy.c_str()));
    }
}

void CEditUI::SetMaxChar(int count)
{
    // A count of zero or below is sent to the native window as 0.
    maxChar_ = count;
    if (window_)
        window_->SendMessage(platform::EM_LIMITTEXT, static_cast<platform::WParam>(count > 0 ? count : 0));
}

void CEditUI::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (window_)
        window_->SendMessage(platform::EM_SETREADONLY, readOnly ? 1 : 0);
    Invalidate();
}

void CEditUI::SetPasswordMode(bool password)
{
    password_ = password;
    if (window_)
        window_->SendMessage(platform::EM_SETPASSWORDCHAR, password ? static_cast<platform::WParam>(passwordChar_) : 0);
    Invalidate();
}

void CEditUI::SetPasswordChar(char32_t character)
{
    // The character goes to the native window only in password mode; otherwise it is stored and
    // sent when SetPasswordMode turns the mode on.
    passwordChar_ = character;
    if (window_ && password_)
        window_->SendMessage(platform::EM_SETPASSWORDCHAR, static_cast<platform::WParam>(character));
    Invalidate();
}

void CEditUI::SetNativeBackground(std::uint32_t colour)
{
    // Only the native window is repainted; CEditWnd reads the colour when the window asks for its
    // colours.
    nativeBkColour_ = colour;
    if (platform::WindowSystem* windows = Windows(); windows && window_)
        windows->invalidateRect(window_->GetHWND(), nullptr, false);
}

void CEditUI::SetNormalImage(std::string_view image) { SetControlImage(*this, images_.normal, image); }
void CEditUI::SetHotImage(std::string_view image) { SetControlImage(*this, images_.hot, image); }
void CEditUI::SetFocusedImage(std::string_view image) { SetControlImage(*this, images_.focused, image); }
void CEditUI::SetDisabledImage(std::string_view image) { SetControlImage(*this, images_.disabled, image); }

void CEditUI::OpenEditWindow()
{
    // At most one native window exists at a time; read-only and disabled boxes never open one.
    if (window_ || readOnly_ || !IsEnabled())
        return;
    window_ = CEditWnd::Open(this);
    Invalidate();
}

void CEditUI::EditWindowClosed(CEditWnd* window)
{
    // A report from a window that is no longer this control's is ignored.
    if (window_ != window)
        return;
    window_ = nullptr;
    Invalidate();
}

void CEditUI::SetPos(Rect rect)
{
    CLabelUI::SetPos(rect);
    // After a new layout the open window moves with the control.
    if (window_)
        window_->Reposition();
}

void CEditUI::HandleEvent(UIEvent& event)
{
    // With the mouse disabled, mouse events skip the handling below and go straight to the label.
    if (!mouseEnabled_ && IsMouseEvent(event.type)) {
        CLabelUI::HandleEvent(event);
        return;
    }
    // Hover events are consumed here and only update state_.
    if (TrackHotState(*this, state_, event))
        return;
    switch (event.type) {
    case UIEventType::SetCursor:
        // The I-beam shows only when enabled; otherwise the label handles the cursor.
        if (IsEnabled()) {
            SetCursorShape(platform::CursorShape::IBeam);
            return;
        }
        break;
    case UIEventType::SetFocus:
        CLabelUI::HandleEvent(event);
        OpenEditWindow();
        // Whatever brought the focus here (Tab, a click), typing replaces
        // the text, as a press on the box does.
        if (window_)
            window_->SendMessage(platform::EM_SETSEL, 0, -1);
        return;
    case UIEventType::ButtonDown:
    case UIEventType::DblClick:
    case UIEventType::RButtonDown:
        if (!IsEnabled())
            return;
        // The press is not followed through here: MouseMove and ButtonUp are swallowed below, so
        // capture is released at once.
        if (manager_)
            manager_->ReleaseCapture();
        // Only a focused box opens on a press; an unfocused one opens when the SetFocus event
        // arrives.
        if (IsFocused())
            OpenEditWindow();
        // A press on the box selects all of its text (the first position
        // when it is empty).
        if (window_)
            window_->SendMessage(platform::EM_SETSEL, 0, -1);
        return;
    case UIEventType::ScrollWheel:
        // While the native window is open the wheel is swallowed; otherwise the label handles it.
        if (window_)
            return;
        break;
    case UIEventType::MouseMove:
    case UIEventType::ButtonUp:
        return;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}

UISize CEditUI::MeasureSize(UISize) { return UISize{fixedWidth_, MeasuredHeight(editMargin)}; }

void CEditUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    // Images go through the images table except pushedimage, which falls through to the label's
    // attributes.
    if (name == "readonly")
        SetReadOnly(AttributeValue::Boolean(value));
    else if (name == "password")
        SetPasswordMode(AttributeValue::Boolean(value));
    else if (name == "maxchar")
        SetMaxChar(AttributeValue::Integer(value));
    else if (std::string* image = images_.Field(name); image && name != "pushedimage")
        SetControlImage(*this, *image, value);
    else if (name == "nativebkcolor")
        SetNativeBackground(AttributeValue::Colour(value));
    else
        CLabelUI::ApplyAttribute(name, value);
}

void CEditUI::PaintStateImage(UIDC& dc)
{
    // One state shows at a time, and the focus outranks the pointer: the
    // box being typed in never looks hot.
    const unsigned state = !IsEnabled() ? UISTATE_DISABLED : IsFocused() ? UISTATE_FOCUSED : state_ & UISTATE_HOT;
    // Hovered but unfocused gives UISTATE_HOT; focused and hovered gives only UISTATE_FOCUSED;
    // disabled outranks both.
    if (const std::string& image = images_.Pick(state); !image.empty()) {
        DrawImage(dc, image);
        return;
    }
    // The plain look: a border that shows hover and focus.
    if (images_.normal.empty() && borderColour_ == 0) {
        // The plain border is drawn only when there is no normal image and no border colour of the
        // control's own.
        const std::uint32_t border = (state & UISTATE_FOCUSED) ? plainFocusBorder
                                     : (state & UISTATE_HOT)   ? plainHotBorder
                                                               : plainBorder;
        CUIPainter::StrokeRect(dc, item_, 1, border);
    }
}

void CEditUI::PaintText(UIDC& dc)
{
    // While the native window is open it shows the text.
    if (window_ || text_.empty())
        return;
    std::string shown = text_;
    // Each UTF-8 code point becomes one password character, so a six-byte word of five letters
    // with one accented letter shows five stars.
    if (password_) {
        shown.clear();
        for (std::size_t offset = 0; offset < text_.size();) {
            platform::Utf8::next(text_, offset);
            platform::Utf8::append(shown, passwordChar_);
        }
    }
    Rect rect = TextRect();
    // The text is always drawn on a single line, whatever the style says.
    CUIPainter::DrawText(dc, rect, shown, TextColourNow(dc), font_, textStyle_ | TextStyle::SingleLine);
}

} // namespace pelmo::ui
