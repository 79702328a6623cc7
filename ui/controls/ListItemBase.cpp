/*
 * List item behaviour shared by plain and container items, instantiated here for both bases.
 * Selection is negotiated with the owner through SelectItemAt. Drawing reads the owner's
 * ListItemSettings together with the item's state bits, and input the item does not keep goes to
 * the owner. Listeners of its notifications may destroy the item, so a LifeToken watcher is
 * checked after each dispatch before members are touched again.
 */
#include "ui/controls/ListItemBase.h"

#include "platform/window/WindowMessages.h"
#include "ui/controls/ControlState.h"
#include "ui/controls/HotState.h"
#include "ui/controls/IListOwnerUI.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

template <class Base>
void* ListItemBase<Base>::AsInterface(std::string_view name)
{
    if (name == "ListItem")
        return static_cast<IListItemUI*>(this);
    return Base::AsInterface(name);
}

template <class Base>
bool ListItemBase<Base>::Activate()
{
    // Only a visible, enabled item activates and sends "itemactivate".
    if (!CControlUI::Activate())
        return false;
    if (this->manager_)
        this->manager_->DispatchNotification(this, "itemactivate");
    return true;
}

template <class Base>
void ListItemBase<Base>::SetEnabled(bool enabled)
{
    Base::SetEnabled(enabled);
    // Clearing state_ drops the hot bit, so a re-enabled item does not show a stale hover.
    if (!enabled)
        state_ = 0;
}

template <class Base>
bool ListItemBase<Base>::Select(bool selected)
{
    // A disabled item refuses both selection and deselection.
    if (!this->IsEnabled())
        return false;
    // Asking for the state the item already has succeeds without a repaint.
    if (selected == selected_)
        return true;
    selected_ = selected;
    // The owner makes this its current item; it refuses items it cannot
    // show, and then the item is not selected either.
    if (selected && owner_ && owner_->GetCurSel() != index_) {
        // SelectItemAt may run listeners that destroy this item. In that case no member may be
        // read, so the owner's answer is returned as it stands.
        const LifeToken::Watcher alive = life_.Watch();
        const bool taken = owner_->SelectItemAt(index_);
        if (alive.Expired())
            return taken;
        // When the owner refuses, the flag is rolled back and the result below is false. A
        // deselect, or selecting the owner's current item, never asks the owner.
        if (!taken)
            selected_ = false;
    }
    this->Invalidate();
    // True when the flag ended as asked, e.g. false after the owner refused.
    return selected_ == selected;
}

template <class Base>
const ListItemSettings& ListItemBase<Base>::Settings() const
{
    // One shared default record serves every item without an owner and lives for the whole
    // program.
    static const ListItemSettings defaults;
    return owner_ ? owner_->GetItemSettings() : defaults;
}

template <class Base>
unsigned ListItemBase<Base>::ItemState() const
{
    // Selected and disabled are derived on each call, not stored in state_.
    unsigned state = state_;
    if (selected_)
        state |= UISTATE_SELECTED;
    if (!this->IsEnabled())
        state |= UISTATE_DISABLED;
    return state;
}

template <class Base>
void ListItemBase<Base>::PaintItemBackground(UIDC& dc, const Rect& rect)
{
    // The index lets the settings treat odd and even rows differently.
    Settings().PaintBackground(dc, rect, ItemState(), index_);
}

template <class Base>
void ListItemBase<Base>::PaintStateImage(UIDC& dc)
{
    PaintItemBackground(dc, this->item_);
}

template <class Base>
bool ListItemBase<Base>::HandlePressAndHover(UIEvent& event)
{
    if (!this->mouseEnabled_ && IsMouseEvent(event.type))
        return false;
    switch (event.type) {
    case UIEventType::ButtonDown:
    case UIEventType::RButtonDown:
        if (this->IsEnabled()) {
            // An "itemclick" listener may destroy the item. The press then still counts as
            // handled, but nothing more is done.
            const LifeToken::Watcher alive = life_.Watch();
            if (this->manager_)
                this->manager_->DispatchNotification(this, "itemclick");
            if (alive.Expired())
                return true;
            Select();
            // Repaints even when the item was already selected, where Select returns early without
            // repainting.
            this->Invalidate();
        }
        return true;
    case UIEventType::MouseMove:
    case UIEventType::ButtonUp:
        return true;
    default:
        // Enter and leave drive the hot state; every other event is reported as unhandled.
        return TrackHotState(*this, state_, event);
    }
}

template <class Base>
void ListItemBase<Base>::HandleEvent(UIEvent& event)
{
    // Mouse input of an item that does not take the mouse goes to its owner rather than its
    // parent. Only without an owner does the base class get it.
    if (!this->mouseEnabled_ && IsMouseEvent(event.type)) {
        if (owner_)
            owner_->HandleEvent(event);
        else
            Base::HandleEvent(event);
        return;
    }
    // A double click or Return on an enabled item activates it and stops there. On a disabled item
    // they fall through to the owner.
    const bool activates = event.type == UIEventType::DblClick ||
                           (event.type == UIEventType::KeyDown && event.key == platform::VK_RETURN);
    if (activates && this->IsEnabled()) {
        Activate();
        return;
    }
    // Focus and timers are the item's own; everything else moves the
    // owner's selection.
    if (owner_ && event.type != UIEventType::SetFocus && event.type != UIEventType::KillFocus &&
        event.type != UIEventType::Timer && event.type != UIEventType::SetCursor) {
        owner_->HandleEvent(event);
        return;
    }
    // Reached without an owner, or for focus, timer and cursor events.
    Base::HandleEvent(event);
}

template <class Base>
void ListItemBase<Base>::ApplyAttribute(std::string_view name, std::string_view value)
{
    // The attribute goes through Select, so it takes effect only on an enabled item and can be
    // refused by the owner.
    if (name == "selected")
        Select(AttributeValue::Boolean(value));
    else
        Base::ApplyAttribute(name, value);
}

// The member definitions exist only in this file, so these two bases are the only ones
// ListItemBase can be used with.
template class ListItemBase<CControlUI>;
template class ListItemBase<CContainerUI>;

} // namespace pelmo::ui
