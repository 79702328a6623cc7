#include "app/texts/Languages.h"

namespace pelmo::app {

// The blanks around the box names pad them inside the combo box. German has
// no box name: the box never offers it.
const std::array<LanguageInfo, kLanguageCount> LanguageTable = {{
    {" English ", 1, "PelmoSkin"},
    {" 繁體中文 ", 2, "PelmoSkin1"},
    {" 简体中文 ", 3, "PelmoSkin2"},
    {{}, 1, "PelmoSkin3"},
}};

const LanguageInfo& languageInfo(std::uint8_t languageIndex)
{
    return LanguageTable[languageColumn(languageIndex)];
}

} // namespace pelmo::app
