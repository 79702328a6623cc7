/*
 * Builds and runs pop-up menus: rows go into a CListUI that the menu holds, Init creates a hidden
 * popup window, WM_CREATE attaches that list to the window's CUIManager, and Show places the
 * window and raises it. Open menus are tracked in the installed MenuState. Init adds a menu to
 * that list, and WM_DESTROY and the destructor take it out; HideSubMenus, CloseAllMenus and the
 * focus check all walk it. Keys arrive through WM_KEYDOWN and HandleKey, which use the list's
 * selection as the highlight. A top-level menu deletes itself in FinalMessage unless its
 * destructor is already running.
 */
#include "ui/menu/CMenuUI.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListUI.h"
#include "ui/layout/CHorizontalLayoutUI.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/MenuState.h"

namespace pelmo::ui {

using namespace pelmo::platform;

namespace {

// Set by InstallState; while it is null, Init refuses to open any menu.
MenuState* installed = nullptr;

// Without an application object no menu opens, so this stays empty.
MenuState& state()
{
    static MenuState none;
    // Every access goes through here, so a later InstallState takes effect for menus that already
    // exist.
    return installed ? *installed : none;
}
std::vector<CMenuUI*>& openMenus() { return state().open; }

// The gap a menu keeps to the top of the work area.
constexpr int topMargin = 4;
// Top inset of each row's horizontal layout in AddItem.
constexpr int rowTopPadding = 3;
// Icon column width of style 1, and the threshold in AddItem: a marker label is added only when
// the column is wider than this.
constexpr int plainIconWidth = 4;
// Posted to itself by a menu window that lost the keyboard focus.
constexpr unsigned focusCheckMessage = WM_APP + 1;

unsigned alignmentOf(int style)
{
    // Style 1 centres, style 2 right-aligns, and any other value (0 included) left-aligns; every
    // row is single-line and vertically centred.
    const unsigned horizontal = style == 1 ? TextStyle::Center : style == 2 ? TextStyle::Right : TextStyle::Left;
    return horizontal | TextStyle::VCenter | TextStyle::SingleLine;
}

} // namespace

// The list is created here and stays this object's until AttachList hands it to the window's
// manager.
CMenuUI::CMenuUI(int style) : style_(style), list_(new CListUI)
{
    if (style_ == 1)
        iconWidth_ = plainIconWidth;
}

CMenuUI::~CMenuUI()
{
    // Leaves the open list first, so later walks such as CloseAllMenus do not reach this object
    // once it is gone.
    std::erase(openMenus(), this);
    // The window goes while this is still a menu, so that it is closed as
    // one; FinalMessage then finds the object on its way out.
    if (window_ != NoWindow && HasWindowSystem() && Windows().isWindow(window_)) {
        // Makes FinalMessage skip its delete this, which would otherwise run again inside this
        // destructor.
        destroying_ = true;
        Windows().destroyWindow(window_);
    }
    // A menu whose window was never created (Init failed or was never called) still holds its list
    // and frees it here.
    if (!listAttached_)
        delete list_;
}

void CMenuUI::InstallState(MenuState* menus) { installed = menus; }

const std::vector<CMenuUI*>& CMenuUI::OpenMenus() { return openMenus(); }

WindowHandle CMenuUI::MenuOwnerWindow() { return state().owner; }

unsigned CMenuUI::ClassStyle() const { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }

void CMenuUI::SetItemHeight(int height)
{
    // Zero or negative heights are ignored, so rows keep a usable size.
    if (height > 0)
        itemHeight_ = height;
}

void CMenuUI::SetMenuWidth(int width)
{
    if (width > 0)
        width_ = width;
}

void CMenuUI::SetBkColor(std::uint32_t colour)
{
    // Also stored for sub-menus made later and for AttachList, which applies it after the
    // attribute string has set its own background.
    bkColour_ = colour;
    if (listAttached_)
        list_->SetBkColor(colour);
}

void CMenuUI::SetHighlightColor(std::uint32_t colour)
{
    highlightColour_ = colour;
    // Both the hot and the selected background are set, because the pointer lights rows through
    // hot state and the keys through the selection.
    ListItemSettings& rows = list_->GetItemSettings();
    rows.hotBkColour = colour;
    rows.selectedBkColour = colour;
    list_->Invalidate();
    // Existing sub-menus are recoloured here; ones made later take highlightColour_ in AddElement.
    for (int row = 0; row < list_->GetCount(); ++row)
        if (auto* element = dynamic_cast<CMenuElementUI*>(list_->GetItemAt(row)); element && element->GetSubMenu())
            element->GetSubMenu()->SetHighlightColor(colour);
}

void CMenuUI::SetLineColor(std::uint32_t colour)
{
    lineColour_ = colour;
    list_->GetItemSettings().lineColour = colour;
    list_->Invalidate();
}

void CMenuUI::SetFont(const FontDescription& font)
{
    // Before the window exists, the font waits in font_ until AttachList applies it.
    font_ = font;
    if (listAttached_)
        manager_.SetDefaultFont(font);
}

int CMenuUI::GetCount() const { return list_->GetCount(); }

CMenuElementUI* CMenuUI::AddItem(std::string_view text, unsigned id, std::string_view markerImage,
                                 std::uint32_t textColour, int height, bool hasSubMenu)
{
    // Each row is an element holding a horizontal layout, with an optional marker label followed
    // by the text label.
    auto* element = new CMenuElementUI;
    element->SetId(id);
    auto* row = new CHorizontalLayoutUI;
    row->SetInset(Rect{0, rowTopPadding, 0, 0});
    if (iconWidth_ > plainIconWidth) {
        auto* marker = new CLabelUI;
        marker->SetFixedWidth(iconWidth_);
        marker->SetShowHtml(true);
        marker->SetText("{x 4}{i " + std::string(markerImage) + " }");
        row->Add(marker);
    }
    auto* label = new CLabelUI;
    char name[32];
    // The low 16 bits of the id go into the name in hex: id 0x12345 gives MenuElementLabel2345.
    std::snprintf(name, sizeof name, "MenuElementLabel%x", id & 0xFFFF);
    label->SetName(name);
    label->SetShowHtml(true);
    label->SetTextStyle(alignmentOf(style_));
    label->SetTextColor(textColour);
    label->SetText(text);
    row->Add(label);
    element->Add(row);
    element->label_ = label;
    return AddElement(element, height, hasSubMenu);
}

CMenuElementUI* CMenuUI::AddElement(CMenuElementUI* element, int height, bool hasSubMenu)
{
    if (!element)
        return nullptr;
    // With height 0 and itemHeight_ 20, the row is 20 high and height_ grows from 4 to 24.
    const int rowHeight = height < 1 ? itemHeight_ : height;
    element->SetFixedHeight(rowHeight);
    element->menu_ = this;
    // The row answers for the controls it is made of.
    element->SetChildrenGetMouse(false);
    // Only style 0 makes sub-menus; other styles ignore hasSubMenu, so the row acts as a command.
    // The sub-menu copies the settings as they are now, and later changes, apart from the
    // highlight colour, do not reach it.
    if (hasSubMenu && style_ == 0) {
        auto subMenu = std::make_unique<CMenuUI>(style_);
        subMenu->SetMenuWidth(width_);
        subMenu->SetItemHeight(itemHeight_);
        subMenu->SetBkColor(bkColour_);
        subMenu->SetLineColor(lineColour_);
        if (highlightColour_)
            subMenu->SetHighlightColor(*highlightColour_);
        subMenu->iconWidth_ = iconWidth_;
        if (font_)
            subMenu->SetFont(*font_);
        element->subMenu_ = std::move(subMenu);
    }
    list_->Add(element);
    // height_ sizes the window in Init and in Show, so rows added after Init are covered when Show
    // runs.
    height_ += rowHeight;
    return element;
}

void CMenuUI::AddSeparator(std::uint32_t colour)
{
    auto* element = new CMenuElementUI;
    element->separator_ = true;
    element->separatorColour_ = colour;
    element->separatorIndent_ = iconWidth_;
    // Being disabled makes HighlightRow and MoveHighlight pass over the separator; its line starts
    // after the icon column.
    element->SetMouseEnabled(false);
    element->SetEnabled(false);
    AddElement(element, 2, false);
}

bool CMenuUI::Init(WindowSystem& windows, Point point, WindowHandle owner, CMenuElementUI* parentElement,
                   int iconWidth)
{
    // Fails if the window already exists or no MenuState is installed.
    if (window_ != NoWindow || !installed)
        return false;
    parentElement_ = parentElement;
    point_ = point;
    iconWidth_ = style_ == 1 ? plainIconWidth : iconWidth;
    // Only a top-level menu closes the others and records the owner, as the top-level ancestor of
    // the window it was given.
    if (!parentElement) {
        CloseAllMenus();
        state().owner = windows.topLevel(owner);
    }
    // Created with the current size; Show sets the size again from width_ and height_.
    if (Create(windows, owner, "", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, point.x, point.y, width_, height_) == NoWindow)
        return false;
    openMenus().push_back(this);
    return true;
}

void CMenuUI::AttachList()
{
    // Runs from WM_CREATE, so window_ is already valid here.
    manager_.Init(Windows(), window_);
    list_->ApplyAttributeString("inset=\"2,2,2,2\" bkcolor=\"0xFFE9FFFF\" bordersize=\"0\" header=\"hidden\"");
    // Applied after the attribute string, so bkColour_ replaces the background that string sets.
    list_->SetBkColor(bkColour_);
    if (font_)
        manager_.SetDefaultFont(*font_);
    manager_.AttachRoot(list_);
    listAttached_ = true;
}

void CMenuUI::Show()
{
    if (window_ == NoWindow)
        return;
    // A menu with no rows is closed instead of shown.
    if (GetCount() == 0) {
        Close();
        return;
    }
    WindowSystem& windows = Windows();
    const Rect area = windows.workArea();
    int x = point_.x;
    int y = point_.y;
    // With the work area's right at 1920, a width of 150 and x at 1800, 1950 is past the edge: a
    // top menu moves to 1650, and a sub-menu moves to its parent window's left minus 150, then
    // both are kept at or right of area.left.
    if (x + width_ > area.right) {
        // Past the right edge: a top-level menu opens to the left of its
        // point, a sub-menu to the left of its parent.
        if (parentElement_ && parentElement_->GetMenu())
            x = windows.windowRect(parentElement_->GetMenu()->GetHWND()).left - width_;
        else
            x = point_.x - width_;
        x = std::max(x, area.left);
    }
    // With the area's bottom at 1080, a height of 204 and y at 1000, the menu opens upward at 796,
    // but no higher than 4 below the area's top.
    if (y + height_ > area.bottom)
        y = std::max(y - height_, area.top + topMargin);
    windows.setWindowPos(window_, ZOrder::Topmost, x, y, width_, height_, SWP_SHOWWINDOW);
    windows.setForegroundWindow(window_);
    // A press outside the program changes no focus where no window manager
    // runs: the top menu hears of it through the grab, which ends with it.
    if (!parentElement_)
        windows.setPopupGrab(window_);
}

void CMenuUI::HideSubMenus()
{
    // Works on a copy of the list, and recurses before hiding each menu, so deeper sub-menus go
    // first.
    for (CMenuUI* menu : std::vector<CMenuUI*>(openMenus()))
        if (menu->parentElement_ && menu->parentElement_->GetMenu() == this) {
            menu->HideSubMenus();
            menu->ShowWindow(false);
        }
}

void CMenuUI::CloseAllMenus()
{
    // Close destroys windows, and WM_DESTROY erases them from the list, so the loop runs over a
    // copy.
    for (CMenuUI* menu : std::vector<CMenuUI*>(openMenus()))
        menu->Close();
}

// The list's selection serves as the keyboard highlight.
int CMenuUI::GetHighlightedRow() const { return list_->GetCurSel(); }

CMenuElementUI* CMenuUI::HighlightedElement() const
{
    const int row = list_->GetCurSel();
    return row < 0 ? nullptr : dynamic_cast<CMenuElementUI*>(list_->GetItemAt(row));
}

void CMenuUI::HighlightRow(int index)
{
    auto* element = index < 0 ? nullptr : dynamic_cast<CMenuElementUI*>(list_->GetItemAt(index));
    // Separators, disabled rows, hidden rows and negative indexes leave the highlight as it is.
    if (!element || element->IsSeparator() || !element->IsEnabled() || !element->IsVisible())
        return;
    // Every label is recoloured, so only the highlighted row shows the hot colour.
    for (int row = 0; row < list_->GetCount(); ++row)
        if (auto* each = dynamic_cast<CMenuElementUI*>(list_->GetItemAt(row)); each && each->GetLabel())
            each->GetLabel()->SetTextColor(row == index ? CMenuElementUI::hotLabelColour
                                                        : CMenuElementUI::labelColour);
    if (list_->GetCurSel() != index)
        list_->SelectItemAt(index);
}

void CMenuUI::MoveHighlight(int step)
{
    const int count = list_->GetCount();
    if (count == 0)
        return;
    int row = list_->GetCurSel();
    // From no highlight the start is just outside the range, so the first step lands on row 0
    // (step 1) or on the last row (step -1).
    if (row < 0)
        row = step > 0 ? -1 : count;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the value non-negative: with count 5, row 0 and step -1, (0 - 1 + 5)
        // % 5 gives 4. The loop tries at most count rows, so a menu with nothing to choose ends
        // without a highlight.
        row = (row + step + count) % count;
        auto* element = dynamic_cast<CMenuElementUI*>(list_->GetItemAt(row));
        if (element && !element->IsSeparator() && element->IsEnabled() && element->IsVisible()) {
            HighlightRow(row);
            return;
        }
    }
}

