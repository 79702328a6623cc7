#include "app/popups/CMessageBoxWnd.h"

#include <array>

namespace pelmo::app {

namespace {

constexpr int kMessageBoxLayout = 178;

// Only the macro-limit box raises the popup flag; the repeat-count box
// appears over the play-option popup, which holds it already.
constexpr std::array<PopupKind, 2> kMessages = {{
    {"msgbox_macroovermax_label", "msgbox_ok_btn", "", true},
    {"msgbox_macrorepeat1_99_label", "msgbox_ok_btn", "", false},
}};

} // namespace

CMessageBoxWnd::CMessageBoxWnd(bool& popupOpen, int kind) : SkinnedPopupWnd(kMessageBoxLayout, kMessages, kind, popupOpen)
{
}

bool CMessageBoxWnd::IsOkButton(std::string_view name) const
{
    return name == "msgbox_ok_btn" || name == "msgbox_close_btn";
}

} // namespace pelmo::app
