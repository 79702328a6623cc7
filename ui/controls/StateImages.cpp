/*
 * Maps image attribute names to the fields of StateImages and chooses which image a state draws.
 * Pick and PickFirstState differ only when the top-ranking state has no image. For example, hot
 * plus focused with no hot image gives the focused image from Pick but the normal one from
 * PickFirstState. SetControlImage is the common setter, repainting only on a change.
 */
#include "ui/controls/StateImages.h"

#include "ui/controls/ControlState.h"
#include "ui/core/CControlUI.h"

namespace pelmo::ui {

std::string* StateImages::Field(std::string_view attribute)
{
    // Names must match exactly. A null result lets callers pass other attributes on.
    if (attribute == "normalimage")
        return &normal;
    if (attribute == "hotimage")
        return &hot;
    if (attribute == "pushedimage")
        return &pushed;
    if (attribute == "focusedimage")
        return &focused;
    if (attribute == "disabledimage")
        return &disabled;
    return nullptr;
}

const std::string& StateImages::Pick(unsigned state) const
{
    if ((state & UISTATE_DISABLED) && !disabled.empty())
        return disabled;
    if ((state & UISTATE_PUSHED) && !pushed.empty())
        return pushed;
    if ((state & UISTATE_HOT) && !hot.empty())
        return hot;
    if ((state & UISTATE_FOCUSED) && !focused.empty())
        return focused;
    return normal;
}

const std::string& StateImages::PickFirstState(unsigned state) const
{
    const std::string* image = &normal;
    if (state & UISTATE_DISABLED)
        image = &disabled;
    else if (state & UISTATE_PUSHED)
        image = &pushed;
    else if (state & UISTATE_HOT)
        image = &hot;
    else if (state & UISTATE_FOCUSED)
        image = &focused;
    return image->empty() ? normal : *image;
}

void SetControlImage(CControlUI& control, std::string& field, std::string_view image)
{
    // Equal descriptions neither store nor repaint.
    if (field == image)
        return;
    field = image;
    control.Invalidate();
}

} // namespace pelmo::ui
