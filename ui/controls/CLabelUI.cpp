/*
 * Draws a text label inside the control's rectangle, less its text padding. The text is drawn
 * either as plain text in an indexed font or as markup text. Each setter stores its value and
 * calls Invalidate, so a change shows on the next paint. Attributes from markup pass through
 * ApplyAttribute to the same setters, and any name not handled here goes to CControlUI. PaintText
 * works out the padded rectangle, the current colour and the single-line flag at draw time, so
 * none of these is cached.
 */
#include "ui/controls/CLabelUI.h"

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowSystem.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"
#include "ui/painter/CUIPainter.h"
#include "ui/painter/UIPaintResources.h"

namespace pelmo::ui {

using platform::TextStyle;

namespace {
constexpr int labelMargin = 4;
} // namespace

CLabelUI::CLabelUI() : textStyle_(TextStyle::VCenter) {}

std::string_view CLabelUI::GetClass() const { return "LabelUI"; }

void* CLabelUI::AsInterface(std::string_view name)
{
    // The label answers to "Label" itself and passes any other interface name up the chain.
    if (name == "Label")
        return static_cast<CLabelUI*>(this);
    return CControlUI::AsInterface(name);
}

void CLabelUI::SetTextColor(std::uint32_t colour)
{
    textColour_ = colour;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(std::uint32_t colour)
{
    disabledTextColour_ = colour;
    Invalidate();
}

void CLabelUI::SetFont(int index)
{
    font_ = index;
    Invalidate();
}

void CLabelUI::SetTextStyle(unsigned style)
{
    textStyle_ = style;
    Invalidate();
}

void CLabelUI::SetTextPadding(const Rect& padding)
{
    textPadding_ = padding;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show)
{
    // An unchanged value returns early, so setting the same flag again does not repaint.
    if (showHtml_ == show)
        return;
    showHtml_ = show;
    Invalidate();
}

unsigned CLabelUI::ApplyAlignment(unsigned style, std::string_view words)
{
    // A word counts wherever it appears as a substring, so each test is independent of the others.
    auto has = [words](std::string_view word) { return words.find(word) != std::string_view::npos; };
    // The tests run in a fixed order, so the last one that matches wins, whatever order the words
    // have in the value. For example, "right center" first sets Center and then replaces it with
    // Right.
    if (has("left"))
        style &= ~(TextStyle::Center | TextStyle::Right | TextStyle::Bottom);
    if (has("center")) {
        style &= ~(TextStyle::Right | TextStyle::Bottom);
        style |= TextStyle::Center;
    }
    if (has("right")) {
        style &= ~(TextStyle::Center | TextStyle::Bottom);
        style |= TextStyle::Right;
    }
    // The vertical words leave the horizontal alignment alone, so that
    // "right top" and "right bottom" keep their text on the right.
    if (has("top"))
        style &= ~(TextStyle::VCenter | TextStyle::Bottom);
    // Starting from the default VCenter, "right bottom" clears Center and Bottom, sets Right, then
    // swaps VCenter for Bottom, which leaves Right|Bottom.
    if (has("bottom")) {
        style &= ~TextStyle::VCenter;
        style |= TextStyle::Bottom;
    }
    return style;
}

void CLabelUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    if (name == "align") {
        SetTextStyle(ApplyAlignment(textStyle_, value));
    } else if (name == "endellipsis") {
        // The boolean value turns only the EndEllipsis bit on or off and leaves the alignment bits
        // as they were.
        SetTextStyle(AttributeValue::Boolean(value) ? textStyle_ | TextStyle::EndEllipsis
                                                    : textStyle_ & ~TextStyle::EndEllipsis);
    } else if (name == "font") {
        SetFont(AttributeValue::Integer(value));
    } else if (name == "textcolor") {
        SetTextColor(AttributeValue::Colour(value));
    } else if (name == "disabledtextcolor") {
        SetDisabledTextColor(AttributeValue::Colour(value));
    } else if (name == "textpadding") {
        SetTextPadding(AttributeValue::ReadRect(value));
    } else if (name == "showhtml") {
        SetShowHtml(AttributeValue::Boolean(value));
    } else {
        // Names not handled above, including the general control attributes, are left to the base
        // control.
        CControlUI::ApplyAttribute(name, value);
    }
}

int CLabelUI::MeasuredHeight(int margin) const
{
    // A fixed height always wins, whatever the font or the margin.
    if (fixedHeight_ > 0)
        return fixedHeight_;
    // Without a manager only the margin is left. With a 16-pixel default font and labelMargin 4,
    // the height is 20.
    return (manager_ ? manager_->DefaultFontHeight() : 0) + margin;
}

// The available size is ignored, and the width is whatever fixed width is set, which may be 0.
UISize CLabelUI::MeasureSize(UISize) { return UISize{fixedWidth_, MeasuredHeight(labelMargin)}; }

Rect CLabelUI::TextRect() const
{
    return Rect{item_.left + textPadding_.left, item_.top + textPadding_.top, item_.right - textPadding_.right,
                item_.bottom - textPadding_.bottom};
}

platform::Point CLabelUI::CursorPoint(const UIEvent& event) const
{
    platform::WindowSystem* windows = Windows();
    // When there is no window system, no manager or no paint window, the event's own mouse point
    // is the only position available.
    if (!windows || !manager_ || manager_->GetPaintWindow() == platform::NoWindow)
        return event.mouse;
    return windows->screenToClient(manager_->GetPaintWindow(), windows->cursorPos());
}

std::uint32_t CLabelUI::TextColourNow(const UIDC& dc) const
{
    // A nonzero colour of the label's own wins. Otherwise the painter resources' colour is used,
    // and opaque black when there are no resources.
    if (IsEnabled())
        return textColour_ != 0 ? textColour_ : (dc.resources ? dc.resources->textColour : 0xFF000000u);
    // A disabled label falls back the same way, to the resources' disabled colour or to the
    // built-in grey.
    return disabledTextColour_ != 0 ? disabledTextColour_
                                    : (dc.resources ? dc.resources->disabledTextColour : 0xFFA7A6AAu);
}

void CLabelUI::PaintText(UIDC& dc)
{
    if (text_.empty())
        return;
    Rect rect = TextRect();
    // A label asked to break words wraps; any other stays on one line.
    const bool oneLine = singleLine_ && !(textStyle_ & TextStyle::WordBreak);
    const unsigned style = textStyle_ | (oneLine ? TextStyle::SingleLine : 0u);
    if (showHtml_) {
        int links = 0;
        // Markup text is drawn without link rectangles to record, and the link count it reports is
        // not kept.
        CUIPainter::DrawMarkupText(dc, rect, text_, TextColourNow(dc), nullptr, nullptr, links, style);
    } else {
        CUIPainter::DrawText(dc, rect, text_, TextColourNow(dc), font_, style);
    }
}

void CLabelUI::DrawImage(UIDC& dc, std::string_view image, std::string_view modifier)
{
    // The image is placed over the whole item rectangle and clipped to the device context's clip
    // rectangle.
    if (!image.empty())
        CUIPainter::DrawImageDescription(dc, item_, dc.clip, image, modifier);
}

} // namespace pelmo::ui
