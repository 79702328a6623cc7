#pragma once

#include <cstdint>
#include <string>

namespace pelmo::app {

class ProfileNames;

// How profile 1-5 is shown to the user in `languageIndex`: by number, and
// by its name when it has one ("Profile 2 · Drawing").
std::string profileCaption(const ProfileNames& names, int profile, std::uint8_t languageIndex);

} // namespace pelmo::app
