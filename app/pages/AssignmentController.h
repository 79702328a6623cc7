#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/keys/ButtonFunction.h"

namespace pelmo::ui {
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

class MacroLibrary;
struct SettingsStore;

// What button assignment works with: the main window's manager, the store
// and the macros, and the main window's state it reads and changes. All of
// it outlives the controller.
struct AssignmentContext {
    SettingsStore& store;
    MacroLibrary& macros;
    ui::CUIManager& manager;
    bool& popupOpen;
    const std::uint8_t& languageIndex;
    const std::uint8_t& currentProfile;
    std::uint8_t& currentButton;
    bool& assignMenuOpen;
    bool& leftWarningShown;
    // The main window's timer that ends the left-button warning, and what
    // it does when it fires.
    unsigned leftWarningTimer;
    std::function<void()> endLeftWarning;
};

// Giving the eleven mouse buttons their functions on the main control page:
// the assignment buttons' captions, the cascading menu each opens, the
// commands the menu posts, the rule that one button of a profile stays a
// left click, and the single-key and play-option popups with their answers.
// Edits change the store only; the mouse gets them at the next apply.
class AssignmentController {
public:
    // Menu commands: the three sub-menu entries, the functions, and the
    // macros (first + slot).
    static constexpr unsigned kMouseFunctionsCommand = 2000;
    static constexpr unsigned kGameFunctionsCommand = 2001;
    static constexpr unsigned kMacrosCommand = 2002;
    static constexpr unsigned kFirstMacroCommand = 2041;
    static constexpr unsigned kLastMacroCommand = 2055;
    static constexpr unsigned kWarningMs = 4000;

    explicit AssignmentController(AssignmentContext context);

    // A click on an assignment button and the popups' answers; true when
    // the notification was one of these.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);
    // A menu command other than 1999 and the sub-menu entries; commands of
    // other menus are ignored.
    void onAssignmentCommand(unsigned command);
    // Opens the menu for `currentButton` below its assignment button.
    void openAssignmentMenu();

    // What an assignment button shows for a stored assignment; none when
    // the caption stays as it was (a code without a name, a macro while no
    // macro is in use).
    [[nodiscard]] std::optional<std::string> buttonLabelText(int profile, int button) const;
    // Captions all eleven buttons for the profile.
    void showButtonLabels(int profile);

    // The function a menu command chooses; none for a command of no
    // function. Macro commands give Macro.
    [[nodiscard]] static std::optional<ButtonFunction> functionOfCommand(unsigned command);

private:
    void SetCaption(std::size_t button, std::string_view caption);
    // Would taking the button's left click away leave the profile without one?
    [[nodiscard]] bool LastLeftClick(std::size_t profile, std::size_t button) const;
    void ShowLeftWarning(std::size_t button);
    void OpenSingleKeyPopup(std::size_t button);
    void OpenPlayOptionPopup(std::size_t profile, std::size_t button);
    void SingleKeyChosen(unsigned key);
    void PlayOptionChosen(unsigned item, int count);

    AssignmentContext context_;
    // The profile and button a popup was opened for; its answer goes there
    // even if the page has moved on meanwhile.
    std::size_t pendingProfile_ = 0;
    std::size_t pendingButton_ = 0;
};

} // namespace pelmo::app
