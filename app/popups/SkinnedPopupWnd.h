#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/core/CUIManager.h"
#include "ui/core/IMessageFilterUI.h"
#include "ui/core/INotifyUI.h"
#include "ui/window/CWindowWnd.h"

namespace pelmo::app {

// What one kind of a skinned popup shows and answers.
struct PopupKind {
    std::string_view label;         // the message label shown; the others are hidden
    std::string_view okAnswer;      // sent to the owner on OK (and Return)
    std::string_view cancelAnswer;  // sent on Cancel (and Escape); empty: Escape does nothing
    bool setsPopupOpen = true;      // whether the popup raises the program's popup flag
};

// The common part of the program's small skinned popups: a modeless window
// with its own layout and manager, of which one message label shows the
// popup's kind; the answer goes back as a queued notification from the
// owner control, so it reaches the owner's window after the click handler
// here has returned. It centres itself on its owner's window, can be dragged
// by its caption band, and takes Return as OK and Escape as Cancel. The
// caller creates it with new and owns it until Init succeeds, so it deletes a
// popup whose Init failed; from a successful Init on the popup belongs to
// its window and deletes itself once the window is gone.
class SkinnedPopupWnd : public ui::CWindowWnd, public ui::INotifyUI, public ui::IMessageFilterUI {
public:
    // `popupOpen` is the program's flag that a popup is up; it outlives every popup.
    SkinnedPopupWnd(int layoutId, std::span<const PopupKind> kinds, int kind, bool& popupOpen);
    ~SkinnedPopupWnd() override;

    // Shows the popup for `owner`, which receives the answer. Nothing happens
    // without an owner that belongs to a window. (x, y) is kept but the popup
    // centres itself on the owner's window. False, with no window left, when
    // the popup cannot be shown (no owner, or its window or layout could not
    // be made).
    [[nodiscard]] bool Init(ui::CControlUI* owner, int x, int y);

    ui::CUIManager& Manager() { return manager_; }

protected:
    std::string WindowClassName() const override { return "PopupWnd"; }
    platform::LResult HandleWindowMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;
    void FinalMessage(platform::WindowHandle window) override;
    void OnNotification(ui::UINotification& notification) override;
    platform::LResult FilterMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                    bool& handled) override;

    // Whether the control is the OK or the Cancel button of this popup.
    [[nodiscard]] virtual bool IsOkButton(std::string_view name) const = 0;
    [[nodiscard]] virtual bool IsCancelButton(std::string_view name) const = 0;

    // Sends the OK or the Cancel answer, with its parameters, and closes.
    void Answer(bool ok, platform::WParam wParam = 0, platform::LParam lParam = 0);

    // Called once the popup is shown and centred, to fill its controls.
    virtual void OnOpened() {}
    ui::CControlUI* Owner() const { return owner_; }

private:
    // False when the layout cannot be built: a popup without its buttons
    // could never be answered.
    [[nodiscard]] bool OnCreate();
    // Tells the owner the answer and frees the main window, without closing.
    void SendAnswer(bool ok, platform::WParam wParam, platform::LParam lParam);
    platform::LResult HitTest(platform::LParam lParam) const;
    const PopupKind* Kind() const;

    int layoutId_;
    std::span<const PopupKind> kinds_;
    int kind_;
    bool& popupOpen_;
    ui::CUIManager manager_;
    ui::CControlUI* owner_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    bool answered_ = false;
    // Set once Init has succeeded: from then on the window owns the popup.
    bool ownedByWindow_ = false;
};

} // namespace pelmo::app
