/*
 * Makes the confirmation popup from the shared skinned popup: it passes its layout and four-kind
 * table up to the base and names the OK and Cancel buttons of that layout.
 */
#include "app/popups/CPopupMessageWnd.h"

#include <array>

namespace pelmo::app {

namespace {

constexpr int kConfirmationLayout = 142;

// Every kind raises the popup flag and has a cancel answer, so Escape and a close from outside
// both send that kind's cancel answer.
constexpr std::array<PopupKind, 4> kConfirmations = {{
    {"applynewsettinglabel", "apply_new_setting", "apply_new_setting_cancel", true},
    {"resetallsettinglabel", "reset_all_setting", "reset_all_setting_cancel", true},
    {"exitprogramlabel", "exit_program", "exit_program_cancel", true},
    {"keyboardnotdetectedlabel", "keyboard_not_detected", "keyboard_not_detected_cancel", true},
}};

} // namespace

CPopupMessageWnd::CPopupMessageWnd(bool& popupOpen, int kind)
    : SkinnedPopupWnd(kConfirmationLayout, kConfirmations, kind, popupOpen)
{
}

bool CPopupMessageWnd::IsOkButton(std::string_view name) const { return name == "popup_message_ok_btn"; }

bool CPopupMessageWnd::IsCancelButton(std::string_view name) const { return name == "popup_message_cancel_btn"; }

} // namespace pelmo::app
