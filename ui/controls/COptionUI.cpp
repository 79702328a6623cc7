/*
 * A button that stays selected, either on its own or as one of a named group kept by the manager.
 * Joining and leaving the group follow both SetManager and SetGroup, so the manager's member list
 * tracks the option's group and manager. Activate toggles an ungrouped option and always selects a
 * grouped one. Selecting a grouped option clears every other member. Painting swaps in the
 * selected image and text colour while the option is selected.
 */
#include "ui/controls/COptionUI.h"

#include <vector>

#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

COptionUI::COptionUI() = default;

COptionUI::~COptionUI() = default;

std::string_view COptionUI::GetClass() const { return "OptionUI"; }

void* COptionUI::AsInterface(std::string_view name)
{
    if (name == "Option")
        return static_cast<COptionUI*>(this);
    return CButtonUI::AsInterface(name);
}

void COptionUI::SetManager(CUIManager* manager, CControlUI* parent, bool initialise)
{
    // An option that leaves a manager leaves its group there too, so that
    // the group never names an option the manager can no longer reach.
    if (manager_ && manager_ != manager && !group_.empty())
        manager_->LeaveOptionGroup(group_, this);
    CButtonUI::SetManager(manager, parent, initialise);
    if (manager_ && !group_.empty())
        manager_->JoinOptionGroup(group_, this);
}

bool COptionUI::Activate()
{
    // The watcher is taken before the click runs, so whether the option still exists can be
    // checked afterwards.
    const LifeToken::Watcher alive = life_.Watch();
    if (!CButtonUI::Activate())
        return false;
    // The click's listeners may have destroyed the option.
    if (alive.Expired())
        return true;
    // Clicking a selected grouped option leaves it selected, so the group never ends up with none.
    Select(group_.empty() ? !selected_ : true);
    return true;
}

void COptionUI::Select(bool selected, bool notify)
{
    // Selecting to the current value does nothing and sends no notification.
    if (selected_ == selected)
        return;
    selected_ = selected;
    state_ = selected ? state_ | UISTATE_SELECTED : state_ & ~UISTATE_SELECTED;
    Invalidate();
    if (!group_.empty()) {
        // Deselecting a grouped option sends no "selectchanged" of its own.
        if (!selected)
            return;
        if (manager_) {
            if (const std::vector<CControlUI*>* members = manager_->OptionGroupMembers(group_)) {
                // The loop runs over a copy of the member list, so any change the manager makes to
                // the list during the loop does not disturb it.
                const std::vector<CControlUI*> others = *members;
                for (CControlUI* member : others) {
                    if (member == this)
                        continue;
                    // Other members are deselected without notifying, so only the newly selected
                    // option sends "selectchanged". Members that do not answer to "Option" are
                    // skipped.
                    if (auto* option = static_cast<COptionUI*>(member->AsInterface("Option")))
                        option->Select(false, false);
                }
            }
        }
    }
    if (notify && manager_)
        manager_->DispatchNotification(this, "selectchanged");
}

void COptionUI::SetGroup(std::string_view group)
{
    if (group_ == group)
        return;
    // The option leaves its old group before the new name is stored, because leaving is looked up
    // by that old name.
    if (manager_ && !group_.empty())
        manager_->LeaveOptionGroup(group_, this);
    group_ = group;
    if (manager_ && !group_.empty())
        manager_->JoinOptionGroup(group_, this);
}

void COptionUI::SetSelectedImage(std::string_view image) { SetControlImage(*this, selectedImage_, image); }
void COptionUI::SetForeImage(std::string_view image) { SetControlImage(*this, foreImage_, image); }

void COptionUI::SetSelectedTextColor(std::uint32_t colour)
{
    selectedTextColour_ = colour;
    Invalidate();
}

void COptionUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    if (name == "group")
        SetGroup(value);
    else if (name == "selected")
        Select(AttributeValue::Boolean(value), false);
    else if (name == "selectedimage")
        SetSelectedImage(value);
    else if (name == "foreimage")
        SetForeImage(value);
    else if (name == "selectedtextcolor")
        SetSelectedTextColor(AttributeValue::Colour(value));
    else
        CButtonUI::ApplyAttribute(name, value);
}

void COptionUI::PaintStateImage(UIDC& dc)
{
    // While the option is selected, the selected image replaces the state image.
    if (selected_ && !selectedImage_.empty()) {
        RefreshState();
        DrawImage(dc, selectedImage_);
    } else {
        CButtonUI::PaintStateImage(dc);
    }
    // The fore image is drawn over whichever state image was painted.
    DrawImage(dc, foreImage_);
}

std::uint32_t COptionUI::TextColourNow(const UIDC& dc) const
{
    // A nonzero selected colour wins only while the option is selected. Otherwise the button's
    // colour rules apply.
    if (selected_ && selectedTextColour_ != 0)
        return selectedTextColour_;
    return CButtonUI::TextColourNow(dc);
}

} // namespace pelmo::ui
