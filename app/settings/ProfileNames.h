#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/ReadResult.h"

namespace pelmo::app {

// The user's names for the five on-board profiles. The mouse knows its
// profiles only by number, so the names live in the data folder beside the
// settings (profile/Names: five lines of UTF-8, one per profile, empty for
// none) and are never sent to the mouse. A name is at most 32 characters, has
// no control characters, is not itself a profile number, and names one
// profile only, so that it can stand wherever a profile number is taken.
class ProfileNames {
public:
    static constexpr std::size_t kMaxCharacters = 32;

    // NotOpened when there is no file (no names yet) or it cannot be opened;
    // Unusable when it is not a names file. Nothing changes unless Ok.
    ReadResult read(const std::string& path);
    [[nodiscard]] bool write(const std::string& path);
    const std::string& lastError() const { return error_; }

    // Profile 1-5's name; empty when it has none.
    const std::string& name(int profile) const { return names_.at(static_cast<std::size_t>(profile - 1)); }
    // Names profile 1-5 (an empty name removes it); the reason when the
    // name cannot be taken.
    [[nodiscard]] std::optional<std::string> setName(int profile, std::string_view name);

    // The profile that `text` means: a number 1-5, or a profile's name
    // (without regard to ASCII case); 0 when it means none.
    int profileFor(std::string_view text) const;

    // Why `name` cannot name a profile; none when it can. `profile` is the
    // profile it would name, so that renaming to its own name is no clash.
    std::optional<std::string> nameProblem(std::string_view name, int profile) const;

private:
    std::array<std::string, 5> names_;
    std::string error_;
};

} // namespace pelmo::app
