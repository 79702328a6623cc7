/*
 * Implements a combo box as a container whose list item children are shown only by a drop-down
 * window. current_ holds the selected item's index, -1 for none; every insert, move or removal
 * dismisses an open drop-down, renumbers the items and shifts current_ so it keeps pointing at the
 * same item. Activate opens the drop-down through CComboWnd and keeps it in window_, which
 * DropDownClosed clears when that window reports closing. The box itself paints a state image, or
 * a plain bordered box with an arrow, and then the selected item's text.
 */
#include "ui/controls/CComboUI.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CComboWnd.h"
#include "ui/controls/ControlState.h"
#include "ui/controls/HotState.h"
#include "ui/controls/IListItemUI.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CUIManager.h"
#include "ui/painter/CUIPainter.h"

namespace pelmo::ui {

namespace {

constexpr int comboMargin = 12;
// The plain look of a combo box without images.
constexpr std::uint32_t plainBackground = 0xFFFFFFFF;
constexpr std::uint32_t plainBorder = 0xFFABADB3;
constexpr std::uint32_t plainHotBorder = 0xFF7EB4EA;
constexpr std::uint32_t plainFocusBorder = 0xFF3388DD;
constexpr std::uint32_t plainArrow = 0xFF505050;
constexpr std::uint32_t plainDisabledArrow = 0xFFB0B0B0;
// Width kept free at the right for the drawn arrow in the plain look.
constexpr int arrowArea = 18;
constexpr int plainIndent = 4;

// Gives null for a null control or one that is not a list item, so GetItemAt results can be passed
// straight in.
IListItemUI* AsListItem(CControlUI* control)
{
    return control ? static_cast<IListItemUI*>(control->AsInterface("ListItem")) : nullptr;
}

} // namespace

CComboUI::CComboUI() = default;

CComboUI::~CComboUI()
{
    // An open drop-down still refers to this combo, so it is dismissed first.
    if (window_)
        window_->Dismiss();
}

std::string_view CComboUI::GetClass() const { return "ComboUI"; }

void* CComboUI::AsInterface(std::string_view name)
{
    if (name == "Combo")
        return static_cast<CComboUI*>(this);
    if (name == "IListOwner")
        return static_cast<IListOwnerUI*>(this);
    return CContainerUI::AsInterface(name);
}

bool CComboUI::Activate()
{
    if (!CControlUI::Activate())
        return false;
    // Activating while the drop-down is open does nothing and still succeeds.
    if (window_)
        return true;
    window_ = CComboWnd::Open(this);
    // When the window cannot be opened, no "dropdown" notice goes out.
    if (!window_)
        return false;
    if (manager_)
        manager_->DispatchNotification(this, "dropdown");
    Invalidate();
    return true;
}

std::string CComboUI::GetText() const
{
    // The combo's text is the selected item's text, or empty with no selection.
    const CControlUI* item = GetItemAt(current_);
    return item ? item->GetText() : std::string();
}

void CComboUI::DropDownClosed(CComboWnd* window)
{
    // Only the window this combo currently holds clears window_; a report from any other window is
    // ignored.
    if (window_ != window)
        return;
    window_ = nullptr;
    Invalidate();
}

void CComboUI::DismissDropDown()
{
    // window_ is cleared before Dismiss, so a DropDownClosed call made during dismissal finds no
    // match and does nothing.
    if (CComboWnd* window = std::exchange(window_, nullptr))
        window->Dismiss();
}

void CComboUI::Reindex(int from)
{
    // A negative start clamps to 0; non-items are skipped but still take up an index.
    for (int i = std::max(0, from); i < GetCount(); ++i)
        if (IListItemUI* item = AsListItem(GetItemAt(i)))
            item->SetIndex(i);
}

bool CComboUI::Add(CControlUI* control) { return InsertChildAt(control, GetCount()); }

bool CComboUI::InsertChildAt(CControlUI* control, int index)
{
    // The drop-down shows the items as they were when it opened.
    DismissDropDown();
    if (!CContainerUI::InsertChildAt(control, index))
        return false;
    if (IListItemUI* item = AsListItem(control))
        item->SetOwner(this);
    Reindex(index);
    // Example: selection at 2, insert at 2 or 1, the selected item moves to 3 and current_
    // follows; inserting at 3 or later leaves it at 2.
    if (current_ >= index)
        ++current_;
    return true;
}

bool CComboUI::SetItemIndex(CControlUI* control, int index)
{
    DismissDropDown();
    // The selected control is remembered before the move, since a move can shift items on both
    // sides; its new position is looked up afterwards.
    CControlUI* current = GetItemAt(current_);
    if (!CContainerUI::SetItemIndex(control, index))
        return false;
    Reindex(0);
    current_ = current ? GetItemIndex(current) : -1;
    return true;
}

bool CComboUI::RemoveAt(int index)
{
    DismissDropDown();
    if (!CContainerUI::RemoveAt(index))
        return false;
    Reindex(index);
    // Removing the selected item leaves no selection; removing one before it shifts it down, e.g.
    // current 4, remove 1, current 3.
    if (current_ == index)
        current_ = -1;
    else if (current_ > index)
        --current_;
    return true;
}

void CComboUI::RemoveAll()
{
    DismissDropDown();
    current_ = -1;
    CContainerUI::RemoveAll();
}

bool CComboUI::SelectItemAt(int index, bool)
{
    // Any selection call from outside the drop-down closes it, even one that then fails; while
    // navigatingDropDown_ is set it stays open.
    if (window_ && !navigatingDropDown_)
        window_->Close();
    if (index == current_)
        return true;
    if (index < 0 || GetCount() == 0)
        return false;
    // An index past the end selects the last item, e.g. 9 in a combo of 5 selects 4.
    index = std::min(index, GetCount() - 1);
    if (index == current_)
        return true;
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsListItem(control);
    // Only a visible, enabled list item can be selected; otherwise the selection stays as it was.
    if (!item || !control->IsVisible() || !control->IsEnabled())
        return false;
    const int old = current_;
    if (IListItemUI* previous = AsListItem(GetItemAt(old)))
        previous->Select(false);
    current_ = index;
    // Inside the open drop-down the item takes the keyboard.
    if (window_)
        control->SetFocus();
    item->Select(true);
    // "itemselect" carries the new index as wParam and the previous one, possibly -1, as lParam.
    if (manager_)
        manager_->DispatchNotification(this, "itemselect", static_cast<platform::WParam>(index),
                                       static_cast<platform::LParam>(old));
    Invalidate();
    return true;
}

void CComboUI::HandleEvent(UIEvent& event)
{
    if (!mouseEnabled_ && IsMouseEvent(event.type)) {
        CContainerUI::HandleEvent(event);
        return;
    }
    if (TrackHotState(*this, state_, event))
        return;
    switch (event.type) {
    case UIEventType::ButtonDown:
        // A press opens the drop-down at once rather than on release, so ButtonUp only clears the
        // pressed look.
        if (IsEnabled()) {
            state_ |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
            Activate();
        }
        return;
    case UIEventType::ButtonUp:
        if (state_ & UISTATE_CAPTURED) {
            state_ &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        return;
    case UIEventType::MouseMove:
        // Mouse moves are swallowed; the combo does no drag tracking.
        return;
    case UIEventType::KeyDown:
        switch (event.key) {
        case platform::VK_UP:
        case platform::VK_PRIOR:
            // Page Up and Page Down move by one selectable item, the same as the arrow keys.
            SelectItemAt(FindSelectableItem(*this, current_ - 1, false));
            return;
        case platform::VK_DOWN:
        case platform::VK_NEXT:
            SelectItemAt(FindSelectableItem(*this, current_ + 1, true));
            return;
        case platform::VK_HOME:
            SelectItemAt(FindSelectableItem(*this, 0, true));
            return;
        case platform::VK_END:
            SelectItemAt(FindSelectableItem(*this, GetCount() - 1, false));
            return;
        case platform::VK_F4:
            Activate();
            return;
        default:
            break;
        }
        break;
    case UIEventType::ScrollWheel: {
        // A nonzero low word of wParam counts as downward and moves to the next item; zero moves
        // to the previous one.
        const bool down = platform::lowWord(event.wParam) != 0;
        SelectItemAt(FindSelectableItem(*this, current_ + (down ? 1 : -1), down));
        return;
    }
    default:
        break;
    }
    // Not the container's handling: the combo has no scroll bars of its own.
    CControlUI::HandleEvent(event);
}

void CComboUI::SetTextPadding(const Rect& padding)
{
    textPadding_ = padding;
    Invalidate();
}

void CComboUI::SetNormalImage(std::string_view image) { SetControlImage(*this, images_.normal, image); }
void CComboUI::SetHotImage(std::string_view image) { SetControlImage(*this, images_.hot, image); }
void CComboUI::SetPushedImage(std::string_view image) { SetControlImage(*this, images_.pushed, image); }
void CComboUI::SetFocusedImage(std::string_view image) { SetControlImage(*this, images_.focused, image); }
void CComboUI::SetDisabledImage(std::string_view image) { SetControlImage(*this, images_.disabled, image); }

void CComboUI::SetPos(Rect rect)
{
    CControlUI::SetPos(rect);
    // The items are shown only by the drop-down; here they take no place,
    // so that no click in the window ever reaches them.
    if (!window_)
        for (CControlUI* item : items_)
            item->SetPos(Rect{});
}

UISize CComboUI::MeasureSize(UISize)
{
    // A fixed height wins; with no manager there is no font to measure, so the fixed size,
    // possibly 0, is returned; otherwise the default font height plus 12.
    if (fixedHeight_ > 0 || !manager_)
        return UISize{fixedWidth_, fixedHeight_};
    return UISize{fixedWidth_, manager_->DefaultFontHeight() + comboMargin};
}

void CComboUI::ApplyAttribute(std::string_view name, std::string_view value)
{
    // "itemendellipsis" is kept out of settings_ and goes to the container; a name settings_
    // accepts repaints the combo.
    if (name == "textpadding")
        SetTextPadding(AttributeValue::ReadRect(value));
    else if (std::string* image = images_.Field(name))
        SetControlImage(*this, *image, value);
    else if (name == "dropbox")
        SetDropBoxAttributes(value);
    else if (name != "itemendellipsis" && settings_.ApplyAttribute(name, value))
        Invalidate();
    else
        CContainerUI::ApplyAttribute(name, value);
}

void CComboUI::Paint(UIDC& dc, const Rect& dirty)
{
    // The items belong to the drop-down's picture, not to this one.
    CControlUI::Paint(dc, dirty);
}

void CComboUI::PaintStateImage(UIDC& dc)
{
    const bool enabled = IsEnabled();
    // A disabled combo shows no other state, whatever the pointer did.
    const unsigned state = !enabled ? UISTATE_DISABLED : IsFocused() ? state_ | UISTATE_FOCUSED : state_;
    // A non-empty image for the combined state replaces the whole plain look.
    if (const std::string& image = images_.Pick(state); !image.empty()) {
        CUIPainter::DrawImageDescription(dc, item_, dc.clip, image);
        return;
    }
    // When state images exist but none fits this state, nothing is drawn rather than mixing the
    // plain look with images.
    if (HasImages())
        return;
    // The plain look: a white box, a border that shows hover and focus, and
    // a drop arrow at the right.
    if (bkColour_[0] == 0 && bkImage_.empty())
        CUIPainter::FillColour(dc, item_, plainBackground);
    if (borderColour_ == 0) {
        // An open drop-down or a press shows the focus border even without keyboard focus.
        const std::uint32_t border = !enabled                                          ? plainBorder
                                     : (IsFocused() || (state_ & UISTATE_PUSHED) || window_) ? plainFocusBorder
                                     : (state_ & UISTATE_HOT)                          ? plainHotBorder
                                                                                       : plainBorder;
        CUIPainter::StrokeRect(dc, item_, 1, border);
    }
    // The arrow is centred in the 18-wide strip at the right, so cx sits 9 in from the right edge.
    const int cx = item_.right - arrowArea / 2;
    const int cy = (item_.top + item_.bottom) / 2 - 1;
    // Four one-row strips narrowing by one on each side, from cx-4..cx+4 down to cx-1..cx+1, form
    // a downward triangle.
    for (int row = 0; row < 4; ++row)
        CUIPainter::FillColour(dc, Rect{cx - 4 + row, cy - 1 + row, cx + 4 - row, cy + row},
                               enabled ? plainArrow : plainDisabledArrow);
}

void CComboUI::PaintText(UIDC& dc)
{
    IListItemUI* item = AsListItem(GetItemAt(current_));
    if (!item)
        return;
    Rect rect{item_.left + textPadding_.left, item_.top + textPadding_.top, item_.right - textPadding_.right,
              item_.bottom - textPadding_.bottom};
    // Without images the text is indented by 4 and stops before the arrow strip.
    if (!HasImages()) {
        rect.left += plainIndent;
        rect.right -= arrowArea;
    }
    // The selected item draws its own text into the padded rect.
    item->DrawItemText(dc, rect);
}

} // namespace pelmo::ui
