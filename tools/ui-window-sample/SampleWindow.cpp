/*
 * Builds and drives a round-cornered sample window on the UI framework. BuildTree assembles a
 * vertical root with a caption row (title and close button) above a body of three page buttons, a
 * tab layout of three panels and a floating badge. HandleWindowMessage sets up the manager and
 * attaches that tree on WM_CREATE, reshapes the window on resize and makes the caption band
 * draggable. Button clicks return as "click" notifications, which OnNotification turns into
 * closing the window or selecting a page.
 */
#include "tools/ui-window-sample/SampleWindow.h"

#include <algorithm>

#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowSystem.h"
#include "ui/layout/CHorizontalLayoutUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/painter/CUIPainter.h"
#include "ui/painter/WindowShape.h"

namespace pelmo::tools {

using namespace pelmo::platform;
using namespace pelmo::ui;

namespace {

// A push button drawn with a fill, a border and centred text; lighter while
// the pointer is over it. Sends "click" on a press and release inside.
class SampleButton : public CControlUI {
public:
    // colour_ keeps the base fill so MouseLeave can restore it after the hover tint.
    SampleButton(const char* name, const char* text, std::uint32_t colour) : colour_(colour)
    {
        SetName(name);
        SetText(text);
        SetBkColor(colour);
        SetBorderColor(0xFF0E1420);
        SetBorderRound(UISize{8, 8});
    }
    // WM_NCHITTEST checks for this class name to keep buttons in the caption band clickable.
    std::string_view GetClass() const override { return "ButtonUI"; }
    unsigned ControlFlags() const override { return UIFLAG_TABSTOP | UIFLAG_SETCURSOR; }
    // The click notification is sent only when the base Activate succeeds, whether the call comes
    // from a mouse release or from elsewhere.
    bool Activate() override
    {
        if (!CControlUI::Activate())
            return false;
        GetManager()->DispatchNotification(this, "click");
        return true;
    }
    void HandleEvent(UIEvent& event) override
    {
        switch (event.type) {
        case UIEventType::MouseEnter:
            SetBkColor(lighter(colour_));
            return;
        case UIEventType::MouseLeave:
            SetBkColor(colour_);
            return;
        case UIEventType::ButtonDown:
            pressed_ = true;
            return;
        // A click needs both the press and the release on this control. A release outside GetPos
        // only clears pressed_, and a press elsewhere never sets it.
        case UIEventType::ButtonUp:
            if (pressed_ && GetPos().contains(event.mouse.x, event.mouse.y))
                Activate();
            pressed_ = false;
            return;
        case UIEventType::SetCursor:
            SetCursorShape(CursorShape::Hand);
            return;
        default:
            CControlUI::HandleEvent(event);
        }
    }
    void PaintText(UIDC& dc) override
    {
        Rect rect = GetPos();
        CUIPainter::DrawText(dc, rect, GetText(), 0xFFFFFFFF, -1,
                             TextStyle::Center | TextStyle::VCenter | TextStyle::SingleLine);
    }

private:
    // Adds 40 to each colour channel, capped at 255, and keeps alpha: 0xFFA03030 becomes
    // 0xFFC85858 and 0xFF3D5A8C becomes 0xFF6582B4.
    static std::uint32_t lighter(std::uint32_t colour)
    {
        std::uint32_t result = colour & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t channel = (colour >> shift) & 0xFF;
            result |= std::min<std::uint32_t>(255, channel + 40) << shift;
        }
        return result;
    }

    std::uint32_t colour_;
    bool pressed_ = false;
};

// A panel with a caption line of text.
class SamplePanel : public CContainerUI {
public:
    SamplePanel(const char* name, const char* text, std::uint32_t top, std::uint32_t bottom)
    {
        SetName(name);
        SetText(text);
        SetBkColor(top);
        SetBkColor2(bottom);
        SetBorderColor(0xFF0E1420);
        SetBorderRound(UISize{10, 10});
    }
    void PaintText(UIDC& dc) override
    {
        // A short panel is a caption: its text sits in the middle.
        const int top = GetPos().height() < 40 ? GetPos().top : GetPos().top + 10;
        // A 30-pixel caption panel draws its text from its top, while a 300-pixel page draws it 10
        // below its top. Either way the text strip is at most 24 high.
        Rect rect{GetPos().left + 14, top, GetPos().right - 14, top + std::min(24, GetPos().height())};
        CUIPainter::DrawText(dc, rect, GetText(), 0xFFFFFFFF, 0, TextStyle::SingleLine | TextStyle::VCenter);
    }
};

CControlUI* spacer() { return new CControlUI; }

} // namespace

