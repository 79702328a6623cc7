#pragma once

#include <string_view>

#include "ui/controls/IListItemUI.h"
#include "ui/controls/ListItemSettings.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/LifeToken.h"

namespace pelmo::ui {

class IListOwnerUI;

// What every list item shares, over the control class it is built on (a
// plain control or a container): its index in its owner, the selected flag
// and the hot state, selection through the owner, the owner's item
// background for its state, and activation ("itemactivate") by a double
// click or Return. Keys and mouse input it does not use go to its owner,
// which moves the selection.
template <class Base>
class ListItemBase : public Base, public IListItemUI {
public:
    void* AsInterface(std::string_view name) override;
    bool Activate() override;
    // A disabled item loses its hot state.
    void SetEnabled(bool enabled = true) override;

    int GetIndex() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }
    IListOwnerUI* GetOwner() const override { return owner_; }
    void SetOwner(IListOwnerUI* owner) override { owner_ = owner; }
    [[nodiscard]] bool IsSelected() const override { return selected_; }
    bool Select(bool selected = true) override;
    [[nodiscard]] bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }

    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(std::string_view name, std::string_view value) override;
    void PaintStateImage(UIDC& dc) override;

protected:
    // The owner's settings, or the defaults while the item has no owner.
    const ListItemSettings& Settings() const;
    // The UISTATE_ bits the item is drawn with.
    unsigned ItemState() const;
    void PaintItemBackground(UIDC& dc, const Rect& rect);
    // For items that the user picks by pressing them: a left or right press
    // sends "itemclick" and then selects the item, and the pointer makes it
    // hot. True when the event was handled so (moves and releases are
    // swallowed); mouse input is never handled while the item does not take
    // the mouse.
    [[nodiscard]] bool HandlePressAndHover(UIEvent& event);

    int index_ = -1;
    IListOwnerUI* owner_ = nullptr;
    bool selected_ = false;
    unsigned state_ = 0;
    // Expires with the item: listeners of its notifications may destroy it.
    LifeToken life_;
};

extern template class ListItemBase<CControlUI>;
extern template class ListItemBase<CContainerUI>;

} // namespace pelmo::ui
