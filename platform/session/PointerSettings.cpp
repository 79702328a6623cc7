/*
 * Gives each pointer setting a readable name and builds one sentence about the settings a desktop
 * ignores. describeUntaken opens with "this desktop does not take the" and joins later entries
 * with "; nor the".
 */
#include "platform/session/PointerSettings.h"

namespace pelmo::platform {

std::string pointerSettingName(PointerSetting setting)
{
    switch (setting) {
    case PointerSetting::PointerSpeed:
        return "pointer speed";
    case PointerSetting::DoubleClickTime:
        return "double-click time";
    case PointerSetting::WheelLines:
        return "wheel lines";
    }
    // Reached only for a value outside the three enumerators.
    return "pointer setting";
}

std::string describeUntaken(const std::vector<UntakenSetting>& untaken)
{
    std::string text;
    for (const UntakenSetting& each : untaken) {
        // For two entries this gives "this desktop does not take the pointer speed (why1); nor the
        // wheel lines (why2)".
        text += text.empty() ? "this desktop does not take the " : "; nor the ";
        text += pointerSettingName(each.setting) + " (" + each.why + ")";
    }
    return text;
}

} // namespace pelmo::platform
