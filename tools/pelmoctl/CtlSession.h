#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/link/ProgramSession.h"

namespace pelmo::tools {

// The options that come before the subcommand.
struct GlobalOptions : app::SessionOptions {
    bool quiet = false;
};

// The view the device link refreshes; a command line has nothing to show.
class QuietView final : public app::IDeviceLinkView {
public:
    void refreshProfileView(int) override {}
    int currentProfile() const override { return 0; }
    void selectProfileTab(int) override {}
    [[nodiscard]] bool showLighting(bool) override { return false; }
    void applyLayoutForLanguage() override {}
};

// Everything a pelmoctl command works with: the program's session (the data
// folder, the settings store and its files, the device library and the
// device link) and the command line's ways of reporting.
class CtlSession : public app::ProgramSession {
public:
    explicit CtlSession(const GlobalOptions& options);

    // Loads pelmo_api; false after saying why on standard error.
    [[nodiscard]] bool bindLibrary();
    // Why the mouse could not be opened, as the library says, or that none
    // is connected.
    std::string notReachableReason() const;
    // One line on standard error naming the failure and, where the library
    // knows one, the reason the mouse could not be opened.
    int mouseNotReachable();
    // One line on standard error saying what the mouse did not do (and which
    // profiles reached it), `consequence` and the library's reason if it has one.
    int linkFailed(const app::LinkResult& result, const std::string& consequence);

    const GlobalOptions& options;
    QuietView view;
};

// Shows a running count of seconds on a terminal while a long operation runs.
class Progress {
public:
    Progress(const GlobalOptions& options, std::string what);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace pelmo::tools
