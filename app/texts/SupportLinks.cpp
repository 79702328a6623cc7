/*
 * Gives the support page two views of the product addresses: bare ones to open, and a display
 * table whose home and social rows carry a blank on each side.
 */
#include "app/texts/SupportLinks.h"

#include <string>

#include "app/texts/ProductLinks.h"
#include "app/texts/TextTable.h"

namespace pelmo::app {

namespace {

// Unpadded rows in the display table's order; both support rows hold the same page.
constexpr std::array<LanguageTexts, kSupportLinkRows> bareAddresses = {
    links::SupportPage,
    links::SupportPage,
    links::HomePage,
    links::SocialNetworkPage,
};

using BlankedAddresses = std::array<std::string, kLanguageCount>;

BlankedAddresses blanked(const LanguageTexts& addresses)
{
    BlankedAddresses result;
    for (std::size_t language = 0; language < kLanguageCount; ++language)
        result[language] = " " + std::string(addresses[language]) + " ";
    return result;
}

} // namespace

const std::array<LanguageTexts, kSupportLinkRows>& supportLinkTable()
{
    // Made once from the bare addresses, so that each address is written in
    // one place only.
    static const BlankedAddresses home = blanked(links::HomePage);
    static const BlankedAddresses social = blanked(links::SocialNetworkPage);
    // The static padded strings outlive this table, so the views it holds into them stay valid.
    static const std::array<LanguageTexts, kSupportLinkRows> table = {{
        links::SupportPage,
        links::SupportPage,
        {{home[0], home[1], home[2], home[3]}},
        {{social[0], social[1], social[2], social[3]}},
    }};
    return table;
}

std::string_view supportLinkAddress(SupportLink row, std::uint8_t languageIndex)
{
    return text(bareAddresses, row, languageIndex);
}

} // namespace pelmo::app
