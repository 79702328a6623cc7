#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/settings/ProfileNames.h"
#include "platform/window/WindowTypes.h"

namespace pelmo::platform {
class MessageBox;
} // namespace pelmo::platform

namespace pelmo::ui {
class CEditUI;
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

// What the profile bars' names work with; all of it outlives the controller.
struct ProfileBarNamesContext {
    ui::CUIManager& manager;
    platform::MessageBox& messages;
    // `languageIndex`, owned by the application.
    const std::uint8_t& languageIndex;
    // The profiles' names file in the data folder.
    std::string profileNamesPath;
};

// The profiles' names on the two profile bars (main control and
// performance pages): each profile button shows its number and name as its
// tooltip, and a double-click or the context menu on it opens a name box
// over it. The name is taken when the box closes (Return, or a click
// elsewhere) and written to the names file at once; an empty name removes
// it, and a name that cannot be taken is told and changes nothing.
class ProfileBarNames {
public:
    explicit ProfileBarNames(ProfileBarNamesContext context);

    // Lets the profile buttons send their context menu, makes the name
    // boxes and reads the names.
    void SetUpControls();
    // Reads the names afresh and renews the tooltips in the current language.
    void refresh();
    // The window saw a double-click at `at` (client pixels): the click that
    // follows on a profile button opens its name box.
    void doubleClicked(platform::Point at);
    // True when the notification was the bars' own.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);

    const ProfileNames& names() const { return names_; }
    // The profile (1-5) whose name box is open; none when none is.
    std::optional<int> renaming() const { return renaming_; }

private:
    void ShowTooltips();
    void OpenNameBox(std::size_t bar, int profile);
    void TakeName(ui::CEditUI& box);

    ProfileBarNamesContext context_;
    ProfileNames names_;
    std::optional<int> renaming_;
    // The bar and profile a double-click landed on, until its click comes.
    std::optional<std::pair<std::size_t, int>> doubleClicked_;
};

} // namespace pelmo::app
