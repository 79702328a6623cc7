/*
 * Manages the login autostart entry for the follower under the user's configuration folder. path()
 * derives its location, enabled() tests for a regular file there, enable() writes the
 * kFollowAutostartEntry text and disable() deletes the file. Before it is written, the entry's
 * Exec and TryExec commands point at the given pelmoctl when that path needs no quoting.
 */
#include "app/follow/FollowAutostart.h"

#include <cstdint>
#include <filesystem>
#include <span>

#include "FollowAutostartEntry.h"
#include "platform/files/AtomicFile.h"
#include "platform/system/ConfigFolder.h"

namespace pelmo::app {

namespace {

// The path must start with '/' and hold only letters, digits and "/._+-". Anything else, such as a
// space, keeps the template's bare pelmoctl. Each key is searched right after a newline, so only
// the first line that begins with it is rewritten. For example, "/usr/local/bin/pelmoctl" turns
// "Exec=pelmoctl" into "Exec=/usr/local/bin/pelmoctl" and keeps the rest of the line.
std::string entryText(const std::string& pelmoctl)
{
    std::string entry = kFollowAutostartEntry;
    const bool plain = !pelmoctl.empty() && pelmoctl.front() == '/'
                       && pelmoctl.find_first_not_of(
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-")
                              == std::string::npos;
    if (plain) {
        for (const std::string key : {"Exec=pelmoctl", "TryExec=pelmoctl"})
            if (const std::size_t at = entry.find("\n" + key); at != std::string::npos)
                entry.replace(at + 1, key.size(), key.substr(0, key.find('=') + 1) + pelmoctl);
    }
    return entry;
}

} // namespace

std::string FollowAutostart::path()
{
    const std::string folder = platform::userConfigFolder();
    return folder.empty() ? folder : folder + "/autostart/" + kFollowAutostartFile;
}

bool FollowAutostart::enabled()
{
    const std::string where = path();
    std::error_code error;
    return !where.empty() && std::filesystem::is_regular_file(where, error);
}

bool FollowAutostart::enable(const std::string& pelmoctl, std::string* why)
{
    const std::string where = path();
    if (where.empty()) {
        if (why)
            *why = "neither $XDG_CONFIG_HOME nor $HOME names a folder, so there is no place for the autostart entry";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(where).parent_path();
    std::error_code error;
    // create_directories also succeeds when the folder already exists. Only a real error stops
    // enable before anything is written.
    std::filesystem::create_directories(folder, error);
    if (error) {
        if (why)
            *why = "cannot create the folder " + folder.string() + ": " + error.message();
        return false;
    }
    const std::string text = entryText(pelmoctl);
    return platform::writeFileAtomically(where, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                         why, platform::Durability::Synced, platform::NewFileAccess::Everyone);
}

bool FollowAutostart::disable(std::string* why)
{
    const std::string where = path();
    std::error_code error;
    // When no file exists, remove returns false without setting error, so a missing entry counts
    // as success. An empty path also succeeds without touching anything.
    if (!where.empty() && !std::filesystem::remove(where, error) && error) {
        if (why)
            *why = "cannot remove " + where + ": " + error.message();
        return false;
    }
    return true;
}

} // namespace pelmo::app