void CMenuUI::ReturnToParent()
{
    CMenuUI* parent = parentElement_ ? parentElement_->GetMenu() : nullptr;
    // A top-level menu has no parent, so Left does nothing there.
    if (!parent)
        return;
    HideSubMenus();
    ShowWindow(false);
    // The focus returns to the parent window, which the focus check then finds among the open
    // menus.
    Windows().setForegroundWindow(parent->GetHWND());
}

bool CMenuUI::HandleKey(unsigned key)
{
    CMenuElementUI* element = HighlightedElement();
    switch (key) {
    case VK_ESCAPE:
        if (parentElement_)
            ReturnToParent();
        else
            CloseAllMenus();
        return true;
    case VK_UP:
    case VK_DOWN:
        MoveHighlight(key == VK_DOWN ? 1 : -1);
        return true;
    case VK_LEFT:
        ReturnToParent();
        return true;
    case VK_RIGHT:
        if (element && element->GetSubMenu())
            element->OpenSubMenuFromKeyboard();
        return true;
    case VK_RETURN:
        if (element && element->GetSubMenu())
            element->OpenSubMenuFromKeyboard();
        else if (element)
            element->Choose();
        return true;
    default:
        return false;
    }
}

LResult CMenuUI::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    // The list is attached as soon as the window exists.
    case WM_CREATE:
        AttachList();
        return 0;
    case WM_KILLFOCUS:
        // Whether the focus left the menus altogether is known once it has
        // settled: hiding a sub-menu passes it through no window at all on
        // its way back to the parent menu.
        PostMessage(focusCheckMessage);
        break;
    case focusCheckMessage: {
        // The focused window's top-level ancestor is compared with each open menu's window; if
        // none matches, all menus close.
        const WindowHandle focused = Windows().topLevel(Windows().focus());
        const auto& menus = openMenus();
        if (std::none_of(menus.begin(), menus.end(), [focused](CMenuUI* menu) { return menu->GetHWND() == focused; }))
            CloseAllMenus();
        return 0;
    }
    case WM_CANCELMODE:
        CloseAllMenus();
        return 0;
    case WM_CLOSE:
        // Straight to destruction: the manager's closing would hand the
        // keyboard to the owner, and the menu opened meanwhile would lose it.
        Windows().destroyWindow(window_);
        return 0;
    case WM_KEYDOWN:
        if (HandleKey(static_cast<unsigned>(wParam)))
            return 0;
        break;
    case WM_DESTROY:
        // Every menu window sends this, top-level and sub-menu alike.
        Windows().postMessage(state().owner, WM_COMMAND, makeWParam(closedCommand, 0), 0);
        std::erase(openMenus(), this);
        break;
    default:
        break;
    }
    LResult result = 0;
    // Messages not handled above go to the manager first, then to the base window.
    if (manager_.HandleWindowMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

void CMenuUI::FinalMessage(WindowHandle)
{
    // A sub-menu belongs to its row's unique_ptr, so only a top-level menu deletes itself, and not
    // while its destructor is already running.
    if (!parentElement_ && !destroying_)
        delete this;
}

} // namespace pelmo::ui
