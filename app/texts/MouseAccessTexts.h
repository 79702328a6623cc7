#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The notice for a mouse that is there but that the system does not let this
// user open. "{rule}", "{source}" and "{folder}" stand for the udev rule's
// place, this tree's copy of it and the folder udev reads it from; the two
// udevadm commands follow the install rows as they are typed, untranslated.
enum class MouseAccessText : std::size_t {
    Refused,        // first line: what is wrong
    SeatOnly,       // the rule is in place: only the machine's own seat may open the mouse
    CopyRule,       // the rule is missing: copy it, then the commands
    RuleInSources,  // stands for {source} when the program runs from its build tree
    ReinstallRule,  // the package's rule is missing: reinstall, then the commands
    OrReplug,       // after the commands
};
inline constexpr std::size_t kMouseAccessTextRows = 6;
extern const std::array<LanguageTexts, kMouseAccessTextRows> MouseAccessTextTable;

} // namespace pelmo::app
