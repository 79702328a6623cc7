#include "ui/menu/CMenuElementUI.h"

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/HotState.h"
#include "ui/controls/IListOwnerUI.h"
#include "ui/menu/CMenuUI.h"
#include "ui/painter/CUIPainter.h"

namespace pelmo::ui {

using namespace pelmo::platform;

CMenuElementUI::CMenuElementUI() = default;

CMenuElementUI::~CMenuElementUI() = default;

std::string_view CMenuElementUI::GetClass() const { return "MenuElementUI"; }

void* CMenuElementUI::AsInterface(std::string_view name)
{
    if (name == "MenuElement")
        return static_cast<CMenuElementUI*>(this);
    return CListContainerElementUI::AsInterface(name);
}

// Next to the row's top, to the right of its menu (Show moves it left when
// the work area ends there).
void CMenuElementUI::ShowSubMenu()
{
    if (!menu_ || menu_->GetHWND() == NoWindow)
        return;
    WindowSystem* windows = &menu_->Windows();
    const WindowHandle menuWindow = menu_->GetHWND();
    const Point at{windows->windowRect(menuWindow).right, windows->clientToScreen(menuWindow, Point{0, item_.top}).y};
    if (subMenu_->GetHWND() == NoWindow) {
        if (!subMenu_->Init(*windows, at, menuWindow, this, menu_->GetIconWidth()))
            return;
    } else {
        subMenu_->SetPoint(at);
    }
    subMenu_->Show();
}

void CMenuElementUI::Choose()
{
    // A command goes to the menu owner window, and the menus close. The
    // command carries no lParam: a window manager would take a window
    // handle there for the window the command came from.
    if (separator_ || !IsEnabled() || subMenu_)
        return;
    if (WindowSystem* windows = Windows())
        windows->postMessage(CMenuUI::MenuOwnerWindow(), WM_COMMAND, makeWParam(id_, 0), 0);
    CMenuUI::CloseAllMenus();
}

void CMenuElementUI::OpenSubMenuFromKeyboard()
{
    if (!subMenu_ || !IsEnabled())
        return;
    if (menu_)
        menu_->HideSubMenus();
    ShowSubMenu();
    if (subMenu_->GetHWND() != NoWindow && subMenu_->GetHighlightedRow() < 0)
        subMenu_->MoveHighlight(1);
}

void CMenuElementUI::HandleEvent(UIEvent& event)
{
    if (separator_ || (!mouseEnabled_ && IsMouseEvent(event.type))) {
        CListContainerElementUI::HandleEvent(event);
        return;
    }
    switch (event.type) {
    case UIEventType::MouseEnter: {
        if (!IsEnabled())
            return;
        const LifeToken::Watcher alive = life_.Watch();
        if (owner_ && owner_->GetCurSel() != index_)
            owner_->SelectItemAt(index_);
        if (alive.Expired())
            return;
        if (menu_)
            menu_->HideSubMenus();
        if (subMenu_)
            ShowSubMenu();
        // The row the keys highlighted before goes dark with this one lit.
        if (menu_)
            menu_->HighlightRow(index_);
        if (label_)
            label_->SetTextColor(hotLabelColour);
        TrackHotState(*this, state_, event);
        return;
    }
    case UIEventType::MouseLeave:
        if (label_)
            label_->SetTextColor(labelColour);
        TrackHotState(*this, state_, event);
        return;
    case UIEventType::ButtonDown:
        Choose();
        return;
    case UIEventType::ButtonUp:
    case UIEventType::MouseMove:
    case UIEventType::DblClick:
    case UIEventType::RButtonDown:
        return;
    default:
        break;
    }
    CListContainerElementUI::HandleEvent(event);
}

void CMenuElementUI::PaintStateImage(UIDC& dc)
{
    if (!separator_) {
        CListContainerElementUI::PaintStateImage(dc);
        return;
    }
    const int y = item_.bottom - 2;
    CUIPainter::FillColour(dc, Rect{item_.left + separatorIndent_, y, item_.right, y + 1}, separatorColour_);
}

} // namespace pelmo::ui
