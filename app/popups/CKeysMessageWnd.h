#pragma once

#include <cstdint>

#include "app/keys/KeyTable.h"
#include "app/popups/SkinnedPopupWnd.h"

namespace pelmo::ui {
class CEditUI;
class CLabelUI;
} // namespace pelmo::ui

namespace pelmo::app {

// The single-key popup: the user presses one key of the key table and
// confirms it. Every key message reaches the popup's filter before any
// control and stops there, so Enter and Esc are keys to choose like any
// other; the edit only names the chosen key. The three modifier labels light
// while their key is pressed. OK answers "button_singlekey" with the chosen
// key's row (NoKey when none) in wParam; Cancel answers
// "button_singlekey_cancel".
class CKeysMessageWnd final : public SkinnedPopupWnd {
public:
    CKeysMessageWnd(bool& popupOpen, std::uint8_t languageIndex);

    KeyIndex ChosenKey() const { return chosen_; }

protected:
    std::string WindowClassName() const override { return "KeysPopupWnd"; }
    void OnOpened() override;
    void OnNotification(ui::UINotification& notification) override;
    platform::LResult FilterMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                    bool& handled) override;
    [[nodiscard]] bool IsOkButton(std::string_view name) const override;
    [[nodiscard]] bool IsCancelButton(std::string_view name) const override;

private:
    enum Modifier : std::uint8_t {
        LeftShift = 1,
        RightShift = 2,
        LeftCtrl = 4,
        RightCtrl = 8,
        LeftAlt = 16,
        RightAlt = 32,
    };
    void KeyPressed(unsigned virtualKey, platform::LParam lParam);
    void KeyReleased(unsigned virtualKey, platform::LParam lParam);
    ui::CLabelUI* Label(std::string_view name);

    std::uint8_t languageIndex_;
    std::uint8_t held_ = 0;
    KeyIndex chosen_ = NoKey;
    ui::CEditUI* edit_ = nullptr;
};

} // namespace pelmo::app
