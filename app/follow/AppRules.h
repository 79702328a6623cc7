#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/ReadResult.h"

namespace pelmo::app {

// One rule: while a window of `application` is in front, the mouse uses
// on-board profile `profile` (1-5).
struct AppRule {
    std::string application;
    int profile = 1;

    bool operator==(const AppRule&) const = default;
};

// Which profile follows which application: the user's rules, kept in
// $XDG_CONFIG_HOME/pelmo/applications.json, and what happens when no rule
// names the window in front (stay on the current profile, or a fixed one).
// An application is named as the desktop names it: an X11 WM_CLASS class or
// instance, a Wayland app_id, or an executable's name; names match without
// regard to ASCII case. The first rule that names the window wins.
//
// Reading checks the whole file before anything is taken: a file that is too
// large, not JSON, or holds a value of the wrong type or out of range
// changes nothing and leaves the reason in lastError().
class AppRules {
public:
    static constexpr std::size_t kMaxRules = 1000;
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    static constexpr std::size_t kMaxApplicationBytes = 255;

    // $XDG_CONFIG_HOME/pelmo/applications.json, with ~/.config when the
    // variable is unset or not absolute; empty when neither is known.
    static std::string defaultPath();

    // NotOpened when there is no file (no rules yet: lastError() is empty)
    // or it cannot be opened, Unusable when its content is refused; Ok
    // after taking it.
    ReadResult read(const std::string& path);
    // Writes the rules atomically, creating the folder for its owner only;
    // false with the reason in lastError().
    [[nodiscard]] bool write(const std::string& path);
    const std::string& lastError() const { return error_; }

    const std::vector<AppRule>& rules() const { return rules_; }
    // The profile for a window no rule names; none to stay on the current one.
    std::optional<int> noMatchProfile() const { return noMatch_; }
    void setNoMatchProfile(std::optional<int> profile) { noMatch_ = profile; }

    // Adds a rule, or changes the profile of the rule that already names the
    // application; the reason when the name or profile cannot be taken.
    [[nodiscard]] std::optional<std::string> add(const std::string& application, int profile);
    // Removes the rule naming the application; false when none does.
    [[nodiscard]] bool remove(const std::string& application);

    // The profile for a window the desktop names by `names` (class, instance,
    // app id, executable, in any order): the first rule naming one of them,
    // else the no-match choice. None means stay, as it does when no window
    // is in front (no names).
    std::optional<int> profileFor(const std::vector<std::string>& names) const;

    // Why `application` cannot name an application (empty, too long, not
    // UTF-8, or holding control characters); none when it can.
    static std::optional<std::string> applicationProblem(std::string_view application);

private:
    std::vector<AppRule> rules_;
    std::optional<int> noMatch_;
    std::string error_;
};

} // namespace pelmo::app
