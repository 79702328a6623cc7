#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/DesktopPointerBackend.h"
#include "platform/session/DesktopSession.h"
#include "platform/session/PointerSettings.h"

namespace pelmo::platform {

// The session's pointer settings as this Linux desktop takes them: each
// desktop through its own backends (the X server, GNOME's settings, KWin and
// Plasma's configuration, sway's IPC), chosen from the session at run time.
// All three values are also kept in a small per-session file that the
// program and pelmoctl share; a setting no backend reads comes back from it,
// so a value reads back as it was applied. The file also remembers what the
// desktop held before the first write of the session. It sits in
// $XDG_RUNTIME_DIR, which ends with the login session.
class SessionPointerSettings final : public PointerSettings {
public:
    // `storeFile` holds the values; `display` names an X display whose
    // mouse takes the speed (none: the file alone).
    SessionPointerSettings(std::string storeFile, std::optional<std::string> display);
    // The backends a desktop honours, first the one the others build on;
    // `desktop` names the desktop for the reasons a setting is not taken.
    SessionPointerSettings(std::string storeFile, std::vector<std::unique_ptr<DesktopPointerBackend>> backends,
                           std::string desktop, std::optional<std::string> display = std::nullopt);

    // The backends for `session`.
    static std::vector<std::unique_ptr<DesktopPointerBackend>> backendsFor(const DesktopSession& session);

    // The store in the session folder ($XDG_RUNTIME_DIR/pelmo, else
    // pelmo-UID in the temporary folder, see SessionFolder), and the backends
    // of the desktop the environment names. When the folder is not this
    // user's alone, nothing is read from it and writing fails with the reason.
    static std::unique_ptr<SessionPointerSettings> forThisSession();

    PointerValues read() override;
    [[nodiscard]] bool write(const PointerValues& values, std::string* error = nullptr) override;
    [[nodiscard]] std::vector<UntakenSetting> untaken() const override;
    [[nodiscard]] std::optional<std::string> desktop() const override;
    [[nodiscard]] std::optional<std::string> display() const override { return display_; }

    // What the desktop held for the settings it takes before this session's
    // first write; none before that write.
    std::optional<PointerValues> valuesBefore() const;

    const std::string& storeFile() const { return storeFile_; }

private:
    struct Stored;
    Stored readStore() const;

    std::string storeFile_;
    std::vector<std::unique_ptr<DesktopPointerBackend>> backends_;
    std::string desktop_;
    std::optional<std::string> display_;
    std::string refusal_; // why the store's folder must not be used
};

} // namespace pelmo::platform
