/*
 * Provides the native edit window laid over a CEditUI while it is being edited; it is a child of
 * the control's paint window, built on the platform edit class. Open places it over the text area
 * and copies the font, limit, password character, text, enabled and read-only state before showing
 * and focusing it. initialised_ is set only at the end, so changes made during setup are not
 * reported. Each later change copies the text to the owner and sends "textchanged". Losing the
 * focus copies the text and closes the window, and FinalMessage tells the owner and sends
 * "edit_return" before the object deletes itself.
 */
#include "ui/controls/CEditWnd.h"

#include "platform/graphics/Font.h"
#include "platform/window/EditWindow.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CEditUI.h"
#include "ui/core/CUIManager.h"

namespace pelmo::ui {

using namespace pelmo::platform;

std::string CEditWnd::SuperclassName() const { return EditWindow::className; }

Rect CEditWnd::PlaceOverOwner() const
{
    const Rect& item = owner_->GetPos();
    const Rect padding = owner_->GetTextPadding();
    Rect rect{item.left + padding.left, item.top + padding.top, item.right - padding.right,
              item.bottom - padding.bottom};
    const int fontHeight = owner_->GetManager()->GetFont(owner_->GetFont()).metrics().height;
    // A box 30 high with padding 3 leaves 24; with a font 16 high the top moves down 4, from 3 to
    // 7, and the bottom becomes 23. A rect no taller than the font is kept as it is.
    if (rect.height() > fontHeight) {
        rect.top += (rect.height() - fontHeight) / 2;
        rect.bottom = rect.top + fontHeight;
    }
    return rect;
}

CEditWnd* CEditWnd::Open(CEditUI* owner)
{
    CUIManager* manager = owner->GetManager();
    if (!manager || manager->GetPaintWindow() == NoWindow)
        return nullptr;
    auto* window = new CEditWnd(owner);
    const Rect rect = window->PlaceOverOwner();
    const unsigned style = WS_CHILD | ES_AUTOHSCROLL | (owner->IsPasswordMode() ? ES_PASSWORD : 0u);
    if (window->Create(manager->Windows(), manager->GetPaintWindow(), "", style, 0, rect.left, rect.top, rect.width(), rect.height()) ==
        NoWindow) {
        delete window;
        return nullptr;
    }
    const FontDescription font = manager->GetFont(owner->GetFont()).description();
    window->SendMessage(WM_SETFONT, reinterpret_cast<WParam>(&font));
    window->SendMessage(EM_LIMITTEXT, static_cast<WParam>(owner->GetMaxChar()));
    if (owner->IsPasswordMode())
        window->SendMessage(EM_SETPASSWORDCHAR, static_cast<WParam>(owner->GetPasswordChar()));
    const std::string text = owner->GetText();
    window->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
    // The text just set does not count as a modification.
    window->SendMessage(EM_SETMODIFY, 0);
    window->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    WindowSystem& windows = window->Windows();
    windows.enableWindow(window->GetHWND(), owner->IsEnabled());
    window->SendMessage(EM_SETREADONLY, owner->IsReadOnly() ? 1 : 0);
    window->ShowWindow(true, false);
    windows.setFocus(window->GetHWND());
    window->initialised_ = true;
    return window;
}

std::string CEditWnd::Text() const
{
    return window_ != NoWindow ? EditWindow::text(Windows(), window_) : std::string();
}

void CEditWnd::Reposition()
{
    if (owner_ && window_ != NoWindow)
        Windows().moveWindow(window_, PlaceOverOwner());
}

void CEditWnd::OwnerGone()
{
    owner_ = nullptr;
    Close();
}

LResult CEditWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case OCM_BASE + WM_COMMAND:
        // Changes are reported only after Open has finished, so its own WM_SETTEXT produces no
        // "textchanged".
        if (highWord(wParam) == EN_CHANGE && initialised_ && owner_) {
            owner_->text_ = Text();
            if (CUIManager* manager = owner_->GetManager())
                manager->DispatchNotification(owner_, "textchanged");
        }
        return 0;
    case OCM_BASE + WM_CTLCOLOREDIT:
    case OCM_BASE + WM_CTLCOLORSTATIC: {
        // A background of the control's own: its text colour on it.
        auto* colours = reinterpret_cast<EditColours*>(wParam);
        // Returning 0 when the background is 0xFFFFFFFF leaves the system's colours in place.
        if (!owner_ || !colours || owner_->GetNativeBackground() == 0xFFFFFFFF)
            return 0;
        std::uint32_t text = owner_->GetTextColor();
        // A text colour of 0 means none is set, so the manager's default text colour is used.
        if (text == 0 && owner_->GetManager())
            text = owner_->GetManager()->PaintResources().textColour;
        colours->text = text;
        colours->background = owner_->GetNativeBackground();
        return 1;
    }
    case WM_KEYDOWN:
        // Return ends the editing: the focus goes back to the window.
        if (wParam == VK_RETURN) {
            // Moving the focus away brings WM_KILLFOCUS, which copies the text and closes the
            // window.
            Windows().setFocus(Windows().parent(window_));
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        // The base class handles the focus loss first; then the text is copied and the window
        // closes.
        const LResult result = CWindowWnd::HandleWindowMessage(message, wParam, lParam);
        if (owner_)
            owner_->text_ = Text();
        Close();
        return result;
    }
    default:
        break;
    }
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

void CEditWnd::FinalMessage(WindowHandle)
{
    // After OwnerGone, owner_ is null, so a control that is gone is neither told nor named in a
    // notification.
    if (CEditUI* owner = owner_) {
        owner->EditWindowClosed(this);
        if (CUIManager* manager = owner->GetManager())
            manager->DispatchNotification(owner, "edit_return");
    }
    delete this;
}

} // namespace pelmo::ui
