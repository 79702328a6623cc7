/*
 * Runs the macro playback-option popup. OnOpened fills the combo once with four modes in the
 * current language and selects the mode derived from the stored repeat value. Choosing a mode
 * shows or hides the repeat count through ShowCount. While the drop-down is open, focusing the
 * count is deferred through the posted kFocusCountMessage, which is posted again on WM_SETFOCUS
 * and consumed in FilterMessage. Confirm checks the count and opens a message box when the check
 * fails. While messageBox_ is set, notifications, keys and combo clicks are held off.
 */
#include "app/popups/CMacroPlayOptionWnd.h"

#include <array>
#include <memory>
#include <string>

#include "app/macros/MacroPlayOption.h"
#include "app/pages/ControlNames.h"
#include "app/popups/CMessageBoxWnd.h"
#include "app/texts/PlaybackOptionTexts.h"
#include "app/texts/TextTable.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListLabelElementUI.h"

namespace pelmo::app {

using namespace pelmo::platform;
namespace n = names;

namespace {

constexpr int kPlayOptionLayout = 165;

constexpr std::array<PopupKind, 1> kAnswers = {{
    {"", "macro_playoption_ok", "macro_playoption_cancel", true},
}};

// Where the choice box is when the layout lacks it: clicks there wait while
// the message box is up all the same.
constexpr Rect kComboFallback{95, 102, 563, 123};

// Posted once the drop-down that chose "play N times" has gone: the count
// takes the keyboard after the combo got it back from the drop-down.
constexpr unsigned kFocusCountMessage = WM_APP + 40;

} // namespace

// popupOpen_ is kept so that the message box shares the popup's open flag.
CMacroPlayOptionWnd::CMacroPlayOptionWnd(bool& popupOpen, std::int32_t storedRepeat, std::uint8_t languageIndex)
    : SkinnedPopupWnd(kPlayOptionLayout, kAnswers, 0, popupOpen),
      popupOpen_(popupOpen),
      storedRepeat_(storedRepeat),
      languageIndex_(languageIndex)
{
}

bool CMacroPlayOptionWnd::IsOkButton(std::string_view name) const { return name == n::kMacroPlayOkBtn.name; }

bool CMacroPlayOptionWnd::IsCancelButton(std::string_view name) const
{
    // The close button cancels as Cancel does.
    return name == n::kMacroPlayCancelBtn.name || name == n::kMacroPlayCloseBtn.name;
}

void CMacroPlayOptionWnd::ShowCount(bool shown)
{
    if (countLabel_) {
        countLabel_->SetText(text(PlaybackOptionTextTable, PlaybackOptionText::RepeatCountLabel, languageIndex_));
        countLabel_->SetVisible(shown);
    }
    // Every call drops a pending focus, so hiding the count cancels a focus still on its way.
    countFocusPending_ = false;
    if (countEdit_) {
        countEdit_->SetVisible(shown);
        // While the drop-down is open the keyboard is the drop-down's, and
        // it hands it back to the combo as it closes: the count takes it
        // after that.
        if (shown && combo_ && combo_->GetDropDown()) {
            // The flag, not the post alone, decides: FilterMessage checks it when the message
            // arrives.
            countFocusPending_ = true;
            PostMessage(kFocusCountMessage);
        } else if (shown) {
            countEdit_->SetFocus();
        }
    }
}

void CMacroPlayOptionWnd::OnOpened()
{
    ui::CUIManager& manager = Manager();
    combo_ = dynamic_cast<ui::CComboUI*>(manager.LookupControl(n::kMacroPlaybackCombo.name));
    countLabel_ = dynamic_cast<ui::CLabelUI*>(manager.LookupControl(n::kMacroRepeatTimesLabel.name));
    countEdit_ = dynamic_cast<ui::CEditUI*>(manager.LookupControl(n::kMacroRepeatTimesEdit.name));
    if (countLabel_)
        countLabel_->SetVisible(false);
    if (countEdit_) {
        countEdit_->SetVisible(false);
        countEdit_->ApplyAttributeString(
            R"(font="4" bkcolor="#FF000000" nativebkcolor="#FF000000" textcolor="#00FFFFFF" maxchar="2")");
    }
    // The combo is filled only when it is empty, so a combo that already holds items keeps them
    // and gets no look.
    if (combo_ && combo_->GetCount() == 0) {
        combo_->ApplyAttributeString(
            R"(dropboxsize="0,600" itemhotbkcolor="#FFFF3C3C" itemselectedbkcolor="#FF3C3C3C")");
        // The rows must stay in MacroPlayOption order, since items are selected and compared by
        // that enum's value.
        for (PlaybackOptionText row : {PlaybackOptionText::PlayOnce, PlaybackOptionText::PlayNTimes,
                                       PlaybackOptionText::PlayWhilePressed, PlaybackOptionText::ToggleContinuousPlay}) {
            auto* item = new ui::CListLabelElementUI;
            item->SetText(text(PlaybackOptionTextTable, row, languageIndex_));
            combo_->Add(item);
        }
    }
    const MacroPlayOption option = playOptionOf(storedRepeat_);
    if (combo_)
        combo_->SelectItemAt(static_cast<int>(option));
    // Only the Times mode shows the count, with the stored repeat value as its text.
    if (option == MacroPlayOption::Times) {
        ShowCount(true);
        if (countEdit_)
            countEdit_->SetText(std::to_string(storedRepeat_));
    }
}

void CMacroPlayOptionWnd::Confirm()
{
    // Nothing happens while a box is up, without an owner, edit or combo, or with no mode
    // selected. A missing edit therefore blocks every mode.
    if (messageBox_ || !Owner() || !countEdit_ || !combo_ || combo_->GetCurSel() < 0)
        return;
    const int item = combo_->GetCurSel();
    if (item == static_cast<int>(MacroPlayOption::Times)) {
        const std::optional<int> count = parseRepeatCount(countEdit_->GetText());
        // Text that parseRepeatCount refuses keeps the popup open and shows a message box.
        if (!count) {
            auto box = std::make_unique<CMessageBoxWnd>(popupOpen_, CMessageBoxWnd::kRepeatCount);
            // The box is placed at the popup's client origin, in screen coordinates.
            const Point origin = Windows().clientToScreen(window_, Point{0, 0});
            if (box->Init(countEdit_, origin.x, origin.y))
                messageBox_ = box.release();
            return;
        }
        // The other modes answer with whatever count_ already holds.
        count_ = *count;
    }
    Answer(true, static_cast<WParam>(item), count_);
}

void CMacroPlayOptionWnd::OnNotification(ui::UINotification& notification)
{
    if (!notification.sender)
        return;
    const std::string& name = notification.sender->GetName();
    // This OK is the only notification that clears messageBox_.
    if (notification.type == "msgbox_ok_btn") {
        // The box closes itself on its OK.
        messageBox_ = nullptr;
        return;
    }
    // Every other notification waits while the box is up.
    if (messageBox_)
        return;
    if (notification.type == "itemselect" && notification.sender == combo_) {
        ShowCount(combo_->GetCurSel() == static_cast<int>(MacroPlayOption::Times));
    } else if (notification.type == "click") {
        if (IsOkButton(name))
            Confirm();
        else if (IsCancelButton(name))
            Answer(false);
    }
}

LResult CMacroPlayOptionWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    // Keys chose in the open drop-down and Return closed it: the keyboard
    // comes back here first.
    if (message == WM_SETFOCUS && countFocusPending_)
        PostMessage(kFocusCountMessage);
    return SkinnedPopupWnd::HandleWindowMessage(message, wParam, lParam);
}

LResult CMacroPlayOptionWnd::FilterMessage(unsigned message, WParam wParam, LParam lParam, bool& handled)
{
    handled = false;
    if (message == kFocusCountMessage) {
        handled = true;
        // While the drop-down is still open the flag stays set, and the next WM_SETFOCUS posts the
        // message again.
        if (!countFocusPending_ || (combo_ && combo_->GetDropDown()))
            return 0;
        countFocusPending_ = false;
        // A count hidden in the meantime, or a box that is now up, leaves the focus where it is.
        if (countEdit_ && countEdit_->IsVisible() && !messageBox_)
            countEdit_->SetFocus();
        return 0;
    }
    if (message == WM_LBUTTONDOWN && messageBox_) {
        // While the box is up, clicks on the combo are swallowed so its drop-down cannot open;
        // other clicks pass through.
        const Rect combo = combo_ ? combo_->GetPos() : kComboFallback;
        handled = combo.contains(xFromLParam(lParam), yFromLParam(lParam));
        return 0;
    }
    if (message != WM_KEYDOWN || messageBox_)
        return 0;
    // Return confirms as OK does, with the same check of the count.
    if (wParam == VK_RETURN)
        Confirm();
    else if (wParam == VK_ESCAPE)
        Answer(false);
    // handled stays false, so the key still goes on to the controls.
    return 0;
}

} // namespace pelmo::app
