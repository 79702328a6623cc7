/*
 * Builds how a profile is shown from the localized prefix and its number, adding a separator and
 * the profile's name only when that name is not empty.
 */
#include "app/texts/ProfileCaption.h"

#include "app/settings/ProfileNames.h"
#include "app/texts/ApplicationsPageTexts.h"
#include "app/texts/TextTable.h"

namespace pelmo::app {

std::string profileCaption(const ProfileNames& names, int profile, std::uint8_t languageIndex)
{
    std::string shown = std::string(text(ApplicationsPageTextTable, ApplicationsPageText::ProfilePrefix, languageIndex))
                        + std::to_string(profile);
    if (const std::string& name = names.name(profile); !name.empty())
        shown += " \xC2\xB7 " + name;
    return shown;
}

} // namespace pelmo::app
