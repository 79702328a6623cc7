/*
 * Runs the macro page by turning UI notifications and menu commands into calls on the macro
 * library in the context, and keeps two lists in step with that library: one row per macro name,
 * and the events of one macro. currentMacro_ is the shared state that ties them together, because
 * it names the slot whose events are shown and which every event edit targets. rebuildNameList
 * resets it to 0, while choosing a name, recording or renaming moves it. The recorder is wired up
 * at construction, gets raw input packets and blink ticks while recording, and hands each recorded
 * event back for display. Controls are always found by name through the manager, so each handler
 * simply returns when one is missing.
 */
#include "app/pages/MacroPageController.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <span>

#include "app/keys/MouseEventNames.h"
#include "app/macros/MacroEventText.h"
#include "app/macros/MacroLibrary.h"
#include "app/pages/ControlNames.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/StoredText.h"
#include "app/texts/AssignmentMenuTexts.h"
#include "app/texts/TextTable.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/input/RawInputSource.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListContainerElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/UINotification.h"
#include "ui/layout/CHorizontalLayoutUI.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/CMenuUI.h"

namespace pelmo::app {

namespace n = names;

namespace {

constexpr const char* kNoticeCaption = "Notice by App";
// Highest slot count the page recognises: a name edit numbered above 15 is not taken as a name
// edit, and rebuildEventList shows nothing for a slot at or past it.
constexpr std::size_t kMacroLimit = 15;
// The most characters a name edit hands to a rename.
constexpr std::size_t kNameEditLimit = 259;

// Edit names count from 1, so slot 0's edit is the prefix followed by "1"; slotOfEdit turns that
// back into 0.
std::string editName(int slot)
{
    return std::string(n::kMacroFileNameEditPrefix) + std::to_string(slot + 1);
}

// The slot a name edit stands for, from its name; none for any other control.
[[nodiscard]] std::optional<int> slotOfEdit(std::string_view name)
{
    // Any name without the prefix, such as an event label or a button, is rejected here.
    if (name.substr(0, n::kMacroFileNameEditPrefix.size()) != n::kMacroFileNameEditPrefix)
        return std::nullopt;
    name.remove_prefix(n::kMacroFileNameEditPrefix.size());
    int number = 0;
    // The rest must parse completely as a number from 1 to kMacroLimit. For example, prefix+"3"
    // gives slot 2, while prefix+"3a", prefix+"0" and prefix+"16" give none.
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size() || number < 1 ||
        number > static_cast<int>(kMacroLimit))
        return std::nullopt;
    return number - 1;
}

// Walks the shape makeNameItem builds: list element, then its first child the row, then the row's
// first child the edit. Event rows hold a label in that place, so for them, as for any other
// shape, the result is null.
ui::CEditUI* editOfItem(ui::CControlUI* item)
{
    auto* element = dynamic_cast<ui::CContainerUI*>(item);
    auto* row = element && element->GetCount() > 0 ? dynamic_cast<ui::CContainerUI*>(element->GetItemAt(0)) : nullptr;
    return row && row->GetCount() > 0 ? dynamic_cast<ui::CEditUI*>(row->GetItemAt(0)) : nullptr;
}

// One name row: a read-only edit that carries the slot's edit name and shows the stored name, with
// a label beside it that only draws an image.
ui::CControlUI* makeNameItem(int slot, std::string_view name)
{
    auto* element = new ui::CListContainerElementUI;
    element->ApplyAttribute("height", "18");
    auto* row = new ui::CHorizontalLayoutUI;
    row->ApplyAttributeString(R"(width="318" height="18" inset="3,5,3,5")");
    auto* edit = new ui::CEditUI;
    edit->ApplyAttributeString(
        R"(float="true" pos="3,0,0,0" width="120" height="18" bkcolor="#00000000" textcolor="#00FFFFFF" readonly="true")");
    // Until a rename opens it, a click on the name is a click on its row.
    edit->SetMouseEnabled(false);
    // This name is the only link from the edit back to its slot; onDelete renames later edits when
    // a row leaves, so the link still holds.
    edit->SetName(editName(slot));
    edit->SetText(displayText(name));
    auto* label = new ui::CLabelUI;
    label->ApplyAttributeString(
        R"(float="true" pos="129,0,0,0" width="190" height="18" bkcolor="#00000000" textcolor="#00FFFFFF" bkimage="file='MacroName_hot.png' source='123,0,318,18' ")");
    row->Add(edit);
    row->Add(label);
    element->Add(row);
    return element;
}

// Delays, key presses and key releases each get their own icon; every other kind, both mouse
// events included, falls to the mouse icon.
std::string_view iconOf(MacroEventKind kind)
{
    switch (kind) {
    case MacroEventKind::EventDelay:
        return "file='MacroSignTimer.bmp' mask='0xff000000'";
    case MacroEventKind::EventKeyDown:
        return "file='MacroSignDown.bmp'";
    case MacroEventKind::EventKeyUp:
        return "file='MacroSignUp.bmp'";
    default:
        return "file='MacroSignMouse2.bmp'";
    }
}

// One event row: the kind's icon and the list text, in labels named so they can be found by name.
ui::CControlUI* makeEventItem(MacroEventKind kind, std::string_view listText)
{
    auto* element = new ui::CListContainerElementUI;
    element->ApplyAttribute("height", "20");
    auto* row = new ui::CHorizontalLayoutUI;
    row->ApplyAttributeString(R"(width="340" height="17" inset="3,5,3,5")");
    auto* icon = new ui::CLabelUI;
    icon->SetName(n::kMacroTypeIconLabel.name);
    icon->ApplyAttributeString(
        R"(float="true" pos="12,4,26,18" bordersize="0" width="14" height="14" bkcolor2="#FF757676" bordercolor="#FF000000" maxheight="10" textcolor="#FF000000" disabledtextcolor="#FFA7A6AA")");
    icon->SetBkImage(std::string(iconOf(kind)));
    auto* text = new ui::CLabelUI;
    text->SetName(n::kMacroTypeNameLabel.name);
    text->ApplyAttributeString(
        R"(float="true" pos="76,4,0,0" width="200" height="14" bkcolor="#00000000" textcolor="#00FFFFFF")");
    text->SetText(listText);
    row->Add(icon);
    row->Add(text);
    element->Add(row);
    return element;
}

// The mouse-event menu's buttons in the order of its rows.
constexpr MouseButton kMenuButtons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle,
                                        MouseButton::Forward, MouseButton::Backward};
// Must stay parallel to kMenuButtons: menu row r issues the commands from r*3 on, and OnCommand
// maps index/3 back through kMenuButtons, so reordering one array without the other would give the
// wrong button.
constexpr AssignmentMenuText kMenuRows[] = {AssignmentMenuText::LeftButton, AssignmentMenuText::RightButton,
                                            AssignmentMenuText::WheelButton, AssignmentMenuText::BrowserForward,
                                            AssignmentMenuText::BrowserBackward};

} // namespace

MacroPageController::MacroPageController(MacroPageContext context)
    : context_(std::move(context)), recorder_(context_.macros)
{
    // Recorded events are shown at the position the recorder reports, without selecting them; the
    // stop report goes to onRecordingStopped.
    recorder_.setListener({
        [this](int position, const MacroEvent& event) { showEventItem(event, position, false); },
        [this](RecordingStop reason, bool saved) { onRecordingStopped(reason, saved); },
    });
    // Lets the recorder ask whether the mouse lies inside the stop button's rectangle; a missing
    // button counts as no.
    recorder_.setPointerOnStopButton([this] {
        ui::CControlUI* stop = context_.manager.LookupControl(n::kMacroRecordStopBtn.name);
        const platform::Point at = context_.manager.GetMousePos();
        return stop && stop->GetPos().contains(at.x, at.y);
    });
    // When the library replaces its macros, as after an import, the name list is rebuilt, and with
    // it the event list of slot 0.
    context_.macros.setReplacedHandler([this] { rebuildNameList(); });
    offerDefaultDelays();
}

MacroPageController::~MacroPageController()
{
    // The handler captures this, so it is cleared first; raw input and the blink timer are stopped
    // only where they exist.
    context_.macros.setReplacedHandler({});
    if (rawInput_)
        rawInput_->stop();
    if (context_.manager.HasWindowSystem())
        context_.manager.Windows().killTimer(context_.manager.GetPaintWindow(), kBlinkTimer);
}

ui::CListUI* MacroPageController::nameList() const
{
    return dynamic_cast<ui::CListUI*>(context_.manager.LookupControl(n::kMacroNameList.name));
}

ui::CListUI* MacroPageController::eventList() const
{
    return dynamic_cast<ui::CListUI*>(context_.manager.LookupControl(n::kMacroItemList.name));
}

// Name rows are added in slot order, so list item slot holds that slot's edit.
ui::CEditUI* MacroPageController::nameEdit(int slot) const
{
    ui::CListUI* list = nameList();
    return list ? editOfItem(list->GetItemAt(slot)) : nullptr;
}

// A missing control gives an empty string, which callers handle like an empty box.
std::string MacroPageController::editText(std::string_view name) const
{
    ui::CControlUI* edit = context_.manager.LookupControl(name);
    return edit ? edit->GetText() : std::string();
}

void MacroPageController::offerDefaultDelays()
{
    // The delay boxes offer 50 ms, so recording with a fixed delay and
    // inserting a delay work before anything is typed; a box left empty,
    // also by a language change, gets the offer back.
    for (const n::ControlName* name : {&n::kDefaultDelayTimeEdit, &n::kInsertDelayTimeEdit, &n::kEditDelayTimeEdit})
        if (ui::CControlUI* edit = context_.manager.LookupControl(name->name); edit && edit->GetText().empty())
            edit->SetText("50");
}

void MacroPageController::notice(std::string_view text) const
{
    context_.messages.show(kNoticeCaption, text, platform::MessageIcon::Information);
}

// ---------------------------------------------------------------------------
// Dispatch.

bool MacroPageController::blocks(const ui::UINotification& notification) const
{
    // While recording, every notification is blocked except one sent by the stop button, which
    // keeps Stop usable; one without a sender is blocked too. When not recording, nothing is
    // blocked.
    return recorder_.recording() &&
           !(notification.sender && notification.sender->GetName() == n::kMacroRecordStopBtn.name);
}

bool MacroPageController::OnNotification(ui::UINotification& notification)
{
    // Without a sender nothing is handled, and false leaves the notification to others.
    if (!notification.sender)
        return false;
    ui::CControlUI& sender = *notification.sender;
    const std::string& name = sender.GetName();
    const std::string& type = notification.type;

    // Clicks on names this page does not own return false, so other handlers still see them.
    if (type == "click") {
        if (name == n::kMacroNewBtn.name)
            onNew(sender);
        else if (name == n::kMacroRenameBtn.name)
            onRename();
        else if (name == n::kMacroImportBtn.name)
            onImport();
        else if (name == n::kMacroExportBtn.name)
            onExport();
        else if (name == n::kMacroDeleteBtn.name)
            onDelete();
        else if (name == n::kMacroRecordBtn.name)
            onRecord();
        else if (name == n::kMacroRecordStopBtn.name)
            onStop();
        else if (name == n::kInsertDelayTimeBtn.name)
            onInsertDelay();
        else if (name == n::kEditDelayTimeBtn.name)
            onEditDelay();
        else if (name == n::kInsertMouseEventBtn.name)
            onOpenMouseEventMenu(sender);
        else if (name == n::kDeleteMouseEventBtn.name)
            onDeleteEvent();
        else
            return false;
        return true;
    }
    // Only the two delay options are handled; other option changes fall through to false.
    if (type == "selectchanged" && (name == n::kIgnoreDelayOption.name || name == n::kInsertDefaultDelayOption.name)) {
        onOptionChanged(sender);
        return true;
    }
    if (type == "edit_return") {
        // Enter matters only in a name edit, which the slot parsed from its name proves.
        auto slot = slotOfEdit(name);
        auto* edit = dynamic_cast<ui::CEditUI*>(&sender);
        if (!slot || !edit)
            return false;
        onNameReturn(*edit, *slot);
        return true;
    }
    if (type == "killfocus") {
        // Leaving a name edit without Enter keeps the stored name, and the
        // edit shows it again.
        auto slot = slotOfEdit(name);
        auto* edit = dynamic_cast<ui::CEditUI*>(&sender);
        // A read-only edit was never opened for renaming, so losing focus there is left alone.
        if (!slot || !edit || edit->IsReadOnly())
            return false;
        edit->SetText(displayText(context_.macros.name(*slot)));
        edit->SetReadOnly(true);
        edit->SetMouseEnabled(false);
        return true;
    }
    if (type == "itemclick") {
        // editOfItem finds no edit in an event row, so only a click on a name row chooses a macro.
        if (ui::CEditUI* edit = editOfItem(&sender))
            if (auto slot = slotOfEdit(edit->GetName())) {
                onNameChosen(*slot);
                return true;
            }
        return false;
    }
    if (type == "itemselect" && name == n::kMacroNameList.name) {
        // A choice made with the keyboard shows that macro's events too, so
        // the event list never shows another macro than the one edited.
        const int chosen = static_cast<int>(notification.wParam);
        // onNameChosen sets currentMacro_ before it selects, so a selection of the slot already
        // current, including one that call raises, does not rebuild the event list again.
        if (chosen >= 0 && chosen != currentMacro_)
            onNameChosen(chosen);
        return true;
    }
    return false;
}

bool MacroPageController::OnCommand(unsigned id)
{
    // Only ids in the mouse-event menu's range belong here; any other id goes back unhandled.
    if (id < kFirstMenuCommand || id > kLastMenuCommand)
        return false;
    ui::CListUI* names = nameList();
    ui::CListUI* events = eventList();
    // An id in the range is always taken as handled, even when there is no macro to add to.
    if (!names || !events || names->GetCurSel() < 0)
        return true;
    // Each button has three commands in a row: index/3 picks the button and index%3 the action.
    // For example, index 7 gives kMenuButtons[2] with action 1, a press.
    const unsigned index = id - kFirstMenuCommand;
    const MouseButton button = kMenuButtons[index / 3];
    const std::string_view stored = mouseButtonName(button, 0);
    const unsigned action = index % 3; // up, down, click
    // A click goes in whole or not at all: a lone press would hold the
    // button down whenever the macro plays.
    if (action == 2 && context_.macros.eventCount(currentMacro_) + 2 > kEventsPerMacro) {
        notice("A click needs room for two events, its press and its release, and this macro holds " +
               std::to_string(context_.macros.eventCount(currentMacro_)) +
               " of 256. Delete an event before adding a click.");
        return true;
    }
    // With no rows there is no selection to insert after, so the events are appended (insert
    // false) at the stored count, press before release, and nothing is selected.
    if (events->GetCount() == 0) {
        if (action == 1 || action == 2)
            addEventItem(MacroEventKind::EventMouseDown, stored, false, 0);
        if (action == 0 || action == 2)
            addEventItem(MacroEventKind::EventMouseUp, stored, false, 0);
        return true;
    }
    // The press goes right after the selected row. position moves on only if the press went in, so
    // a release still lands after the selection when the press was refused.
    int position = insertPosition();
    if (action == 1 || action == 2)
        if (addEventItem(MacroEventKind::EventMouseDown, stored, true, position))
            ++position;
    if (action == 0 || action == 2)
        addEventItem(MacroEventKind::EventMouseUp, stored, true, position);
    return true;
}

void MacroPageController::OnBlinkTimer()
{
    // The recorder decides the button image for this tick and whether blinking goes on; the timer
    // is killed only when it says stop.
    const BlinkStep step = recorder_.onBlinkTimer();
    setRecordImage(step.normalImage);
    if (!step.keepTimer)
        context_.manager.Windows().killTimer(context_.manager.GetPaintWindow(), kBlinkTimer);
}

void MacroPageController::OnRawInput(const platform::RawInputPacket& packet)
{
    recorder_.onPacket(packet);
}

void MacroPageController::OnLanguageChanged()
{
    offerDefaultDelays();
    // Rows are rebuilt because their text comes from eventListText in the current language.
    rebuildEventList(currentMacro_);
}

void MacroPageController::applyLanguageLayout(std::uint8_t language)
{
    struct Change {
        std::string_view control;
        std::string_view attribute;
        std::string_view german;
        std::string_view other;
    };
    static constexpr Change kChanges[] = {
        {n::kMacroRecordBtn.name, "width", "143", "114"},
        {n::kInsertDelayTimeBtn.name, "width", "222", "169"},
        {n::kEditDelayTimeBtn.name, "width", "234", "169"},
        {n::kDefaultDelayTimeEdit.name, "pos", "291,69,0,0", "219,67,0,0"},
        {n::kInsertDelayTimeEdit.name, "pos", "276,50,0,0", "223,50,0,0"},
        {n::kEditDelayTimeEdit.name, "pos", "286,88,0,0", "223,88,0,0"},
    };
    for (const Change& change : kChanges) {
        if (ui::CControlUI* control = context_.manager.LookupControl(change.control)) {
            // Languages above 2 take the first value set (german) and every other language the
            // second; each control is repainted, then one layout update follows the loop.
            control->ApplyAttribute(change.attribute, language > 2 ? change.german : change.other);
            control->Invalidate();
        }
    }
    context_.manager.NeedUpdate();
}

// ---------------------------------------------------------------------------
// The lists.

void MacroPageController::rebuildNameList()
{
    ui::CListUI* names = nameList();
    if (!names)
        return;
    // Rows are rebuilt from slot 0 upward, so row index equals slot, which nameEdit and onDelete
    // rely on.
    names->RemoveAll();
    const int inUse = static_cast<int>(context_.macros.macrosInUse());
    for (int slot = 0; slot < inUse; ++slot)
        names->Add(makeNameItem(slot, context_.macros.name(slot)));
    // The event list shows the first macro, so that is the one edited.
    currentMacro_ = 0;
    if (inUse > 0)
        names->SelectItemAt(0);
    rebuildEventList(0);
}

void MacroPageController::rebuildEventList(int slot)
{
    ui::CListUI* events = eventList();
    if (!events)
        return;
    events->RemoveAll();
    // A slot out of range leaves the event list empty rather than reading the library.
    if (slot < 0 || static_cast<std::size_t>(slot) >= kMacroLimit)
        return;
    // Each event is appended at the current row count, so rows follow the stored order; an event
    // the library does not return gets no row.
    for (std::size_t i = 0; i < context_.macros.eventCount(slot); ++i)
        if (const MacroEvent* event = context_.macros.event(slot, static_cast<int>(i)))
            showEventItem(*event, events->GetCount(), false);
}

void MacroPageController::showEventItem(const MacroEvent& event, int position, bool select)
{
    ui::CListUI* events = eventList();
    auto kind = storedEventKind(event);
    auto text = eventListText(event, context_.languageIndex);
    // An event without a stored kind or list text is not shown; nothing is inserted.
    if (!events || !kind || !text)
        return;
    if (auto scrollBar = context_.manager.LookupDefaultAttributes("VScrollBar"))
        events->ApplyAttribute("vscrollbarstyle", *scrollBar);
    events->InsertChildAt(makeEventItem(*kind, *text), position);
    if (select)
        events->SelectItemAt(position);
}

bool MacroPageController::addEventItem(MacroEventKind kind, std::string_view stored, bool insert, int position)
{
    // Appending uses the stored count as the position, so the library and the list get the same
    // index and rows keep matching events.
    const int at = insert ? position : static_cast<int>(context_.macros.eventCount(currentMacro_));
    if (!context_.macros.insertEvent(currentMacro_, kind, stored, at)) {
        // A refused insert gets a notice only when the macro is full; any other refusal is silent.
        noticeIfFull();
        return false;
    }
    // The row shows the event as the library stored it at that position; only an insert selects
    // it.
    showEventItem(*context_.macros.event(currentMacro_, at), at, insert);
    return true;
}

void MacroPageController::noticeIfFull() const
{
    if (context_.macros.eventCount(currentMacro_) >= kEventsPerMacro)
        notice("This macro holds 256 events, the most a macro can hold. Delete an event before adding another.");
}

int MacroPageController::insertPosition() const
{
    ui::CListUI* events = eventList();
    const int chosen = events ? events->GetCurSel() : -1;
    // After the selected row, or at the end when none is selected. For example, with row 4
    // selected the new event goes to 5.
    return chosen >= 0 ? chosen + 1 : static_cast<int>(context_.macros.eventCount(currentMacro_));
}

// ---------------------------------------------------------------------------
// Macros.

void MacroPageController::onNew(ui::CControlUI& sender)
{
    ui::CListUI* names = nameList();
    if (!names)
        return;
    auto slot = context_.macros.createMacro();
    // No free slot: the limit box opens if the context supplies one, and nothing else changes.
    if (!slot) {
        if (context_.openLimitBox)
            context_.openLimitBox(sender);
        return;
    }
    names->Add(makeNameItem(*slot, context_.macros.name(*slot)));
    // The new macro is the one the user goes on with (recording, events).
    onNameChosen(*slot);
}

void MacroPageController::onRename()
{
    ui::CListUI* names = nameList();
    if (!names || names->GetCount() < 1)
        return;
    // Renames the selected macro, or the first one when none is selected.
    ui::CEditUI* edit = nameEdit(names->GetCurSel() < 0 ? 0 : names->GetCurSel());
    if (!edit)
        return;
    edit->ApplyAttribute("font", "4");
    edit->SetReadOnly(false);
    edit->SetMouseEnabled(true);
    edit->SetFocus();
}

void MacroPageController::onNameReturn(ui::CEditUI& edit, int slot)
{
    // A slot past the macros in use, as after a delete, is ignored and the edit stays as it is.
    if (static_cast<std::size_t>(slot) >= context_.macros.macrosInUse())
        return;
    std::string text = edit.GetText();
    // The typed text is cut by truncateUtf8 to kNameEditLimit before the library sees it.
    text = std::string(truncateUtf8(text, kNameEditLimit));
    // A refused rename leaves the edit open with the typed text, so the user can correct it.
    if (!context_.macros.renameMacro(slot, text))
        return;
    // The edit shows the name as the library stored it, which may differ from what was typed.
    edit.SetText(displayText(context_.macros.name(slot)));
    edit.SetReadOnly(true);
    edit.SetMouseEnabled(false);
    ui::CListUI* names = nameList();
    // Enter in a row other than the selected one makes that macro the current one and shows its
    // events.
    if (names && names->GetCurSel() != slot) {
        currentMacro_ = slot;
        names->SelectItemAt(slot);
        rebuildEventList(slot);
    }
}

void MacroPageController::onNameChosen(int slot)
{
    ui::CListUI* names = nameList();
    // Only a slot in use can be chosen; anything else leaves the selection and currentMacro_
    // unchanged.
    if (!names || static_cast<std::size_t>(slot) >= context_.macros.macrosInUse())
        return;
    currentMacro_ = slot;
    if (names->GetCurSel() != slot)
        names->SelectItemAt(slot);
    rebuildEventList(slot);
}

namespace {

platform::FileRequest macroFileRequest(const std::string& folder)
{
    platform::FileRequest request;
    request.folder = folder;
    // Both dialogs offer only .zrm files, starting in the context's macro folder.
    request.filters = {platform::FileFilter{"Macro File (*.zrm)", {"*.zrm"}}};
    request.defaultExtension = "zrm";
    return request;
}

[[nodiscard]] bool samePath(const std::string& a, const std::string& b)
{
    std::error_code ignored;
    // Resolves each path as far as it exists before comparing, so two spellings of one file
    // compare equal.
    return std::filesystem::weakly_canonical(a, ignored) == std::filesystem::weakly_canonical(b, ignored);
}

} // namespace

void MacroPageController::onImport()
{
    // Nothing opens without both lists and a file dialog.
    if (!nameList() || !eventList() || !fileDialog_)
        return;
    auto path = fileDialog_->openFile(macroFileRequest(context_.macroFolder));
    if (!path)
        return;
    // A file that cannot be read changes nothing; the replaced handler
    // rebuilds both lists when one was read.
    if (context_.macros.readMacroStore(*path) != ReadResult::Ok)
        return;
    // The library's replaced handler has already rebuilt both lists by now; this tells the rest of
    // the app.
    if (context_.macrosChanged)
        context_.macrosChanged();
    // An import is copied into the macro store file unless the imported file is that store itself,
    // which would only write it back.
    if (!samePath(*path, context_.macros.macroStorePath()) && !context_.macros.writeMacroStore())
        notice("The macros were imported, but the macro store file could not be written: " +
               context_.macros.lastError());
}

void MacroPageController::onExport()
{
    if (!fileDialog_)
        return;
    auto path = fileDialog_->saveFile(macroFileRequest(context_.macroFolder));
    if (!path)
        return;
    std::string target = *path;
    // Only a path without an extension gets .zrm added: "macros" becomes "macros.zrm", while
    // "macros.txt" stays as typed.
    if (!std::filesystem::path(target).has_extension())
        target += ".zrm";
    if (!context_.macros.writeMacroStore(target))
        notice("The macros could not be written to " + target + ": " + context_.macros.lastError());
}

void MacroPageController::onDelete()
{
    ui::CListUI* names = nameList();
    ui::CListUI* events = eventList();
    if (!names || !events)
        return;
    const int chosen = names->GetCurSel();
    // No selection, or a row beyond the macros in use, deletes nothing.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= context_.macros.macrosInUse())
        return;
    const MacroDeletion deleted = context_.macros.deleteMacro(chosen);
    // A refused delete leaves the lists untouched; a delete that was not saved still updates them
    // and gives a notice.
    if (deleted == MacroDeletion::Refused)
        return;
    names->RemoveAt(chosen);
    events->RemoveAll();
    // The following items take the next lower edit names, so that names and
    // slots stay aligned.
    for (int slot = chosen; slot < names->GetCount(); ++slot)
        if (ui::CEditUI* edit = nameEdit(slot))
            edit->SetName(editName(slot));
    if (context_.macrosChanged)
        context_.macrosChanged();
    if (deleted == MacroDeletion::NotSaved)
        notice("The macro was deleted, but the macro store file could not be written: " +
               context_.macros.lastError());
    // The saved settings number their buttons' macros as the macro store file
    // does; a Cancel or the next start takes the buttons back from them.
    const auto follow = [chosen](std::span<AppProfile, kProfileCount> profiles) {
        MacroLibrary::followDeletion(profiles, chosen);
    };
    if (!context_.files.changeSavedProfiles(follow))
        notice("The macro was deleted, but the saved settings could not be updated, so their buttons may play "
               "other macros after Cancel or a restart; Apply saves them again: " +
               context_.files.lastError());
}

// ---------------------------------------------------------------------------
// Recording.

void MacroPageController::setRecordImage(std::string_view image)
{
    if (ui::CControlUI* record = context_.manager.LookupControl(n::kMacroRecordBtn.name))
        record->ApplyAttribute("normalimage", image);
}

void MacroPageController::onRecord()
{
    ui::CListUI* names = nameList();
    // A second Record while recording does nothing.
    if (!names || recorder_.recording())
        return;
    // Recording needs a selected macro; the notice says whether there is none at all or only none
    // selected.
    if (names->GetCount() < 1 || names->GetCurSel() < 0) {
        notice(names->GetCount() < 1 ? "There is no macro to record into. Press New to make one, then Record."
                                     : "Choose the macro to record into in the list, then press Record.");
        return;
    }
    auto* ignore = dynamic_cast<ui::COptionUI*>(context_.manager.LookupControl(n::kIgnoreDelayOption.name));
    auto* insert = dynamic_cast<ui::COptionUI*>(context_.manager.LookupControl(n::kInsertDefaultDelayOption.name));
    const std::string delayText = editText(n::kDefaultDelayTimeEdit.name);
    // The options and the typed default delay go to the recorder unchecked; it validates the text
    // and answers with one of the start results.
    DelayChoice choice{ignore && ignore->IsSelected(), insert && insert->IsSelected(), delayText};
    switch (recorder_.start(names->GetCurSel(), choice)) {
    case RecordingStart::Started:
        break;
    case RecordingStart::Refused:
        return;
    case RecordingStart::DelayNotANumber:
        notice("Please input the number word .");
        return;
    case RecordingStart::DelayNotAPositiveMs:
        notice("Please input the correct number word .");
        return;
    }
    // The recorder's slot becomes the edited one; its rows are cleared because the listener adds
    // each recorded event as it arrives.
    currentMacro_ = recorder_.currentMacro();
    if (ui::CListUI* events = eventList())
        events->RemoveAll();
    if (rawInput_)
        rawInput_->start([this](const platform::RawInputPacket& packet) { recorder_.onPacket(packet); });
    setRecordImage(MacroRecorder::kImageLit);
    // The blink timer ticks OnBlinkTimer until the recorder says to stop.
    context_.manager.Windows().setTimer(context_.manager.GetPaintWindow(), kBlinkTimer, MacroRecorder::kBlinkPeriodMs);
}

void MacroPageController::onStop()
{
    recorder_.stop();
}

void MacroPageController::onRecordingStopped(RecordingStop reason, bool saved)
{
    // Raw input stops here for every stop reason, whether the user pressed Stop or the macro was
    // full.
    if (rawInput_)
        rawInput_->stop();
    setRecordImage(MacroRecorder::kImageLit);
    // A full macro and a failed save are separate notices, so one stop can show both.
    if (reason == RecordingStop::MacroFull)
        notice("Recording has stopped: the macro holds " + std::to_string(context_.macros.eventCount(currentMacro_)) +
               " events, and a macro has room for 256 events with their delays.");
    if (!saved)
        notice("The recorded macro is in the window, but the macro store file could not be written: " +
               context_.macros.lastError());
}

// ---------------------------------------------------------------------------
// Events.

void MacroPageController::onInsertDelay()
{
    ui::CListUI* names = nameList();
    ui::CListUI* events = eventList();
    if (!names || !events || names->GetCurSel() < 0)
        return;
    // The selected name is made current first, so the delay goes into the macro the user sees.
    if (names->GetCurSel() != currentMacro_)
        onNameChosen(names->GetCurSel());
    auto value = typedMilliseconds(editText(n::kInsertDelayTimeEdit.name));
    if (!value) {
        notice("Please input the number of the delay time .");
        return;
    }
    if (*value <= 0) {
        notice("The delay time number should not be 0 .");
        return;
    }
    const std::size_t before = context_.macros.eventCount(currentMacro_);
    const bool empty = events->GetCount() == 0;
    // In an empty list the delay goes at 0; otherwise it goes after the selected row or at the
    // end. The library may join it with an adjacent delay.
    const auto at = context_.macros.insertDelay(currentMacro_, *value, empty ? 0 : insertPosition());
    if (!at) {
        noticeIfFull();
        return;
    }
    // A count one higher means a new row, selected unless the list was empty; any other count
    // means delays were joined.
    if (context_.macros.eventCount(currentMacro_) == before + 1)
        showEventItem(*context_.macros.event(currentMacro_, *at), *at, !empty);
    else
        showJoinedDelay(*at, before);
}

void MacroPageController::showJoinedDelay(int position, std::size_t countBefore)
{
    ui::CListUI* events = eventList();
    if (!events)
        return;
    // One row changed its delay, or several delays became that one row.
    if (context_.macros.eventCount(currentMacro_) == countBefore) {
        auto* element = dynamic_cast<ui::CContainerUI*>(events->GetItemAt(position));
        auto* row = element && element->GetCount() > 0 ? dynamic_cast<ui::CContainerUI*>(element->GetItemAt(0)) : nullptr;
        const MacroEvent* delay = context_.macros.event(currentMacro_, position);
        auto text = delay ? eventListText(*delay, context_.languageIndex) : std::nullopt;
        if (row && row->GetCount() > 1 && text)
            row->GetItemAt(1)->SetText(*text);
    } else {
        rebuildEventList(currentMacro_);
    }
    // The joined delay is selected, so a following insert goes after it.
    events->SelectItemAt(position);
}

void MacroPageController::onEditDelay()
{
    ui::CListUI* events = eventList();
    if (!events || events->GetCurSel() < 0)
        return;
    auto value = typedMilliseconds(editText(n::kEditDelayTimeEdit.name));
    if (!value) {
        notice("Please input the number of the editing delay time .");
        return;
    }
    if (*value <= 0) {
        notice("The delay time number to be edit should not be 0 .");
        return;
    }
    const std::size_t before = context_.macros.eventCount(currentMacro_);
    // setDelay gives the position of the delay it changed, which may differ from the selection
    // when delays are joined; a failure changes nothing on screen.
    if (auto at = context_.macros.setDelay(currentMacro_, events->GetCurSel(), *value))
        showJoinedDelay(*at, before);
}

void MacroPageController::onOpenMouseEventMenu(ui::CControlUI& sender)
{
    // The menu needs the window system to place itself in screen coordinates.
    if (!context_.manager.HasWindowSystem())
        return;
    platform::WindowSystem& windows = context_.manager.Windows();
    const platform::Rect at = sender.GetPos();
    // The menu opens at the button's lower left corner, turned into screen coordinates.
    const platform::Point corner =
        windows.clientToScreen(context_.manager.GetPaintWindow(), platform::Point{at.left, at.bottom});
    auto* menu = new ui::CMenuUI;
    // A menu that fails to initialise is deleted here and no menu is shown.
    if (!menu->Init(windows, corner, context_.manager.GetPaintWindow())) {
        delete menu;
        return;
    }
    menu->SetMenuWidth(180);
    menu->SetItemHeight(20);
    menu->SetBkColor(0xFF202020);
    // The skin's hot surface, as in the assignment menu.
    menu->SetHighlightColor(0xFF2F3540);
    menu->SetFont(context_.manager.DefaultFontDescription());
    constexpr std::uint32_t kSeparator = 0xFF3A3A3A;
    constexpr MouseEventSuffix kSuffixes[] = {MouseEventSuffix::Up, MouseEventSuffix::Down, MouseEventSuffix::Click};
    for (std::size_t row = 0; row < std::size(kMenuRows); ++row) {
        // Top rows get ids 2100 plus the row and open submenus; only the submenu ids fall in
        // OnCommand's range.
        ui::CMenuElementUI* top = menu->AddItem(text(AssignmentMenuTextTable, kMenuRows[row], context_.languageIndex),
                                                2100 + static_cast<unsigned>(row), {}, 0xFFFFFFFF, 20, true);
        menu->AddSeparator(kSeparator);
        ui::CMenuUI* sub = top ? top->GetSubMenu() : nullptr;
        if (!sub)
            continue;
        sub->SetMenuWidth(180);
        sub->SetItemHeight(20);
        sub->SetBkColor(0xFF202020);
        sub->SetFont(context_.manager.DefaultFontDescription());
        for (std::size_t action = 0; action < std::size(kSuffixes); ++action) {
            // The submenu order Up, Down, Click must match OnCommand's action numbers 0, 1 and 2.
            // For example, row 1 with Click gives kFirstMenuCommand+5.
            sub->AddItem(mouseEventSuffix(kSuffixes[action], context_.languageIndex),
                         kFirstMenuCommand + static_cast<unsigned>(row * 3 + action));
            sub->AddSeparator(kSeparator);
        }
    }
    menu->Show();
}

void MacroPageController::onDeleteEvent()
{
    ui::CListUI* events = eventList();
    if (!events)
        return;
    const int chosen = events->GetCurSel();
    if (chosen < 0)
        return;
    const std::size_t before = context_.macros.eventCount(currentMacro_);
    if (!context_.macros.deleteEvent(currentMacro_, chosen))
        return;
    // A count one lower means only that row went away; otherwise delays around it were joined, so
    // the delay row above is shown again. before-1 makes showJoinedDelay update it in place when
    // exactly two events left, and rebuild otherwise.
    if (context_.macros.eventCount(currentMacro_) + 1 == before)
        events->RemoveAt(chosen);
    else
        showJoinedDelay(chosen - 1, before - 1);
}

void MacroPageController::onOptionChanged(ui::CControlUI& sender)
{
    auto* ignore = dynamic_cast<ui::COptionUI*>(context_.manager.LookupControl(n::kIgnoreDelayOption.name));
    auto* insert = dynamic_cast<ui::COptionUI*>(context_.manager.LookupControl(n::kInsertDefaultDelayOption.name));
    // Acts only when both options are selected; then the one not clicked is cleared, so ignoring
    // delays and inserting the default delay are never both on.
    if (!ignore || !insert || !ignore->IsSelected() || !insert->IsSelected())
        return;
    (&sender == ignore ? insert : ignore)->Select(false, false);
}

} // namespace pelmo::app
