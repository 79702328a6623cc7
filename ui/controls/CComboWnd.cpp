/*
 * Runs the combo box's drop-down as a topmost popup with a UI manager of its own. Open sizes and
 * places the popup below the box, or above it where the work area ends. During creation, WM_CREATE
 * runs BuildRoot, which moves the combo's items into a vertical layout that does not own them;
 * ReturnItems hands them back before the popup goes. Keys other than Escape and Return, and the
 * wheel, reach the combo as its own events with navigatingDropDown_ set, so the selection moves
 * while the list stays open. Once the combo has been told the popup is gone, owner_ is cleared,
 * and later steps test it to avoid touching the combo twice.
 */
#include "ui/controls/CComboWnd.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CComboUI.h"
#include "ui/layout/CVerticalLayoutUI.h"

namespace pelmo::ui {

using namespace pelmo::platform;

namespace {
// The frame of the drop-down: its inset, border and their colour.
constexpr int frameInset = 2;
constexpr std::uint32_t frameColour = 0xFF000000;
} // namespace

CComboWnd::CComboWnd(CComboUI* owner) : owner_(owner) {}

CComboWnd* CComboWnd::Open(CComboUI* owner)
{
    // Without a manager, a window system or a paint window there is nothing to own the popup, so
    // nothing opens and the caller gets nullptr.
    CUIManager* ownerManager = owner->GetManager();
    if (!ownerManager || !ownerManager->HasWindowSystem() || ownerManager->GetPaintWindow() == NoWindow)
        return nullptr;
    WindowSystem* windows = &ownerManager->Windows();
    const WindowHandle ownerWindow = ownerManager->GetPaintWindow();

    // As high as the visible items and the frame, up to the drop box height.
    const Rect box = owner->GetPos();
    // The frame starts the height at 4; three visible items of 20 each make 64, which stays under
    // the default cap of 150, while ten such items make 204, cut to 150. Hidden items add nothing.
    int height = 2 * frameInset;
    for (int i = 0; i < owner->GetCount(); ++i)
        if (CControlUI* item = owner->GetItemAt(i); item->IsVisible())
            height += item->MeasureSize(UISize{box.width(), box.height()}).cy;
    height = std::min(height, owner->GetDropBoxSize().cy);
    // A drop box width of 0, the default, makes the list as wide as the combo box.
    const int width = owner->GetDropBoxSize().cx > 0 ? owner->GetDropBoxSize().cx : box.width();
    const Point below = windows->clientToScreen(ownerWindow, Point{box.left, box.bottom});
    // Moving the top to the box's top minus the height puts the list's bottom edge on the box's
    // top edge.
    int top = below.y;
    // Where the work area ends first, the list opens above the box.
    if (top + height > windows->workArea().bottom)
        top = windows->clientToScreen(ownerWindow, Point{box.left, box.top}).y - height;

    auto* window = new CComboWnd(owner);
    // The selection at opening is kept so that Escape can put it back.
    window->oldSelection_ = owner->GetCurSel();
    // On failure the window object is freed here and the caller gets nullptr.
    if (window->Create(*windows, ownerWindow, "", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, below.x, top, width, height) ==
        NoWindow) {
        delete window;
        return nullptr;
    }
    window->ShowWindow(true, true);
    // The window the combo belongs to keeps looking active.
    windows->sendMessage(windows->topLevel(ownerWindow), WM_NCACTIVATE, 1, 0);
    return window;
}

// The popup's class receives double-click messages.
unsigned CComboWnd::ClassStyle() const { return CS_DBLCLKS; }

void CComboWnd::BuildRoot()
{
    // This manager is bound to the popup's own handle; the combo's manager is reached only through
    // the parent link below.
    manager_.Init(Windows(), window_);
    CUIManager& ownerManager = *owner_->GetManager();
    // Lookups of default attribute lists go on to the combo's window, and
    // the items draw with its fonts and colours.
    manager_.SetParentManager(&ownerManager);
    // Fonts are registered in the combo manager's order, so a font index an item holds names the
    // same font in this manager.
    for (int i = 0; i < static_cast<int>(ownerManager.PaintResources().FontCount()); ++i)
        manager_.RegisterFont(ownerManager.GetFont(i).description());
    manager_.SetDefaultFont(ownerManager.DefaultFontDescription());
    const UIPaintResources& colours = ownerManager.PaintResources();
    manager_.SetDefaultFontColor(colours.textColour);
    manager_.SetDefaultDisabledColor(colours.disabledTextColour);
    manager_.SetDefaultLinkFontColor(colours.linkColour);
    manager_.SetDefaultLinkHoverFontColor(colours.linkHoverColour);
    manager_.SetDefaultSelectedBkColor(colours.selectedBackgroundColour);

    layout_ = new CVerticalLayoutUI;
    layout_->SetManager(&manager_, nullptr, true);
    // The defaults come first, then the fixed frame settings override them, and the combo's drop
    // box attributes are applied last so they win over both.
    if (std::optional<std::string> defaults = ownerManager.LookupDefaultAttributes("VerticalLayout"))
        layout_->ApplyAttributeString(*defaults);
    layout_->SetInset(Rect{frameInset, frameInset, frameInset, frameInset});
    layout_->SetBkColor(frameColour);
    layout_->SetBorderColor(frameColour);
    layout_->SetBorderSize(frameInset);
    // The items stay the combo's.
    layout_->SetAutoDestroy(false);
    layout_->ShowScrollBars(true, false);
    layout_->ApplyAttributeString(owner_->GetDropBoxAttributes());
    for (int i = 0; i < owner_->GetCount(); ++i)
        layout_->Add(owner_->GetItemAt(i));
    manager_.AttachRoot(layout_);
}

void CComboWnd::ReturnItems()
{
    // Once owner_ is cleared by Dismiss or WM_CLOSE the items have already gone back, so a second
    // call does nothing.
    if (!owner_ || !layout_)
        return;
    // This window's manager must forget every control of the items (the
    // hovered or pressed one may sit inside an item) before they leave.
    std::vector<CControlUI*> controls;
    // The callback never returns a control, so the search never stops early and collects each item
    // and every control inside it.
    for (int i = 0; i < layout_->GetCount(); ++i)
        layout_->GetItemAt(i)->LookupControl(
            [](CControlUI* control, void* list) -> CControlUI* {
                static_cast<std::vector<CControlUI*>*>(list)->push_back(control);
                return nullptr;
            },
            &controls, UIFIND_ALL | UIFIND_ME_FIRST);
    for (CControlUI* control : controls)
        manager_.ReapObjects(control);
    // With auto-destroy off, this only detaches the items; they are not deleted.
    layout_->RemoveAll();
    owner_->SetManager(owner_->GetManager(), owner_->GetParent(), false);
}

void CComboWnd::Dismiss()
{
    // Items go back and owner_ is cleared before Close, so the WM_CLOSE handler neither returns
    // them again nor calls DropDownClosed; closing_ keeps a focus loss during teardown from
    // closing twice.
    ReturnItems();
    owner_ = nullptr;
    closing_ = true;
    Close();
}

void CComboWnd::EnsureVisible(int index)
{
    if (!layout_ || index < 0 || index >= layout_->GetCount())
        return;
    const Rect item = layout_->GetItemAt(index)->GetPos();
    const Rect inset = layout_->GetInset();
    Rect visible = layout_->GetPos();
    visible = Rect{visible.left + inset.left, visible.top + inset.top, visible.right - inset.right,
                   visible.bottom - inset.bottom};
    // With the visible area from 2 to 148, an item from 140 to 160 gives dy 12 and scrolls down by
    // 12; an item starting at -10 gives dy -12.
    int dy = 0;
    if (item.top < visible.top)
        dy = item.top - visible.top;
    else if (item.bottom > visible.bottom)
        dy = item.bottom - visible.bottom;
    if (dy != 0)
        layout_->SetScrollPos(UISize{layout_->GetScrollPos().cx, layout_->GetScrollPos().cy + dy});
}

void CComboWnd::ForwardToOwner(UIEvent event)
{
    // The owner is held locally because owner_ may be cleared while the event runs.
    CComboUI* owner = owner_;
    if (!owner)
        return;
    event.sender = owner;
    event.timestamp = Windows().tickCount();
    event.mouse = manager_.GetMousePos();
    // The flag tells SelectItemAt not to close this drop-down while the selection moves.
    owner->navigatingDropDown_ = true;
    owner->HandleEvent(event);
    // A listener of the selection may have destroyed the combo.
    if (!owner_)
        return;
    owner->navigatingDropDown_ = false;
    // The new selection is scrolled into the list's visible part.
    EnsureVisible(owner->GetCurSel());
}

LResult CComboWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_CREATE:
        BuildRoot();
        return 0;
    case WM_CLOSE: {
        // The first WM_CLOSE sets closing_; a repeat while owner_ is still set is ignored, so the
        // items go back once. After Dismiss, owner_ is null and the window is simply destroyed.
        if (std::exchange(closing_, true) && owner_)
            return 0;
        LResult ignored = 0;
        // The manager sees WM_CLOSE first; its result is not used.
        manager_.HandleWindowMessage(message, wParam, lParam, ignored);
        if (CComboUI* owner = owner_) {
            ReturnItems();
            // The combo forgets the window, owner_ is cleared so FinalMessage does not report
            // again, and the combo lays out its returned items and takes the focus back.
            owner->DropDownClosed(this);
            owner_ = nullptr;
            owner->SetPos(owner->GetPos());
            owner->SetFocus();
        }
        Windows().destroyWindow(window_);
        return 0;
    }
    case WM_KILLFOCUS: {
        // The focus went to another window (not to a child of this one).
        const auto to = static_cast<WindowHandle>(static_cast<std::uint32_t>(wParam));
        // Nothing happens while already closing, or when the focus moved into a window inside this
        // popup.
        if (!closing_ && Windows().topLevel(to) != window_)
            Close();
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            if (CComboUI* owner = owner_) {
                // Escape restores the selection from opening; the flag keeps SelectItemAt from
                // closing the window mid-handler.
                owner->navigatingDropDown_ = true;
                owner->SelectItemAt(oldSelection_, true);
                // The flag is reset only if the combo still has this window, since a selection
                // listener may have destroyed it.
                if (owner_)
                    owner->navigatingDropDown_ = false;
            }
            Close();
        } else if (wParam == VK_RETURN) {
            Close();
        } else {
            UIEvent event;
            event.type = UIEventType::KeyDown;
            event.key = static_cast<char16_t>(wParam);
            event.wParam = wParam;
            event.lParam = lParam;
            ForwardToOwner(event);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        UIEvent event;
        event.type = UIEventType::ScrollWheel;
        // A negative delta (down) sends 1 in the low word, otherwise 0: a delta of -120 gives 1.
        const int delta = static_cast<std::int16_t>(highWord(wParam));
        event.wParam = makeWParam(delta < 0 ? 1 : 0, 0);
        ForwardToOwner(event);
        return 0;
    }
    case WM_LBUTTONUP: {
        LResult result = 0;
        manager_.HandleWindowMessage(message, wParam, lParam, result);
        // The manager handles the release first, so an item acts on the click before the list
        // closes; a release on a scroll bar keeps it open.
        const CControlUI* control = manager_.LookupControl(Point{xFromLParam(lParam), yFromLParam(lParam)});
        if (control && control->GetClass() != "ScrollBarUI")
            Close();
        return result;
    }
    default:
        break;
    }
    LResult result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

void CComboWnd::FinalMessage(WindowHandle)
{
    // If the window goes without a WM_CLOSE that reported it, the combo is told here; after the
    // delete nothing may use this object.
    if (owner_)
        owner_->DropDownClosed(this);
    delete this;
}

} // namespace pelmo::ui
