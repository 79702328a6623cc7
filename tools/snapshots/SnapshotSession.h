#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dialogs/MessageBox.h"

namespace pelmo::platform {
class HeadlessDisplay;
class VirtualClock;
} // namespace pelmo::platform

namespace pelmo::app {
class CPelmoMiceApp;
}

namespace pelmo::ui {
class CControlUI;
}

namespace pelmo::tools {

// One run of the desktop program for the snapshots: the program in-process on
// a headless display with the real clock, in one language, against an
// emulated mouse held in memory, with a data folder of its own. The
// protocol's pauses, the library's and the device link's, go to virtual
// clocks and take no time. It clicks controls by name as a user would, opens the popups, and
// saves pictures of the main window as the screen shows it.
class SnapshotSession {
public:
    SnapshotSession(std::uint8_t languageIndex, std::string home);
    ~SnapshotSession();
    SnapshotSession(const SnapshotSession&) = delete;
    SnapshotSession& operator=(const SnapshotSession&) = delete;

    // Starts the program and waits until it shows what the mouse holds;
    // false, with `error` set, when it does not get that far or the
    // language's skin is not beside the executable.
    [[nodiscard]] bool start(std::string* error);

    // Clicks the middle of a main-window control; false when there is no
    // such control or it is not shown.
    [[nodiscard]] bool click(std::string_view name);
    // Clicks the middle of item `index` of a main-window list.
    [[nodiscard]] bool clickItem(std::string_view listName, int index);
    // Puts a text into a main-window control, as typing it would.
    [[nodiscard]] bool setText(std::string_view name, std::string_view text);
    // Presses and releases a key, which goes to the window that has the focus.
    void pressKey(unsigned virtualKey);
    // Opens a confirmation popup (CPopupMessageWnd) or a message box
    // (CMessageBoxWnd) of a kind, for the main window's quit button.
    [[nodiscard]] bool openPopup(int kind);
    [[nodiscard]] bool openMessageBox(int kind);
    // Shows the window layer's message box over the main window and runs
    // `whileShown` while it is up; the box is closed afterwards.
    void showNotice(std::string_view caption, std::string_view text, platform::MessageIcon icon,
                    const std::function<void()>& whileShown);

    // Lets the program handle what is waiting.
    void settle();
    // Closes every window but the main window and goes back to the first
    // page, sensor tab and profile; false when one of those is missing.
    [[nodiscard]] bool reset();
    // The main window's area of the screen as a PNG, transparent where the
    // window's outline leaves the desktop showing.
    [[nodiscard]] bool save(const std::string& path, std::string* error);

    // The protocol pauses taken since the start, in milliseconds: what a
    // real mouse would have made the program wait.
    std::uint64_t pausedMs() const;

    app::CPelmoMiceApp& program() { return *program_; }
    platform::HeadlessDisplay& display() { return *display_; }
    std::uint8_t languageIndex() const { return languageIndex_; }

private:
    [[nodiscard]] bool clickControl(ui::CControlUI* control);

    std::uint8_t languageIndex_;
    std::string home_;
    platform::StderrMessageBox messages_{"pelmo-snapshots: "};
    platform::HeadlessDisplay* display_ = nullptr;
    // Owned by the library's context and by the program.
    const platform::VirtualClock* libraryPauses_ = nullptr;
    const platform::VirtualClock* linkPauses_ = nullptr;
    bool popupOpen_ = false;
    std::unique_ptr<app::CPelmoMiceApp> program_;
};

} // namespace pelmo::tools
