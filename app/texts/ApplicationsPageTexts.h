#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The texts the applications page writes itself: the choices of the profile
// boxes, the line shown when no other application has a window open, the
// follower's state under its switch, and the beginnings of its faults (the
// reasons that follow them come from the files and the desktop).
enum class ApplicationsPageText : std::size_t {
    StayOnCurrentProfile,
    ProfilePrefix,
    NoOpenApplication,
    FollowingOn,
    FollowingOff,
    RulesUnusable,
    ChangeNotSaved,
    NoWindowList,
    SwitchNotChanged,
};
inline constexpr std::size_t kApplicationsPageTextRows = 9;
extern const std::array<LanguageTexts, kApplicationsPageTextRows> ApplicationsPageTextTable;

} // namespace pelmo::app
