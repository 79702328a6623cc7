/*
 * Runs the main window: it shapes and lays out the window, then builds the page controllers around
 * the shared settings store, the current profile and the popup flags. Each window message goes
 * first to the raw-input recorder, then through a switch, then through PreFilter (which swallows
 * input while recording, while busy, or while the mouse is missing), and only then to the layout
 * manager. Notifications are offered in turn to the macro page, the profile bar names, the profile
 * file flow, the pages and the assignment controller before the window's own click and selection
 * handling. Mouse transfers run on the worker between BeginTransfer and EndTransfer, whose busy_
 * flag gates input. Apply and master reset pass through confirmation popups whose answers come
 * back as notification types and clear their popupFlags_ bit.
 */
#include "app/shell/CPelmoMainWnd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/link/DeviceLink.h"
#include "app/link/DeviceWorker.h"
#include "app/link/LinkResult.h"
#include "app/macros/MacroLibrary.h"
#include "app/pages/AssignmentController.h"
#include "app/pages/CDialogBuilderCallbackEx.h"
#include "app/pages/ControlNames.h"
#include "app/pages/MacroPageController.h"
#include "app/pages/PerformancePageController.h"
#include "app/pages/SensorPageController.h"
#include "app/pages/SupportPageController.h"
#include "app/pages/ApplicationsPageController.h"
#include "app/pages/ProfileBarNames.h"
#include "app/popups/CMessageBoxWnd.h"
#include "app/shell/ConnectNotice.h"
#include "app/shell/MacroCutNotice.h"
#include "app/popups/CPopupMessageWnd.h"
#include "app/shell/HotPlugHandler.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"
#include "app/shell/ProfileFileFlow.h"
#include "app/texts/Languages.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Font.h"
#include "platform/input/OnDemandRawInput.h"
#include "platform/input/XInput2RawInput.h"
#include "platform/system/InstallLayout.h"
#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/painter/WindowShape.h"
#include "ui/resources/ImageTable.h"
#include "ui/resources/UIResources.h"

