/*
 * Builds the warning shown before an apply that would shorten macros, listing each cut that
 * macrosCutForMouse finds in the store. When there are no cuts, no warning is returned.
 */
#include "app/shell/MacroCutNotice.h"

#include "app/link/ProfileConversion.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {

[[nodiscard]] std::optional<std::string> macroCutNotice(const SettingsStore& store)
{
    const std::vector<MacroCut> cuts = macrosCutForMouse(store);
    if (cuts.empty())
        return std::nullopt;
    std::string text = "The mouse holds at most 128 events of one macro and 164 events of all the macros of one "
                       "profile. This apply would send:\n";
    for (const MacroCut& cut : cuts) {
        // Profiles are shown numbered from 1.
        text += "- Profile " + std::to_string(cut.profile + 1) + ": ";
        // A slot of 0 or more names one macro, cut to `kept` of its `events`: profile 0 with kept
        // 128 and events 150 reads "- Profile 1: macro "name" cut to its first 128 of 150 events."
        // A negative slot reports the profile's total instead.
        if (cut.slot >= 0)
            text += "macro \"" + displayText(fieldText(store.macros[cut.slot].name)) + "\" cut to its first " +
                    std::to_string(cut.kept) + " of " + std::to_string(cut.events) + " events.\n";
        else
            text += "macros of " + std::to_string(cut.events) +
                    " events together, which the mouse refuses for this profile.\n";
    }
    text += "Confirm in the next window to apply anyway, or cancel it and shorten the macros first.";
    return text;
}

} // namespace pelmo::app
