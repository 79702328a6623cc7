#pragma once

#include "app/settings/Language.h"

namespace pelmo::app::links {

// The product's web pages, one per language (English, Traditional Chinese,
// Simplified Chinese, German). This is the one place to change them; the
// support page shows and opens them through SupportLinks.

// Program and firmware updates. German readers are sent to the English page.
inline constexpr LanguageTexts SupportPage = {
    "https://www.pelmo.org/en/support",
    "https://www.pelmo.org/zh-tw/support",
    "https://www.pelmo.org/zh-cn/support",
    "https://www.pelmo.org/en/support",
};

// The product's home page, with a site of its own for each language.
inline constexpr LanguageTexts HomePage = {
    "https://www.pelmo.org/en/",
    "https://www.pelmo.org/zh-tw/",
    "https://www.pelmo.org/zh-cn/",
    "https://www.pelmo.org/de/",
};

// The product's page on a social network: one international page for English
// and German, a Taiwanese page on the same network, and a page on a Chinese
// microblogging service.
inline constexpr LanguageTexts SocialNetworkPage = {
    "https://www.facebook.com/pelmomice",
    "https://www.facebook.com/pelmomice.tw",
    "https://weibo.com/pelmomice",
    "https://www.facebook.com/pelmomice",
};

} // namespace pelmo::app::links
