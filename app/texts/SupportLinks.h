#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings/Language.h"

namespace pelmo::app {

// The addresses the support page's buttons and link labels open: the update
// pages (one row for each update button) and the home and social-network
// pages, per language.
enum class SupportLink : std::size_t {
    AppUpdate,
    FirmwareUpdate,
    HomePage,
    SocialNetwork,
};
inline constexpr std::size_t kSupportLinkRows = 4;

// The addresses as the support page uses them: the home and social-network
// addresses carry one blank before and one after, which the link labels show.
const std::array<LanguageTexts, kSupportLinkRows>& supportLinkTable();

// The bare address of a row (no blanks), as a link's tooltip shows it; none
// for a row past the table.
std::string_view supportLinkAddress(SupportLink row, std::uint8_t languageIndex);

} // namespace pelmo::app