namespace pelmo::app {

using namespace pelmo::platform;
namespace n = names;

namespace {

// The resource number OnCreate hands to the layout builder, with type "xml", for the window's
// root.
constexpr int kMainLayout = 133;
// Caption of every message box this window shows.
constexpr const char* kNoticeCaption = "Notice by App";

// The part of the mouse picture each button lights, in the order of the
// assignment buttons; the highlighted picture is the same area of MCBox2.bmp.
constexpr std::array<std::string_view, 11> kMousePictureAreas = {
    "455,270,490,318", "516,270,552,318", "494,286,514,318", "496,328,510,341", "496,342,510,353", "612,311,629,339",
    "623,339,636,364", "378,311,394,339", "371,339,383,363", "586,286,603,307", "402,286,420,307",
};

// button indexes kMousePictureAreas and must be below its 11 entries. Example: mousePicture(true,
// 0) gives "file='MCBox2.bmp' source='455,270,490,318' ".
std::string mousePicture(bool lit, std::size_t button)
{
    return std::string("file='") + (lit ? "MCBox2.bmp" : "MCBox.bmp") + "' source='"
           + std::string(kMousePictureAreas[button]) + "' ";
}

// Where a click passes while the mouse is missing, when the quit button
// cannot be found.
constexpr Rect kQuitFallback{801, 645, 955, 686};
// Where the stop button would be if the layout lost it: no point is inside.
constexpr Rect kStopFallback{367, 470, 270, 498};
// The macro page's buttons that show no hover look while a macro records.
constexpr std::array kStillWhileRecording = {n::kMacroNewBtn,       n::kMacroRenameBtn,      n::kMacroImportBtn,
                                             n::kMacroExportBtn,    n::kMacroDeleteBtn,      n::kInsertDelayTimeBtn,
                                             n::kEditDelayTimeBtn,  n::kInsertMouseEventBtn, n::kDeleteMouseEventBtn};

// What keeps working while a transfer runs: nothing here edits the store
// that the transfer reads or that its end writes to the files (the
// applications page keeps its own files).
constexpr std::array kWorkingWhileBusy = {n::kMainControlBtn,  n::kPerformanceBtn,  n::kMacroManageBtn,
                                          n::kTechSupportBtn,  n::kApplicationsBtn, n::kSelectLanguageCmb,
                                          n::kAppRuleList,     n::kAppAddCmb,       n::kAppNoMatchCmb,
                                          n::kAppFollowOption};
// The two apply buttons. ShowBusy dims them, and SwallowWhileBusy still sends their clicks to
// RequestApply.
constexpr std::array kApplyButtons = {n::kProfileOkBtn, n::kPerfProfileOkBtn};

// Key messages, including the system-key forms, that a recording swallows.
[[nodiscard]] bool isKeyMessage(unsigned message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN
           || message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

// The messages treated as presses by the recording and busy filters. Mouse moves and button
// releases are not among them.
[[nodiscard]] bool isPressMessage(unsigned message)
{
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN
           || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK
           || message == WM_MOUSEWHEEL;
}

} // namespace

CPelmoMainWnd::CPelmoMainWnd(MainWindowContext context) : context_(std::move(context)) {}

CPelmoMainWnd::~CPelmoMainWnd() = default;

// Double-click messages reach PreFilter only because of this class style; it uses them for the
// profile bar names.
unsigned CPelmoMainWnd::ClassStyle() const { return CS_DBLCLKS; }

template <typename Control>
Control* CPelmoMainWnd::Find(std::string_view name) const
{
    // Returns null both when no control has the name and when the control is of another type, so
    // every caller checks the result.
    return dynamic_cast<Control*>(manager_.LookupControl(name));
}

void CPelmoMainWnd::OnCreate()
{
    WindowSystem& windows = Windows();
    // The caption is removed because the layout draws the whole window.
    windows.setStyle(window_, (windows.style(window_) & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const std::string mask = context_.programFolder + std::string(kWindowShapeSkinFolder) + "/Background_mask.bmp";
    // Without a readable mask the window keeps its rectangular outline.
    if (std::optional<Region> outline = ui::WindowShape::loadMaskRegion(mask))
        windows.setWindowRegion(window_, std::move(*outline), true);
    manager_.Init(windows, window_);
    CDialogBuilderCallbackEx callback;
    ui::CLayoutBuilder builder;
    // If the builder returns nothing, no root is attached, and every later lookup by name comes
    // back null.
    if (ui::CControlUI* root = builder.Create(kMainLayout, "xml", &callback, &manager_))
        manager_.AttachRoot(root);
    manager_.AddNotificationListener(this);
    sensorPage_ = std::make_unique<SensorPageController>(
        SensorPageContext{manager_, context_.store, currentProfile_});
    performancePage_ = std::make_unique<PerformancePageController>(
        PerformancePageContext{manager_, context_.store, currentProfile_, context_.languageIndex,
                               context_.link.sessionUntaken()});
    supportPage_ = std::make_unique<SupportPageController>(SupportPageContext{
        manager_, context_.link, context_.worker, context_.urls, context_.messages, context_.languageIndex});
    applicationsPage_ = std::make_unique<ApplicationsPageController>(
        ApplicationsPageContext{manager_, context_.languageIndex, currentProfile_, context_.rulesPath,
                                context_.profileNamesPath, context_.pelmoctl, context_.openWindows});
    profileBarNames_ = std::make_unique<ProfileBarNames>(
        ProfileBarNamesContext{manager_, context_.messages, context_.languageIndex, context_.profileNamesPath});
    // EndLeftWarning reaches the assignment controller as a callback; WM_TIMER calls the same
    // method for kLeftWarningTimer.
    assignment_ = std::make_unique<AssignmentController>(AssignmentContext{
        context_.store, context_.macros, manager_, popupOpen_, context_.languageIndex, currentProfile_,
        currentButton_, assignMenuOpen_, leftWarningShown_, kLeftWarningTimer, [this] { EndLeftWarning(); }});
    // Must follow the controllers' creation, because SetUpControls calls supportPage_ and
    // profileBarNames_ and creates hotPlug_.
    SetUpControls();
    context_.fileDialog.setOwner(window_);
    profileFiles_ = std::make_unique<ProfileFileFlow>(ProfileFileContext{
        context_.store, context_.files, context_.messages, context_.fileDialog, *this});

    // The macro files sit in macro_files beside the folder of the macro store.
    const std::filesystem::path dataFolder =
        std::filesystem::path(context_.macros.macroStorePath()).parent_path().parent_path();
    // Example: a macro store at /d/data/macros/store gives /d/data as dataFolder, so the macro
    // files go to /d/data/macro_files.
    macroPage_ = std::make_unique<MacroPageController>(MacroPageContext{
        manager_, context_.macros, context_.files, context_.messages, context_.languageIndex,
        (dataFolder / "macro_files").string(),
        [this](ui::CControlUI& owner) {
            // The box belongs to its own window once Init succeeds, and is deleted here if Init
            // fails. Its origin is the client corner (0,0) in screen coordinates.
            auto* box = new CMessageBoxWnd(popupOpen_, CMessageBoxWnd::kMacroOverMax);
            const Point origin = Windows().clientToScreen(window_, Point{0, 0});
            if (!box->Init(&owner, origin.x, origin.y)) {
                delete box;
                return;
            }
            // Cleared again when the "msgbox_ok_btn" answer comes back in OnPopupAnswer.
            popupFlags_ |= kMacroLimitPopup;
        },
        [this] { refreshProfileView(currentProfile_); }});
    macroPage_->setFileDialog(&context_.fileDialog);
    // Recording hears every window through XInput2 on an X server that has
    // it, and the window's own input everywhere else. The XInput2 connection
    // is opened when a recording first starts: most starts never record.
    rawInput_ = std::make_unique<OnDemandRawInput>([&windows]() -> std::unique_ptr<RawInputSource> {
        // Only an X11 backend can offer XInput2; any other backend gets nullptr from the factory.
        if (auto* x11 = dynamic_cast<X11Display*>(&windows.backend()))
            return XInput2RawInput::open(windows.backend(), x11->displayName());
        return nullptr;
    });
    // The window keeps ownership, and HandleWindowMessage feeds the recorder every message before
    // anything else sees it.
    macroPage_->setRawInput(rawInput_.get());
    macroPage_->rebuildNameList();
}

void CPelmoMainWnd::SetLanguageFont()
{
    const int index = languageInfo(context_.languageIndex).defaultFont;
    // A negative or out-of-range font index leaves the current default font in place.
    if (index >= 0 && static_cast<std::size_t>(index) < manager_.PaintResources().FontCount())
        manager_.SetDefaultFont(manager_.GetFont(index).description());
}

void CPelmoMainWnd::FillLanguageBox()
{
    auto* box = Find<ui::CComboUI>(n::kSelectLanguageCmb.name);
    // Filling only an empty box means repeated calls add no duplicate entries.
    if (!box || box->GetCount() > 0)
        return;
    box->ApplyAttribute("itemfont", std::to_string(kLanguageBoxFont));
    box->ApplyAttribute("dropboxsize", "0,600");
    for (std::size_t i = 0; i < kOfferedLanguageCount; ++i) {
        auto* item = new ui::CListLabelElementUI;
        item->SetText(std::string(languageInfo(static_cast<std::uint8_t>(i)).boxName));
        box->Add(item);
    }
    box->ApplyAttribute("itemhottextcolor", "#FFFF3C3C");
    // A stored language the box does not offer (German, or a damaged value)
    // ends on the box's last entry, which the box reports as a choice.
    const int last = box->GetCount() - 1;
    box->SelectItemAt(std::min<int>(context_.languageIndex, last));
}

void CPelmoMainWnd::SetUpControls()
{
    hotPlug_ = std::make_unique<HotPlugHandler>(HotPlugContext{
        context_.link, context_.worker, *this, Windows(), context_.messages, window_, notDetected_, popupFlags_,
        popupOpen_, deviceOpen_, [this] { OpenNotDetectedPopup(); },
        [this](bool busy) { busy ? BeginTransfer() : EndTransfer(); }, context_.openDeviceMonitor,
        [this](const LinkResult& opened) { TellMouseNotOpened(opened); }});
    hotPlug_->registerDeviceNotifications();
    // A recording hears Tab as a key like any other, and the focus stays.
    manager_.HoldKeyboardNavigation([this] { return macroPage_ && macroPage_->recording(); });
    SetLanguageFont();
    FillLanguageBox();
    for (const n::ControlName& button : n::kAssignmentButtons)
        if (auto* control = Find<ui::CButtonUI>(button.name))
            control->ApplyAttributeString(
                R"(align="left" textpadding="8,0,0,0" bkcolor="#FF000000" nativebkcolor="#FF000000" textcolor="#00FFFFFF")");
    for (const n::ControlName& label : {n::kProfileNameLabel, n::kPerfProfileNameLabel})
        if (auto* control = Find<ui::CLabelUI>(label.name)) {
            control->ApplyAttribute("endellipsis", "false");
            // Dropping SingleLine and turning endellipsis off let a long profile file name wrap
            // instead of being cut.
            control->SetTextStyle((control->GetTextStyle() & ~platform::TextStyle::SingleLine) | 0x2010);
        }
    supportPage_->SetUpControls();
    profileBarNames_->SetUpControls();
    // Writing the starting language at once means a language file that cannot be written is
    // reported at start; languageNotSavedTold_ then keeps later failures quiet.
    SaveLanguage(context_.languageIndex);
}

void CPelmoMainWnd::SaveLanguage(std::uint8_t language)
{
    // Returns when the write succeeded, or when the failure was already reported.
    if (context_.files.writeLanguage(language) || languageNotSavedTold_)
        return;
    // Said once: every later change of language would fail the same way.
    languageNotSavedTold_ = true;
    context_.messages.show(kNoticeCaption,
                           "The language could not be saved: " + context_.files.lastError()
                               + ".\nThe program goes on in the language chosen, but may start in another one "
                                 "next time.",
                           MessageIcon::Warning);
}

// ---------------------------------------------------------------------------
// Window messages.

LResult CPelmoMainWnd::HitTest(LParam lParam) const
{
    // The position of WM_NCHITTEST is in screen coordinates, so it is converted to client
    // coordinates first.
    const Point client = Windows().screenToClient(window_, Point{xFromLParam(lParam), yFromLParam(lParam)});
    const Rect caption = manager_.GetCaptionRect();
    const Rect area = Windows().clientRect(window_);
    // The caption's right value is a margin from the window's right edge. Example: with a client
    // width of 960 and caption.right 40, x must be below 920.
    if (client.x >= caption.left && client.x < area.right - caption.right && client.y >= caption.top
        && client.y < caption.bottom) {
        ui::CControlUI* control = manager_.LookupControl(client);
        const std::string_view kind = control ? control->GetClass() : std::string_view();
        // Buttons, options and text controls keep their clicks; anywhere else in the band, empty
        // space included, drags the window.
        if (kind != n::kind::Button && kind != n::kind::Option && kind != "TextUI")
            return HTCAPTION;
    }
    return HTCLIENT;
}

bool CPelmoMainWnd::PreFilter(unsigned message, LParam lParam)
{
    // A true return stops the message before the manager. Checks run in order: recording, then
    // busy, then profile-name double-clicks, then left presses while a popup is open or the mouse
    // is missing.
    if (macroPage_ && macroPage_->recording())
        return SwallowWhileRecording(message, lParam);
    if (busy_ && isPressMessage(message) && SwallowWhileBusy(message, lParam))
        return true;
    // Editing a profile bar name by double-click is offered only with no popup open and the mouse
    // present.
    if (message == WM_LBUTTONDBLCLK && !popupOpen_ && !notDetected_)
        profileBarNames_->doubleClicked(Point{xFromLParam(lParam), yFromLParam(lParam)});
    // Only left presses are filtered further, and even those pass when no popup is open and the
    // mouse is present.
    if (message != WM_LBUTTONDOWN || (!popupOpen_ && !notDetected_))
        return false;
    const Point at{xFromLParam(lParam), yFromLParam(lParam)};
    // While the mouse is missing, each left press reopens the popup (this does nothing while it is
    // still open), and only a press on the quit button reaches the window.
    if (notDetected_) {
        OpenNotDetectedPopup();
        const ui::CControlUI* quit = manager_.LookupControl(n::kQuitBtn.name);
        const Rect passes = quit ? quit->GetPos() : kQuitFallback;
        return !passes.contains(at.x, at.y);
    }
    // While a popup is open, left presses on the main window are swallowed.
    return true;
}

bool CPelmoMainWnd::SwallowWhileRecording(unsigned message, LParam lParam)
{
    // The recorder has already heard every key and button by now: keys are
    // recorded, never typed into an edit, and only the stop button reacts.
    if (isKeyMessage(message))
        return true;
    // Button releases and all other messages pass on.
    if (message != WM_MOUSEMOVE && !isPressMessage(message))
        return false;
    const Point at{xFromLParam(lParam), yFromLParam(lParam)};
    const auto over = [&](std::string_view name, const Rect& fallback) {
        const ui::CControlUI* control = manager_.LookupControl(name);
        return (control ? control->GetPos() : fallback).contains(at.x, at.y);
    };
    // Moves over the listed buttons are swallowed so they show no hover look. A button the layout
    // lacks is tested against a default Rect{}.
    if (message == WM_MOUSEMOVE)
        return std::ranges::any_of(kStillWhileRecording,
                                   [&](const n::ControlName& button) { return over(button.name, Rect{}); });
    // Every press is swallowed except a left press over the stop button.
    return message != WM_LBUTTONDOWN || !over(n::kMacroRecordStopBtn.name, kStopFallback);
}

bool CPelmoMainWnd::SwallowWhileBusy(unsigned message, LParam lParam)
{
    // The wheel's position is on the screen, the buttons' in the window.
    Point at{xFromLParam(lParam), yFromLParam(lParam)};
    if (message == WM_MOUSEWHEEL)
        at = Windows().screenToClient(window_, at);
    const auto over = [&](const n::ControlName& name) {
        const ui::CControlUI* control = manager_.LookupControl(name.name);
        // A hidden control does not count, so a control from another page at the same spot lets
        // nothing through.
        return control && control->IsVisible() && control->GetPos().contains(at.x, at.y);
    };
    // Presses on the controls listed in kWorkingWhileBusy reach the manager.
    if (std::ranges::any_of(kWorkingWhileBusy, over))
        return false;
    // An apply click is swallowed, but RequestApply still runs and tells the user to wait.
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && std::ranges::any_of(kApplyButtons, over))
        RequestApply();
    return true;
}

void CPelmoMainWnd::HighlightMousePicture(LParam lParam)
{
    // Highlighting happens only on page 0, and not while the assignment menu is open.
    if (currentPage_ != 0 || assignMenuOpen_)
        return;
    const Point at{xFromLParam(lParam), yFromLParam(lParam)};
    for (std::size_t i = 0; i < n::kAssignmentButtons.size(); ++i) {
        ui::CControlUI* button = manager_.LookupControl(n::kAssignmentButtons[i].name);
        ui::CControlUI* label = manager_.LookupControl(n::kButtonNameLabels[i].name);
        ui::CControlUI* picture = manager_.LookupControl(n::kMouseImageLabels[i].name);
        if (!button || !label || !picture)
            continue;
        // Hovering either the button or its name label lights that button's area.
        const bool over = button->GetPos().contains(at.x, at.y) || label->GetPos().contains(at.x, at.y);
        const std::string image = mousePicture(over, i);
        // The image is set only when it changes, so a mouse move does not reload the picture.
        if (picture->GetBkImage() != image)
            picture->SetBkImage(image);
    }
}

void CPelmoMainWnd::EndLeftWarning()
{
    // currentButton_ is checked against the label table before it is used as an index.
    if (currentButton_ < n::kLeftWarningLabels.size())
        if (auto* label = Find<ui::CLabelUI>(n::kLeftWarningLabels[currentButton_].name)) {
            label->SetBkColor(0);
            label->ApplyAttributeString(R"(nativebkcolor="#00000000" textcolor="#00FFFFFF")");
            label->SetText("");
        }
    leftWarningShown_ = false;
    // The timer is killed so it fires once; this runs both from the timer itself and from the
    // assignment controller.
    Windows().killTimer(window_, kLeftWarningTimer);
}

LResult CPelmoMainWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    bool handled = true;
    LResult result = 0;
    if (rawInput_)
        rawInput_->windowMessage(message, wParam, lParam, std::chrono::milliseconds(Windows().tickCount()));
    switch (message) {
    case WM_CREATE:
        OnCreate();
        break;
    case WM_DESTROY:
        Windows().postQuitMessage(0);
        // With handled false, the manager and the default handler also see WM_DESTROY.
        handled = false;
        break;
    case WM_SIZE:
        // The layout keeps its size, and the mask its outline.
        break;
    // Answered with 0 without going to the default handler, so no frame is drawn or calculated.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        break;
    case WM_NCHITTEST:
        result = HitTest(lParam);
        break;
    case WM_NCACTIVATE:
        result = wParam == 0 ? 1 : 0;
        break;
    case WM_DEVICECHANGE:
        result = hotPlug_ ? hotPlug_->onDeviceChange(wParam, lParam) : 0;
        break;
    case WM_COMMAND: {
        // The command id is the low word of wParam.
        const unsigned command = lowWord(wParam);
        if (command == 1999)
            assignMenuOpen_ = false;
        else if (macroPage_ && macroPage_->OnCommand(command))
            break;
        else if ((command < AssignmentController::kMouseFunctionsCommand
                  || command > AssignmentController::kMacrosCommand)
                 && assignment_)
            assignment_->onAssignmentCommand(command);
        break;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the system command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            // The window manager's close becomes the exit confirmation.
            RequestClose();
            break;
        }
        result = CWindowWnd::HandleWindowMessage(message, wParam, lParam);
        break;
    case WM_TIMER:
        if (wParam == kLeftWarningTimer)
            EndLeftWarning();
        else if (wParam == kBlinkTimer && macroPage_)
            macroPage_->OnBlinkTimer();
        else if (hotPlug_)
            hotPlug_->onTimer(wParam);
        // Timers are also passed on to the manager and the default handler.
        handled = false;
        break;
    case WM_MOUSEMOVE:
        HighlightMousePicture(lParam);
        handled = false;
        break;
    case WM_KEYDOWN:
    case WM_CHAR:
        // Keys are dropped while a transfer runs: an edit would take them
        // into the store being transferred.
        if (busy_)
            return 0;
        handled = false;
        break;
    // Returns directly, like the busy key case above, skipping PreFilter and the manager.
    case kShowInstanceMessage:
        // A second start of the program: this window comes to the front.
        Windows().showWindow(window_, ShowCommand::Show);
        Windows().setForegroundWindow(window_);
        return 0;
    default:
        handled = false;
        break;
    }
    // Runs for each message the switch did not return from; a swallowed message returns without
    // reaching the manager or the default handler.
    if (PreFilter(message, lParam))
        return result;
    if (handled)
        return result;
    LResult managed = 0;
    // The manager sees the message first, but the value returned is always the default handler's.
    manager_.HandleWindowMessage(message, wParam, lParam, managed);
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Notifications.

void CPelmoMainWnd::OnNotification(ui::UINotification& notification)
{
    const std::string& type = notification.type;
    // The window-init notification is handled before any routing, because it starts the first
    // connection to the mouse.
    if (type == "windowinit") {
        OnWindowInit();
        return;
    }
    // While recording runs only the stop button is heard.
    if (macroPage_ && (macroPage_->blocks(notification) || macroPage_->OnNotification(notification)))
        return;
    // Past the macro page, only notifications with a sender are routed; the first handler that
    // claims one ends the routing.
    if (!notification.sender)
        return;
    if (profileBarNames_->OnNotification(notification))
        return;
    if ((profileFiles_ && profileFiles_->OnNotification(notification)) || sensorPage_->OnNotification(notification)
        || performancePage_->OnNotification(notification) || supportPage_->OnNotification(notification)
        || applicationsPage_->OnNotification(notification))
        return;
    if (assignment_ && assignment_->OnNotification(notification))
        return;
    ui::CControlUI& sender = *notification.sender;
    if (type == "click")
        OnClick(sender);
    else if (type == "itemselect" && sender.GetName() == n::kSelectLanguageCmb.name) {
        if (auto* box = dynamic_cast<ui::CComboUI*>(&sender))
            OnLanguageSelected(*box);
    } else if (type == "selectchanged")
        OnSelectChanged(sender);
    else
        OnPopupAnswer(type);
}

void CPelmoMainWnd::OnWindowInit()
{
    if (auto* page = Find<ui::COptionUI>(n::kMainControlBtn.name)) {
        // currentPage_ and sensorMode_ are set before Activate, to match the option being turned
        // on.
        currentPage_ = 0;
        page->Activate();
    }
    if (auto* sensor = Find<ui::COptionUI>(n::kSensorOpticalBtn.name)) {
        sensorMode_ = 0;
        sensor->Activate();
    }
    // The window has been shown and painted; the mouse is asked now, on the
    // worker, so that the window never waits for it.
    initialised_ = true;
    // Input is blocked while the worker asks the mouse; both paths of the callback end with
    // EndTransfer.
    BeginTransfer();
    context_.link.reconnectMouse(context_.worker, [this](const LinkResult& opened) {
        deviceOpen_ = opened.ok();
        // notDetected_ drives PreFilter and the not-detected popup until a later connection clears
        // it.
        notDetected_ = !deviceOpen_;
        if (notDetected_) {
            EndTransfer();
            // Said at once: a window of empty fields would otherwise wait
            // for a click to explain itself.
            OpenNotDetectedPopup();
            TellMouseNotOpened(opened);
            return;
        }
        // The second step runs only when the reconnect opened the mouse.
        context_.link.connectMouse(context_.worker, *this, [this](const LinkResult&) {
            // Whatever the mouse answered, the window shows a consistent
            // store: the settings file, the mouse, or what it held before a
            // read that failed, which the notice tells.
            EndTransfer();
            if (auto notice = connectNotice(context_.link.lastConnect()))
                context_.messages.show(kNoticeCaption, notice->text, notice->icon);
        });
    });
}

void CPelmoMainWnd::OnClick(ui::CControlUI& sender)
{
    const std::string& name = sender.GetName();
    const Point point = Windows().clientToScreen(window_, manager_.GetMousePos());
    // Only one confirmation popup (apply, master reset or exit) is open at a time.
    const bool confirmationOpen = (popupFlags_ & (kApplyPopup | kMasterResetPopup | kExitPopup)) != 0;
    if (name == n::kCloseBtn.name || name == n::kQuitBtn.name) {
        if (!confirmationOpen)
            OpenPopup(CPopupMessageWnd::kExit, kExitPopup, sender, point);
    } else if (name == n::kMasterResetBtn.name) {
        if (!confirmationOpen)
            OpenPopup(CPopupMessageWnd::kMasterReset, kMasterResetPopup, sender, point);
    } else if (name == n::kProfileOkBtn.name || name == n::kPerfProfileOkBtn.name) {
        RequestApply();
    } else {
        // Option i on either page shows profile i.
        for (std::size_t i = 0; i < n::kProfileOptions.size(); ++i)
            if (name == n::kProfileOptions[i].name || name == n::kPerfProfileOptions[i].name)
                refreshProfileView(static_cast<int>(i));
    }
}

void CPelmoMainWnd::OnSelectChanged(ui::CControlUI& sender)
{
    const std::string& name = sender.GetName();
    if (auto* tabs = Find<ui::CTabLayoutUI>(n::kPageTabs.name)) {
        const std::array<std::string_view, 5> pages = {n::kMainControlBtn.name, n::kPerformanceBtn.name,
                                                       n::kMacroManageBtn.name, n::kTechSupportBtn.name,
                                                       n::kApplicationsBtn.name};
        for (std::size_t page = 0; page < pages.size(); ++page)
            if (name == pages[page]) {
                // Choosing the page already shown does nothing. Pages 0 and 1 show profile data
                // and are refreshed; page 3 is refreshed with its version query.
                if (tabs->GetCurSel() != static_cast<int>(page)) {
                    currentPage_ = static_cast<std::uint8_t>(page);
                    tabs->SelectItem(static_cast<int>(page));
                    if (page < 2)
                        refreshProfileView(currentProfile_);
                    else if (page == 3)
                        supportPage_->refresh(true);
                    else if (page == 4)
                        applicationsPage_->refresh();
                }
                return;
            }
    }
    const std::array<std::string_view, 3> sensors = {n::kSensorOpticalBtn.name, n::kSensorDuvoBtn.name,
                                                      n::kSensorLaserBtn.name};
    const std::array<std::string_view, 3> titles = {"MCBox.bmp", "MCBox2.bmp", "MCBox3.bmp"};
    for (std::size_t mode = 0; mode < sensors.size(); ++mode)
        if (name == sensors[mode]) {
            // The title uses the same area of a different bitmap for each sensor mode.
            if (auto* title = Find<ui::CLabelUI>(n::kSensorModeTitleLabel.name))
                title->SetBkImage("file='" + std::string(titles[mode]) + "' source='678,146,851,195' ");
            auto* tabs = Find<ui::CTabLayoutUI>(n::kSensorTabs.name);
            // The profile's chosen flag for the sensor is written only when the tab actually
            // changes.
            if (tabs && tabs->GetCurSel() != static_cast<int>(mode)) {
                sensorMode_ = static_cast<std::uint8_t>(mode);
                AppProfile& profile = context_.store.profiles[currentProfile_];
                (mode == 0 ? profile.opticalChosen : mode == 1 ? profile.duvoChosen : profile.laserChosen) = 1;
                tabs->SelectItem(static_cast<int>(mode));
            }
            return;
        }
    if (name == n::kLedLightOnOffOption.name) {
        const bool on = static_cast<ui::COptionUI&>(sender).IsSelected();
        // before lets OnLightsSwitched restore the old value if the mouse refuses; the store
        // changes at once, before the worker answers.
        const std::uint8_t before = context_.store.lightsOn;
        context_.store.lightsOn = on ? 1 : 0;
        context_.link.setLights(context_.worker, on, [this, on, before](const LinkResult& result) {
            OnLightsSwitched(result, on, before);
        });
        return;
    }
    for (std::size_t i = 0; i < n::kInUseOptions.size(); ++i)
        if (name == n::kInUseOptions[i].name || name == n::kPerfInUseOptions[i].name) {
            // The in-use option with index i on either page sets enabled on profile i, whichever
            // profile is currently shown.
            context_.store.profiles[i].enabled = static_cast<ui::COptionUI&>(sender).IsSelected() ? 1 : 0;
            return;
        }
}

void CPelmoMainWnd::OnLightsSwitched(const LinkResult& result, bool on, std::uint8_t before)
{
    if (result.ok())
        return;
    // The lighting stays as it was: the store and the switch say so.
    context_.store.lightsOn = before;
    if (auto* lights = Find<ui::COptionUI>(n::kLedLightOnOffOption.name))
        lights->Select(before != 0, false);
    context_.messages.show(kNoticeCaption,
                           std::string("The mouse did not switch its lighting ") + (on ? "on" : "off") + ": "
                               + result.describe() + ".\nCheck that the mouse is plugged in, then try again.",
                           MessageIcon::Error);
}

void CPelmoMainWnd::OnLanguageSelected(ui::CComboUI& box)
{
    if (box.GetCount() < 1 || box.GetCurSel() < 0)
        return;
    int chosen = box.GetCurSel();
    // Only indexes 1 and 2 are kept; any other becomes 0. Example: choosing entry 3 gives language
    // 0.
    if (chosen != 1 && chosen != 2)
        chosen = 0;
    const auto language = static_cast<std::uint8_t>(chosen);
    // The skin folder is set even when the language is unchanged, which happens before the early
    // return.
    ui::UIResources::SetSkinFolder(context_.programFolder + std::string(languageInfo(language).skinFolder));
    if (language == context_.languageIndex)
        return;
    context_.languageIndex = language;
    SetLanguageFont();
    SaveLanguage(language);
    // Images are reloaded after the font and the saved language change, and before the profile
    // view and the macro layout are redone.
    ui::ImageTable::ReloadImagesEverywhere();
    refreshProfileView(currentProfile_);
    applyLayoutForLanguage();
    if (macroPage_)
        macroPage_->OnLanguageChanged();
}

bool CPelmoMainWnd::OnPopupAnswer(std::string_view type)
{
    auto is = [&](std::string_view answer) {
        // The answer literals are lowercase and only the incoming type is lowered, so the match
        // ignores case; lengths must be equal.
        return type.size() == answer.size()
               && std::equal(type.begin(), type.end(), answer.begin(),
                             [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (is("apply_new_setting")) {
        ConfirmedApply();
        // Each flag is cleared once its answer has been acted on, which lets the next confirmation
        // open.
        popupFlags_ &= ~kApplyPopup;
    } else if (is("apply_new_setting_cancel")) {
        popupFlags_ &= ~kApplyPopup;
    } else if (is("reset_all_setting")) {
        ConfirmedMasterReset();
        popupFlags_ &= ~kMasterResetPopup;
    } else if (is("reset_all_setting_cancel")) {
        popupFlags_ &= ~kMasterResetPopup;
    } else if (is("exit_program")) {
        popupFlags_ &= ~kExitPopup;
        Windows().postQuitMessage(0);
    } else if (is("exit_program_cancel")) {
        popupFlags_ &= ~kExitPopup;
    } else if (is("keyboard_not_detected")) {
        popupFlags_ &= ~kNotDetectedPopup;
        // Dismissing the popup while the mouse is still missing reopens it at once.
        if (notDetected_)
            OpenNotDetectedPopup();
    } else if (is("keyboard_not_detected_cancel")) {
        popupFlags_ &= ~kNotDetectedPopup;
    } else if (is("msgbox_ok_btn")) {
        popupFlags_ &= ~kMacroLimitPopup;
    } else {
        // Unknown types return false, leaving their flags untouched.
        return false;
    }
    return true;
}

void CPelmoMainWnd::OpenPopup(int kind, std::uint32_t flag, ui::CControlUI& owner, Point at)
{
    // The popup is ours until it is shown; from then on its window owns it.
    auto popup = std::make_unique<CPopupMessageWnd>(popupOpen_, kind);
    if (!popup->Init(&owner, at.x, at.y))
        return;
    popup.release();
    // The flag is set only when the popup was shown, so a popup that failed to show blocks
    // nothing.
    popupFlags_ |= flag;
}

void CPelmoMainWnd::RequestClose()
{
    // The window manager's close (its button, Alt+F4) is the Quit button:
    // the user confirms, and nothing waiting in the window is dropped
    // unasked. Without the button to anchor the question the program quits.
    ui::CControlUI* quit = manager_.LookupControl(n::kQuitBtn.name);
    if (!quit) {
        Windows().postQuitMessage(0);
        return;
    }
    // No second confirmation opens while one is already open.
    if (popupFlags_ & (kApplyPopup | kMasterResetPopup | kExitPopup))
        return;
    const Rect at = quit->GetPos();
    // The popup is anchored at the quit button's centre, converted to screen coordinates.
    OpenPopup(CPopupMessageWnd::kExit, kExitPopup, *quit,
              Windows().clientToScreen(window_, Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
}

void CPelmoMainWnd::OpenNotDetectedPopup()
{
    // One not-detected popup at a time; its answer in OnPopupAnswer clears the flag.
    if (popupFlags_ & kNotDetectedPopup)
        return;
    ui::CControlUI* owner = manager_.LookupControl(n::kMasterResetBtn.name);
    // Without the master reset button as its owner, no popup is opened.
    if (!owner)
        return;
    const Rect at = Windows().windowRect(window_);
    // The popup is placed at the window's top-left corner.
    OpenPopup(CPopupMessageWnd::kNotDetected, kNotDetectedPopup, *owner, Point{at.left, at.top});
}

void CPelmoMainWnd::TellMouseNotOpened(const LinkResult& opened)
{
    const platform::InstallLayout& layout = platform::InstallLayout::current();
    // accessNotice may yield nothing, in which case no message is shown.
    if (auto notice = accessNotice(opened, context_.languageIndex, layout, layout.udevRuleInstalled()))
        context_.messages.show(kNoticeCaption, notice->text, notice->icon);
}

void CPelmoMainWnd::RequestApply()
{
    // Said rather than dropped or queued: an apply waiting behind another
    // would write edits the user has not made yet.
    if (busy_) {
        context_.messages.show(kNoticeCaption,
                               text(MainWindowTextTable, MainWindowText::ApplyWhileBusy, context_.languageIndex),
                               MessageIcon::Information);
        return;
    }
    // Applying needs at least one profile marked in use.
    bool anyInUse = false;
    for (const AppProfile& profile : context_.store.profiles)
        anyInUse = anyInUse || profile.enabled != 0;
    if (!anyInUse) {
        context_.messages.show(kNoticeCaption,
                               text(MainWindowTextTable, MainWindowText::NoProfileHint, context_.languageIndex),
                               MessageIcon::Error);
        return;
    }
    // This is checked after the two messages, so a hint can still be shown while a confirmation is
    // open.
    if (popupFlags_ & (kApplyPopup | kMasterResetPopup | kExitPopup))
        return;
    // The user learns of macros the mouse cannot hold whole before the
    // confirmation, where they can still cancel.
    if (auto notice = macroCutNotice(context_.store))
        context_.messages.show(kNoticeCaption, *notice, MessageIcon::Warning);
    if (context_.link.settingsUnconfirmed())
        context_.messages.show(kNoticeCaption, unconfirmedApplyNotice(), MessageIcon::Warning);
    // Without the profile OK button, the notices are shown but no confirmation opens.
    if (ui::CControlUI* owner = manager_.LookupControl(n::kProfileOkBtn.name))
        OpenPopup(CPopupMessageWnd::kApply, kApplyPopup, *owner,
                  Windows().clientToScreen(window_, manager_.GetMousePos()));
}

void CPelmoMainWnd::ReportFailure(const LinkResult& result, std::string_view what)
{
    // partlyWritten chooses the end of the message and whether OfferApplyAgain runs.
    const bool partly = result.partlyWritten();
    context_.messages.show(kNoticeCaption,
                           std::string(what) + " did not reach the mouse: " + result.describe()
                               + "\nYour settings are kept in the window; nothing was saved. "
                               + (partly ? "Confirm in the next window to apply them again." : "Try again."),
                           MessageIcon::Error);
    if (partly)
        OfferApplyAgain();
}

void CPelmoMainWnd::OfferApplyAgain()
{
    // Only a mouse that is still there can be mended; one that went away
    // meets the not-detected popup instead, and the hot-plug handling
    // connects it again when it comes back. The question waits for the
    // transfers queued before it, a removal's among them.
    context_.link.reconnectMouse(context_.worker, [this](const LinkResult& opened) {
        // The apply question is skipped if the reconnect failed, if the mouse went missing, or if
        // any popup is open by then.
        if (!opened.ok() || notDetected_
            || (popupFlags_ & (kApplyPopup | kMasterResetPopup | kExitPopup | kNotDetectedPopup)))
            return;
        if (ui::CControlUI* owner = manager_.LookupControl(n::kProfileOkBtn.name))
            OpenPopup(CPopupMessageWnd::kApply, kApplyPopup, *owner,
                      Windows().clientToScreen(window_, manager_.GetMousePos()));
    });
}

bool CPelmoMainWnd::SaveAfterTransfer(const LinkResult& result, std::string_view what)
{
    // Returns true only when the mouse took the settings, both files were written and the session
    // settings changed.
    if (!result.ok()) {
        ReportFailure(result, what);
        return false;
    }
    // The message names the file that failed and why: the settings may be
    // saved while the macros are not.
    std::string unsaved;
    // The profiles file is written first; if it fails, the macro store is not attempted.
    if (!context_.files.writeAllProfiles())
        unsaved = "The settings reached the mouse, but they could not be saved: " + context_.files.lastError();
    else if (!context_.macros.writeMacroStore())
        unsaved = "The settings reached the mouse and were saved, but the macros could not be: "
            + context_.macros.lastError();
    if (!unsaved.empty()) {
        context_.messages.show(kNoticeCaption, unsaved, MessageIcon::Error);
        return false;
    }
    if (!result.sessionError.empty()) {
        context_.messages.show(kNoticeCaption,
                               "The settings reached the mouse, but this session's pointer speed, double-click "
                               "time and wheel lines could not be changed: "
                                   + result.sessionError
                                   + (result.sessionUntaken.empty() ? "" : ". Besides, " + result.sessionUntaken),
                               MessageIcon::Warning);
        // A session error is only a warning, but returning false still holds back TellApplied.
        return false;
    }
    return true;
}

void CPelmoMainWnd::TellApplied()
{
    context_.messages.show(kNoticeCaption,
                           text(MainWindowTextTable, MainWindowText::ApplyDone, context_.languageIndex),
                           MessageIcon::Information);
}

void CPelmoMainWnd::ConfirmedApply()
{
    // activeProfile counts from 1 and currentProfile_ from 0. Example: profile index 2 is stored
    // as 3.
    context_.store.activeProfile = currentProfile_ + 1;
    context_.link.setCurrentProfileNumber(static_cast<std::uint8_t>(currentProfile_ + 1));
    BeginTransfer();
    context_.link.applyAllToMouse(context_.worker, *this, [this](const LinkResult& result) {
        // The window is free again before anything is said about it.
        EndTransfer();
        if (SaveAfterTransfer(result, "The settings"))
            TellApplied();
    });
}

void CPelmoMainWnd::ConfirmedMasterReset()
{
    // The factory settings stay only once the mouse has taken them all: a
    // mouse that fails or goes away halfway leaves the store as it was, like
    // the files, which are written only after a complete apply.
    std::shared_ptr<SettingsStore> before = SettingsStore::create();
    *before = context_.store;
    // The snapshot and both numbers are captured by value into the nested callbacks. before is a
    // shared_ptr, so the two lambdas share one copy of the store.
    const std::uint8_t profileBefore = currentProfile_;
    const std::uint8_t numberBefore = context_.link.currentProfileNumber();
    BeginTransfer();
    context_.link.restoreDefaults(context_.worker, [this, before, profileBefore, numberBefore](const LinkResult&) {
        // The defaults are applied as profile 1, so currentProfile_ is reset before the apply.
        currentProfile_ = 0;
        context_.link.setCurrentProfileNumber(1);
        context_.link.applyAllToMouse(context_.worker, *this, [=, this](const LinkResult& result) {
            // The restoreDefaults result is not checked; the apply's result decides whether the
            // store and view roll back.
            if (!result.ok()) {
                context_.store = *before;
                context_.link.setCurrentProfileNumber(numberBefore);
                refreshProfileView(profileBefore);
            }
            EndTransfer();
            // Failures are reported here too, which may offer the apply again, before the early
            // return.
            const bool saved = SaveAfterTransfer(result, "The factory settings");
            if (!result.ok())
                return;
            if (ui::CControlUI* first = manager_.LookupControl(n::kProfileOptions[0].name))
                manager_.DispatchNotification(first, "click");
            if (saved)
                TellApplied();
        });
    });
}

void CPelmoMainWnd::BeginTransfer() { ShowBusy(true); }

void CPelmoMainWnd::EndTransfer() { ShowBusy(false); }

void CPelmoMainWnd::ShowBusy(bool busy)
{
    // busy_ gates presses in PreFilter, keys in HandleWindowMessage, and RequestApply.
    busy_ = busy;
    Windows().setBusy(window_, busy);
    // Apply looks dimmed meanwhile; a click on it is still heard, and told
    // to wait.
    for (const n::ControlName& name : kApplyButtons)
        if (ui::CControlUI* apply = manager_.LookupControl(name.name))
            apply->SetEnabled(!busy);
}

// ---------------------------------------------------------------------------
// What the device link asks of the window.

void CPelmoMainWnd::refreshProfileView(int profile)
{
    // Only profiles 0..4 are shown, and nothing happens before OnCreate has built the pages.
    if (profile < 0 || profile > 4 || !sensorPage_)
        return;
    if (assignment_)
        assignment_->showButtonLabels(profile);
    const AppProfile& record = context_.store.profiles[static_cast<std::size_t>(profile)];
    sensorPage_->refresh(record);
    // The in-use options always show all five profiles, not only the current one.
    for (std::size_t i = 0; i < n::kInUseOptions.size(); ++i)
        for (const n::ControlName& option : {n::kInUseOptions[i], n::kPerfInUseOptions[i]})
            if (auto* control = Find<ui::COptionUI>(option.name))
                control->Select(context_.store.profiles[i].enabled != 0, false);
    performancePage_->refresh(record);
    // The mouse is asked for its version only while the user sees it.
    supportPage_->refresh(currentPage_ == 3);
    profileBarNames_->refresh();
    if (currentPage_ == 4)
        applicationsPage_->refresh();
    // Example: a stored name "Game.zrp" shows as "Game".
    const std::string fileName = profileLabelText(fieldText(record.fileName));
    for (const n::ControlName& label : {n::kProfileNameLabel, n::kPerfProfileNameLabel})
        if (auto* control = Find<ui::CLabelUI>(label.name))
            control->SetText(fileName);
    // The option shows the lighting the mouse was last given; the mouse is
    // told only when the profiles shown now want it otherwise. A mouse that
    // refuses keeps its lighting, and the store and the option follow it.
    if (auto* lights = Find<ui::COptionUI>(n::kLedLightOnOffOption.name)) {
        const bool on = context_.store.lightsOn != 0;
        if (lights->IsSelected() != on) {
            // before is the option's state, and it becomes the store's value if the mouse refuses.
            const std::uint8_t before = lights->IsSelected() ? 1 : 0;
            lights->Select(on, false);
            context_.link.setLights(context_.worker, on, [this, on, before](const LinkResult& result) {
                OnLightsSwitched(result, on, before);
            });
        }
    }
    // currentProfile_ changes only after the pages were refreshed from the given profile.
    currentProfile_ = static_cast<std::uint8_t>(profile);
    for (const n::ControlName& option : {n::kProfileOptions[currentProfile_], n::kPerfProfileOptions[currentProfile_]})
        if (auto* control = Find<ui::COptionUI>(option.name))
            control->Select(true, false);
}

void CPelmoMainWnd::selectProfileTab(int profile)
{
    if (profile < 0 || profile > 4)
        return;
    if (auto* option = Find<ui::COptionUI>(n::kProfileOptions[static_cast<std::size_t>(profile)].name))
        option->Activate();
    refreshProfileView(profile);
}

bool CPelmoMainWnd::showLighting(bool on)
{
    auto* lights = Find<ui::COptionUI>(n::kLedLightOnOffOption.name);
    // Returns false when the lighting option is missing; the store is not touched either way.
    if (!lights)
        return false;
    lights->Select(on, false);
    return true;
}

void CPelmoMainWnd::applyLayoutForLanguage()
{
    if (macroPage_)
        macroPage_->applyLanguageLayout(context_.languageIndex);
}

} // namespace pelmo::app