CControlUI* SampleWindow::BuildTree()
{
    auto* root = new CVerticalLayoutUI;
    root->SetName("root");
    root->SetBkColor(0xFF26324A);
    root->SetBkColor2(0xFF121826);
    root->SetBorderColor(0xFF6F86B8);
    root->SetBorderRound(UISize{14, 14});

    auto* caption = new CHorizontalLayoutUI;
    // captionHeight is also the band that WM_NCHITTEST treats as a drag area.
    caption->SetFixedHeight(captionHeight);
    caption->SetInset(Rect{14, 6, 8, 6});
    caption->SetBkColor(0xFF3A4A70);
    caption->SetBkColor2(0xFF1F2A40);
    // The title reuses SamplePanel with both colours 0. Its border colour and rounding are cleared
    // below, leaving just its text.
    auto* title = new SamplePanel("title", "Pelmo window sample", 0, 0);
    title->SetBorderColor(0);
    title->SetBorderRound(UISize{});
    caption->Add(title);
    auto* close = new SampleButton("close_btn", "x", 0xFFA03030);
    close->SetFixedWidth(28);
    close->SetToolTip("Close the sample");
    caption->Add(close);
    root->Add(caption);

    auto* body = new CHorizontalLayoutUI;
    body->SetInset(Rect{14, 14, 14, 14});
    body->SetChildGap(14);
    auto* column = new CVerticalLayoutUI;
    column->SetFixedWidth(150);
    column->SetChildGap(10);
    // names and texts are parallel arrays. OnNotification maps each button name to a page index.
    const char* names[] = {"page1_btn", "page2_btn", "page3_btn"};
    const char* texts[] = {"Buttons", "Sensor", "Lighting"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new SampleButton(names[i], texts[i], 0xFF3D5A8C);
        button->SetFixedHeight(36);
        button->SetToolTip(std::string("Show the ") + texts[i] + " page");
        column->Add(button);
    }
    column->Add(spacer());
    body->Add(column);

    // The order of Add here fixes the indices 0, 1 and 2 that OnNotification passes to SelectItem.
    auto* pages = new CTabLayoutUI;
    pages->SetName("pages");
    pages->Add(new SamplePanel("page1", "Buttons: a vertical layout of three", 0xFF2E6B4F, 0xFF1B3D2E));
    pages->Add(new SamplePanel("page2", "Sensor: the second page", 0xFF6B4F2E, 0xFF3D2E1B));
    pages->Add(new SamplePanel("page3", "Lighting: the third page", 0xFF4F2E6B, 0xFF2E1B3D));
    auto* badge = new CControlUI;
    // The badge is set up as a floating control through the attribute-string parser rather than
    // through setters.
    badge->ApplyAttributeString("float=\"true\" pos=\"-70,-44,-14,-14\" bkcolor=\"#FFE0A030\" borderround=\"12,12\" "
                                "bordercolor=\"#FF0E1420\"");
    body->Add(pages);
    body->Add(badge);
    root->Add(body);
    return root;
}

LResult SampleWindow::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    WindowSystem& windows = Windows();
    switch (message) {
    case WM_CREATE:
        // Init comes first. The round corner and initial size are set before the tree is attached,
        // and only then is this window added as a notification listener.
        manager_.Init(windows, GetHWND());
        manager_.SetRoundCorner(14, 14);
        manager_.SetInitSize(width, height);
        manager_.AttachRoot(BuildTree());
        manager_.AddNotificationListener(this);
        return 0;
    case WM_SIZE: {
        const UISize corner = manager_.GetRoundCorner();
        const Rect client = windows.clientRect(GetHWND());
        // The region is rebuilt from the new client size on every resize so the rounded corners
        // follow it. The break still passes WM_SIZE on to the manager.
        windows.setWindowRegion(GetHWND(), WindowShape::roundCornerRegion(client.width(), client.height(), corner.cx, corner.cy),
                                true);
        break;
    }
    case WM_NCHITTEST: {
        // lParam holds screen coordinates. After conversion, a point in the caption band counts as
        // caption unless it is over a ButtonUI, so the close button still gets clicks. This case
        // returns without consulting the manager.
        const Point client = windows.screenToClient(GetHWND(), Point{xFromLParam(lParam), yFromLParam(lParam)});
        CControlUI* control = manager_.LookupControl(client);
        if (client.y < captionHeight && (!control || control->GetClass() != "ButtonUI"))
            return HTCAPTION;
        return HTCLIENT;
    }
    case WM_DESTROY:
        // The break still lets the manager see WM_DESTROY after the quit is posted.
        windows.postQuitMessage(0);
        break;
    default:
        break;
    }
    LResult result = 0;
    // The manager gets first claim on every message not returned above, and the base window
    // handles only what it declines.
    if (manager_.HandleWindowMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

void SampleWindow::OnNotification(UINotification& notification)
{
    if (notification.type != "click" || !notification.sender)
        return;
    const std::string& name = notification.sender->GetName();
    if (name == "close_btn") {
        Close();
        return;
    }
    auto* pages = static_cast<CTabLayoutUI*>(manager_.LookupControl("pages"));
    if (name == "page1_btn")
        pages->SelectItem(0);
    else if (name == "page2_btn")
        pages->SelectItem(1);
    else if (name == "page3_btn")
        pages->SelectItem(2);
}

} // namespace pelmo::tools
