#pragma once

#include <cstdint>

#include "app/popups/SkinnedPopupWnd.h"

namespace pelmo::ui {
class CComboUI;
class CEditUI;
class CLabelUI;
} // namespace pelmo::ui

namespace pelmo::app {

class CMessageBoxWnd;

// The macro play-option popup: how a mouse button plays the macro just
// given to it (once, N times, while pressed, toggled). It opens on the
// button's stored `macroRepeat`. OK answers "macro_playoption_ok" with the
// chosen item (a MacroPlayOption) in wParam and the repeat count in lParam;
// Cancel and the close box answer "macro_playoption_cancel". A count that is
// not 1 to 99 opens the repeat-count message box instead, and the popup
// stays, ignoring its own buttons and choice box until that box is closed.
class CMacroPlayOptionWnd final : public SkinnedPopupWnd {
public:
    CMacroPlayOptionWnd(bool& popupOpen, std::int32_t storedRepeat, std::uint8_t languageIndex);

    [[nodiscard]] bool MessageBoxOpen() const { return messageBox_ != nullptr; }

protected:
    std::string WindowClassName() const override { return "MacroPlayOptionWnd"; }
    void OnOpened() override;
    platform::LResult HandleWindowMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;
    void OnNotification(ui::UINotification& notification) override;
    platform::LResult FilterMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                    bool& handled) override;
    [[nodiscard]] bool IsOkButton(std::string_view name) const override;
    [[nodiscard]] bool IsCancelButton(std::string_view name) const override;

private:
    void ShowCount(bool shown);
    void Confirm();

    bool& popupOpen_;
    std::int32_t storedRepeat_;
    std::uint8_t languageIndex_;
    int count_ = 1;
    // "Play N times" was chosen in the open drop-down: the count takes the
    // keyboard once the drop-down has closed.
    bool countFocusPending_ = false;
    ui::CComboUI* combo_ = nullptr;
    ui::CLabelUI* countLabel_ = nullptr;
    ui::CEditUI* countEdit_ = nullptr;
    // The repeat-count message box while it is up; it deletes itself.
    CMessageBoxWnd* messageBox_ = nullptr;
};

} // namespace pelmo::app
