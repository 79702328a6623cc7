/*
 * Runs the life of a skinned popup. Init checks the owner, creates the window (whose WM_CREATE
 * builds the layout in OnCreate), shows and centres it, shows the kind's label and raises the
 * popup flag, and only then lets OnOpened fill the controls. Clicks, Return and Escape all end in
 * Answer, which sends one answer through SendAnswer and then closes. The answered_ flag keeps a
 * later WM_CLOSE or a second key from answering again. Kind() is the bounds-checked way into the
 * kind table, and FinalMessage deletes the object only after Init has succeeded.
 */
#include "app/popups/SkinnedPopupWnd.h"

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/painter/WindowShape.h"

namespace pelmo::app {

using namespace pelmo::platform;

// The span only views the kind table, so that table must outlive the popup; the subclasses pass
// namespace-scope constexpr arrays.
SkinnedPopupWnd::SkinnedPopupWnd(int layoutId, std::span<const PopupKind> kinds, int kind, bool& popupOpen)
    : layoutId_(layoutId), kinds_(kinds), kind_(kind), popupOpen_(popupOpen)
{
}

SkinnedPopupWnd::~SkinnedPopupWnd() = default;

const PopupKind* SkinnedPopupWnd::Kind() const
{
    // A kind that is negative or past the table's end gives null: then no label is shown and no
    // answer is dispatched.
    return kind_ >= 0 && static_cast<std::size_t>(kind_) < kinds_.size() ? &kinds_[static_cast<std::size_t>(kind_)]
                                                                          : nullptr;
}

bool SkinnedPopupWnd::Init(ui::CControlUI* owner, int x, int y)
{
    ui::CUIManager* ownerManager = owner ? owner->GetManager() : nullptr;
    // This fails before any window exists, so the caller still owns the popup and must delete it.
    if (!ownerManager || !ownerManager->HasWindowSystem() || ownerManager->GetPaintWindow() == NoWindow)
        return false;
    owner_ = owner;
    x_ = x;
    y_ = y;
    // A layout that cannot be built fails WM_CREATE, so Init returns false here with
    // ownedByWindow_ still unset.
    if (Create(ownerManager->Windows(), ownerManager->GetPaintWindow(), "", WS_POPUP, WS_EX_TOOLWINDOW) == NoWindow)
        return false;
    // This is set only after Create has succeeded, so a window destroyed during a failed Create is
    // not deleted by FinalMessage.
    ownedByWindow_ = true;
    ShowWindow(true, true);
    CentreOnOwner();
    // This marks the owner's top-level window as active again, so it keeps its active look while
    // the popup has the focus.
    Windows().sendMessage(Windows().topLevel(ownerManager->GetPaintWindow()), WM_NCACTIVATE, 1, 0);
    const PopupKind* kind = Kind();
    for (const PopupKind& each : kinds_)
        if (ui::CControlUI* label = manager_.LookupControl(each.label))
            label->SetVisible(kind && &each == kind);
    if (kind && kind->setsPopupOpen)
        popupOpen_ = true;
    OnOpened();
    return true;
}

bool SkinnedPopupWnd::OnCreate()
{
    // The caption style is dropped, and clipping keeps child controls and sibling windows out of
    // each other's painting.
    Windows().setStyle(window_, (Windows().style(window_) & ~WS_CAPTION) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    manager_.Init(Windows(), window_);
    manager_.AddMessagePrefilter(this);
    ui::CLayoutBuilder builder;
    ui::CControlUI* root = builder.Create(layoutId_, "xml", nullptr, &manager_);
    if (!root)
        return false;
    manager_.AttachRoot(root);
    manager_.AddNotificationListener(this);
    // A nonzero corner makes WM_SIZE cut the window to a rounded region.
    manager_.SetRoundCorner(3, 3);
    return true;
}

LResult SkinnedPopupWnd::HitTest(LParam lParam) const
{
    const Point client = Windows().screenToClient(window_, Point{xFromLParam(lParam), yFromLParam(lParam)});
    const Rect caption = manager_.GetCaptionRect();
    const Rect clientRect = Windows().clientRect(window_);
    // The band runs from the caption rect's top to its bottom and is inset from the client's left
    // and right by the rect's left and right; for example, caption left 0, right 0, top 0 and
    // bottom 30 make the top 30 rows a drag handle.
    if (client.x >= clientRect.left + caption.left && client.x < clientRect.right - caption.right
        && client.y >= caption.top && client.y < caption.bottom) {
        ui::CControlUI* control = manager_.LookupControl(client);
        // Buttons inside the band stay clickable; anything else there drags the window.
        if (!control || control->GetClass() != "ButtonUI")
            return HTCAPTION;
    }
    return HTCLIENT;
}

LResult SkinnedPopupWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate() ? 0 : -1;
    case WM_SIZE: {
        const ui::UISize corner = manager_.GetRoundCorner();
        // The region is not rebuilt while the window is minimized or when no corner is set.
        if (wParam != SIZE_MINIMIZED && (corner.cx != 0 || corner.cy != 0)) {
            const Rect client = Windows().clientRect(window_);
            Windows().setWindowRegion(
                window_, ui::WindowShape::roundCornerRegion(client.width(), client.height(), corner.cx, corner.cy), true);
        }
        break;
    }
    case WM_NCACTIVATE:
        return wParam == 0 ? 1 : 0;
    // Nothing non-client is computed or painted, so the skin covers the whole window.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_NCHITTEST:
        return HitTest(lParam);
    case WM_CLOSE:
        // Closed from outside (the window manager, the hot-plug sweep): the
        // owner still hears an answer, as if Cancel had been chosen, so it
        // never waits for a popup that is gone.
        if (!answered_)
            SendAnswer(false, 0, 0);
        break;
    default:
        break;
    }
    LResult result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

void SkinnedPopupWnd::Answer(bool ok, WParam wParam, LParam lParam)
{
    // This guards against a second answer, such as Return after a click, and against the Cancel
    // that WM_CLOSE would send during the Close below.
    if (answered_)
        return;
    SendAnswer(ok, wParam, lParam);
    Close();
}

void SkinnedPopupWnd::SendAnswer(bool ok, WParam wParam, LParam lParam)
{
    answered_ = true;
    const PopupKind* kind = Kind();
    if (kind) {
        // OK, or a kind with no cancel answer, sends okAnswer; so a message box closed from
        // outside still sends its OK answer.
        const std::string_view answer = ok || kind->cancelAnswer.empty() ? kind->okAnswer : kind->cancelAnswer;
        // The answer is queued from the owner control, so the owner handles it after this call has
        // returned.
        if (owner_ && owner_->GetManager())
            owner_->GetManager()->DispatchNotification(owner_, answer, wParam, lParam, true);
    }
    // With a kind, the flag is lowered only if that kind raised it, so the repeat-count box leaves
    // the play-option popup's flag up.
    if (!kind || kind->setsPopupOpen)
        popupOpen_ = false;
}

void SkinnedPopupWnd::OnNotification(ui::UINotification& notification)
{
    if (notification.type != "click" || !notification.sender)
        return;
    const std::string& name = notification.sender->GetName();
    // OK is tested first, so a name that both predicates accept answers OK.
    if (IsOkButton(name))
        Answer(true);
    else if (IsCancelButton(name))
        Answer(false);
}

LResult SkinnedPopupWnd::FilterMessage(unsigned message, WParam wParam, LParam, bool& handled)
{
    // handled stays false on every path, so keys still reach the controls after this filter has
    // run.
    handled = false;
    if (message != WM_KEYDOWN)
        return 0;
    const PopupKind* kind = Kind();
    // Return is OK unless the keyboard has put the focus on a button,
    // which then answers for itself.
    ui::CControlUI* focused = manager_.GetFocus();
    // A shown focus mark means the keyboard moved the focus, so Return is left to the focused
    // button.
    if (wParam == VK_RETURN && manager_.FocusMarkShown() && focused && focused->AsInterface("Button"))
        return 0;
    // Return answers OK even for an unknown kind, which then closes without dispatching anything;
    // Escape is ignored for kinds without a cancel answer, such as the message boxes.
    if (wParam == VK_RETURN)
        Answer(true);
    else if (wParam == VK_ESCAPE && kind && !kind->cancelAnswer.empty())
        Answer(false);
    return 0;
}

void SkinnedPopupWnd::FinalMessage(WindowHandle)
{
    manager_.RemoveMessagePrefilter(this);
    // A window that went during a failed Init leaves the popup to its creator.
    if (ownedByWindow_)
        delete this;
}

} // namespace pelmo::app
