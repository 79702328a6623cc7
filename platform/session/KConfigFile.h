#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmo::platform {

// A KDE configuration file (kdeglobals, kcminputrc): "[Group]" headers, or
// "[Group][Sub]" for nested groups, and "Key=Value" lines. Setting a key
// keeps every other line, comment and group as it was.
class KConfigFile {
public:
    // Reads `path`; a missing file is an empty one. One that cannot be read
    // whole reads as empty and refuses to be saved.
    explicit KConfigFile(std::string path);

    std::optional<std::string> value(const std::string& group, const std::string& key) const;
    void set(const std::string& group, const std::string& key, const std::string& value);

    // Replaces the file atomically; false with `error` when it cannot be.
    [[nodiscard]] bool save(std::string& error) const;

    // $XDG_CONFIG_HOME/`name`, else ~/.config/`name`; empty without either.
    static std::string userFile(const std::string& name);

private:
    std::string path_;
    std::vector<std::string> lines_;
    std::string unreadable_; // why the file standing at path_ was not read
};

} // namespace pelmo::platform
