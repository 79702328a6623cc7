#pragma once

#include <optional>
#include <string>

#include "platform/session/PointerSettings.h"

namespace pelmo::platform {

// The session's pointer settings as a Linux desktop can hold them. The X
// server takes the pointer speed; it has no double-click time or wheel line
// count that other programs would honour. All three values are kept in a
// small per-session file that the program and pelmoctl share, which is also
// what reading returns, so a value reads back as it was applied. The file
// sits in $XDG_RUNTIME_DIR, which ends with the login session.
class SessionPointerSettings final : public PointerSettings {
public:
    // `storeFile` holds the values; `display` names the X display whose
    // pointer acceleration follows the speed (none: the file alone).
    SessionPointerSettings(std::string storeFile, std::optional<std::string> display);

    // The store in the session folder ($XDG_RUNTIME_DIR/pelmo, else
    // pelmo-UID in the temporary folder, see SessionFolder), and the display
    // in $DISPLAY, if any. When the folder is not this user's alone, nothing
    // is read from it and writing fails with the reason.
    static std::unique_ptr<SessionPointerSettings> forThisSession();

    PointerValues read() override;
    [[nodiscard]] bool write(const PointerValues& values, std::string* error = nullptr) override;
    [[nodiscard]] std::optional<std::string> display() const override { return display_; }

    const std::string& storeFile() const { return storeFile_; }

private:
    std::string storeFile_;
    std::optional<std::string> display_;
    std::string refusal_; // why the store's folder must not be used

};

} // namespace pelmo::platform
