#pragma once

#include <string>

namespace pelmo::app {

// The login autostart entry that starts the follower (`pelmoctl follow`) at
// each login, in $XDG_CONFIG_HOME/autostart. pelmoctl's `follow --enable`
// and `--disable` and the program's Applications page both switch it here.
class FollowAutostart {
public:
    // Where the entry lives; empty when there is no configuration folder.
    static std::string path();
    // Whether the entry is there, so that the follower starts at login.
    static bool enabled();
    // Writes the entry atomically. It starts `pelmoctl` when that path needs
    // no quoting in an Exec line, else the pelmoctl on PATH. False with the
    // reason in `why`.
    [[nodiscard]] static bool enable(const std::string& pelmoctl, std::string* why);
    // Removes the entry; no entry is no fault. False with the reason in `why`.
    [[nodiscard]] static bool disable(std::string* why);
};

} // namespace pelmo::app
