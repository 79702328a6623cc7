#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/macros/MacroEvent.h"
#include "app/macros/MacroRecorder.h"
#include "platform/input/RawInputPacket.h"

namespace pelmo::platform {
class FileDialog;
class MessageBox;
class RawInputSource;
} // namespace pelmo::platform

namespace pelmo::ui {
class CControlUI;
class CEditUI;
class CListUI;
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

class MacroLibrary;
class SettingsFiles;

// What the macro page works with; all of it outlives the controller.
struct MacroPageContext {
    ui::CUIManager& manager;
    MacroLibrary& macros;
    // The saved settings, whose buttons follow a deleted macro.
    SettingsFiles& files;
    platform::MessageBox& messages;
    const std::uint8_t& languageIndex;
    // The folder the file dialogs start in (macro_files of the data folder).
    std::string macroFolder;
    // Opens the box that says fifteen macros are the most, owned by `owner`.
    std::function<void(ui::CControlUI& owner)> openLimitBox;
    // The macros changed in a way the other pages show (a deleted macro
    // takes its buttons back to their default functions).
    std::function<void()> macrosChanged;
};

// The macro page: the list of macros and the list of the shown macro's
// events, which always mirror the records in the store; new, rename, delete,
// import and export of macros; inserting, editing and deleting events; and
// recording. While recording runs, the page lets only the stop button
// through. The main window forwards its notifications, the mouse-event menu's
// commands, the blink timer and the raw-input packets here.
class MacroPageController {
public:
    static constexpr unsigned kBlinkTimer = 13;
    static constexpr unsigned kFirstMenuCommand = 2200;
    static constexpr unsigned kLastMenuCommand = 2214;

    explicit MacroPageController(MacroPageContext context);
    ~MacroPageController();
    MacroPageController(const MacroPageController&) = delete;
    MacroPageController& operator=(const MacroPageController&) = delete;

    // The dialogs import and export use; none leaves both doing nothing.
    void setFileDialog(platform::FileDialog* dialog) { fileDialog_ = dialog; }
    // Where recording takes its presses and releases from; it is listened
    // to only while recording runs.
    void setRawInput(platform::RawInputSource* source) { rawInput_ = source; }

    // True when recording runs and the notification is not the stop button's:
    // the window must then leave it alone.
    [[nodiscard]] bool blocks(const ui::UINotification& notification) const;
    // True when the notification was the page's.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);
    // True when `id` was a command of the mouse-event menu.
    bool OnCommand(unsigned id);
    void OnBlinkTimer();
    void OnRawInput(const platform::RawInputPacket& packet);
    // Shows the events again in the new language.
    void OnLanguageChanged();
    // Moves and widens the recording and delay controls for the language's
    // longer or shorter captions.
    void applyLanguageLayout(std::uint8_t language);

    void rebuildNameList();
    void rebuildEventList(int slot);

    [[nodiscard]] bool recording() const { return recorder_.recording(); }
    int currentMacro() const { return currentMacro_; }
    MacroRecorder& recorder() { return recorder_; }

private:
    ui::CListUI* nameList() const;
    ui::CListUI* eventList() const;
    ui::CEditUI* nameEdit(int slot) const;
    std::string editText(std::string_view name) const;
    void offerDefaultDelays();
    void notice(std::string_view text) const;
    // Says so when the current macro has no room for another event.
    void noticeIfFull() const;

    void onNew(ui::CControlUI& sender);
    void onRename();
    void onNameReturn(ui::CEditUI& edit, int slot);
    void onNameChosen(int slot);
    void onImport();
    void onExport();
    void onDelete();
    void onRecord();
    void onStop();
    void onInsertDelay();
    void onEditDelay();
    void onOpenMouseEventMenu(ui::CControlUI& sender);
    void onDeleteEvent();
    void onOptionChanged(ui::CControlUI& sender);

    // Writes the event into the record of `currentMacro_` and shows it:
    // appended, or inserted at `position` and selected. False when the
    // record took nothing (full, or the position is past its end).
    bool addEventItem(MacroEventKind kind, std::string_view stored, bool insert, int position);
    void showEventItem(const MacroEvent& event, int position, bool select);
    // Shows the delay at `position` after an edit that may have joined
    // delays, when the macro held `countBefore` events, and selects it.
    void showJoinedDelay(int position, std::size_t countBefore);
    // Where an inserted event goes: after the chosen event, or at the end.
    int insertPosition() const;
    void setRecordImage(std::string_view image);
    void onRecordingStopped(RecordingStop reason, bool saved);

    MacroPageContext context_;
    platform::FileDialog* fileDialog_ = nullptr;
    platform::RawInputSource* rawInput_ = nullptr;
    MacroRecorder recorder_;
    int currentMacro_ = 0;
};

} // namespace pelmo::app
