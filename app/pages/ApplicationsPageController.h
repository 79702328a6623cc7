#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/follow/AppRules.h"
#include "app/settings/ProfileNames.h"

namespace pelmo::platform {
class OpenWindowList;
} // namespace pelmo::platform

namespace pelmo::ui {
class CComboUI;
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

// What the applications page works with; all of it outlives the controller.
struct ApplicationsPageContext {
    ui::CUIManager& manager;
    // `languageIndex`, owned by the application.
    const std::uint8_t& languageIndex;
    // The profile shown in the program (0-4): a new rule starts with it.
    const std::uint8_t& currentProfile;
    // The rules file and the profile names' file.
    std::string rulesPath;
    std::string profileNamesPath;
    // The pelmoctl the login autostart entry starts; empty for the one on PATH.
    std::string pelmoctl;
    // Lists the applications with a window open; null (with the reason)
    // where the desktop lists them to no program.
    std::function<std::unique_ptr<platform::OpenWindowList>(std::string* error)> openWindows;
};

// The applications page: one row per rule (the application, a box of the
// five profiles by number and name, Remove), a box that adds an application
// that has a window open now, the box of what happens when no rule names the
// window in front, and the switch of the follower's login autostart entry
// with a line saying its state. Every change is written to the rules file at
// once, where the running follower takes it; a rules file that cannot be
// used is never overwritten: the page shows why and takes no edits.
class ApplicationsPageController {
public:
    explicit ApplicationsPageController(ApplicationsPageContext context);

    // Reads the rules and the names afresh and shows them, the applications
    // open now and the follower's state, in the current language.
    void refresh();
    // True when the notification belonged to the page.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);

    const AppRules& rules() const { return rules_; }

private:
    void ShowRules();
    void ShowOpenApplications();
    void ShowNoMatch();
    void ShowFollowing(const std::string& fault = {});
    void FillProfiles(ui::CComboUI& box, bool withStay) const;
    void SetEditable(bool editable);
    void Save();
    void RebuildLater();
    std::string Text(std::size_t row) const;

    ApplicationsPageContext context_;
    AppRules rules_;
    ProfileNames names_;
    // The rules file could not be used; the page takes no edits.
    std::string rulesFault_;
    // While the page fills its boxes their choices are no edits.
    bool filling_ = false;
    // An application was chosen in the add box; it is added once the
    // box's drop-down has closed.
    bool addPending_ = false;
};

} // namespace pelmo::app
