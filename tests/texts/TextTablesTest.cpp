/*
 * Checks the translated text tables: exact blanks and line feeds in chosen cells, empty text for a
 * row past the end, English for a language index past the last, non-empty well-formed UTF-8 in
 * every cell, which function-name row each stored button function reads, and how the support link
 * rows are built from the link arrays. allTables gathers every table with the row count it must
 * have, so the range and UTF-8 tests cover each one in the same loop.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/texts/ApplicationsPageTexts.h"
#include "app/texts/AssignmentMenuTexts.h"
#include "app/texts/FunctionNames.h"
#include "app/texts/KeyPopupTexts.h"
#include "app/texts/Languages.h"
#include "app/texts/MacroEventTexts.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/PlaybackOptionTexts.h"
#include "app/texts/ProductLinks.h"
#include "app/texts/SupportLinks.h"
#include "app/texts/TextTable.h"
#include "platform/graphics/Utf8.h"

using namespace pelmo::app;

namespace {

// The name labels failures; the range test asserts the row count first, so a table that grows or
// shrinks fails there instead of being checked only partly.
struct NamedTable {
    const char* name;
    std::span<const LanguageTexts> rows;
    std::size_t expectedRows;
};

// The left-button warning is a single entry, wrapped in a one-element span so it goes through the
// same text() lookups as the tables.
std::vector<NamedTable> allTables()
{
    return {
        {"function names", FunctionNameTable, 32},
        {"key popup", KeyPopupTextTable, 5},
        {"main window", MainWindowTextTable, 6},
        {"applications page", ApplicationsPageTextTable, kApplicationsPageTextRows},
        {"support links", supportLinkTable(), 4},
        {"assignment menu", AssignmentMenuTextTable, 8},
        {"playback options", PlaybackOptionTextTable, 5},
        {"left-button warning", std::span<const LanguageTexts>(&LeftButtonWarningText, 1), 1},
    };
}

// The loop ends only because Utf8::next moves offset forward on every call; the first decoded
// replacement code point makes the text count as malformed.
bool isWellFormedUtf8(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();)
        if (pelmo::platform::Utf8::next(text, offset) == pelmo::platform::Utf8::replacement)
            return false;
    return true;
}

} // namespace

// Whole cells are compared, so a dropped or added blank, a collapsed run of blanks or a missing
// line feed fails the case.
TEST(TextTables, KeepTheirBlanksAndLineFeedsExactly)
{
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {macroEventText(3, 0), " Sec Delay "},
        {macroEventText(3, 2), " 秒延时 "},
        {macroEventText(4, 0), "Left Click        "},
        {macroEventText(10, 3), "Einzeln runterscrollen   "},
        {text(FunctionNameTable, 3, 0), "Browser Forward "},
        {text(FunctionNameTable, 12, 1), " 左鍵三擊"},
        {text(FunctionNameTable, 4, 1), " 上一頁 "},
        {text(FunctionNameTable, 4, 2), " 上一页 "},
        {text(FunctionNameTable, 31, 2), "Macro_15"},
        {text(KeyPopupTextTable, KeyPopupText::SingleKeyTitle, 0), "Single    Key    Setting"},
        {text(KeyPopupTextTable, KeyPopupText::EditMacroDelayTitle, 1), " 編 輯 巨 集 列 裱 中 延 遲 時 間 "},
        {text(MainWindowTextTable, MainWindowText::NoProfileHint, 0),
         "Please select at least one of the five\n profiles to start customization."},
        {text(MainWindowTextTable, MainWindowText::FirmwareVersionPrefix, 1), "目前韌體版本 ： "},
        {text(AssignmentMenuTextTable, AssignmentMenuText::Macros, 0), " Macro                     >> "},
        {text(AssignmentMenuTextTable, AssignmentMenuText::LeftButton, 3), " Linke Maustaste       >>"},
        {text(PlaybackOptionTextTable, PlaybackOptionText::PlayNTimes, 0), " Play N times:"},
        {text(PlaybackOptionTextTable, PlaybackOptionText::RepeatCountLabel, 2), " 定义N : "},
        {text(std::span(&LeftButtonWarningText, 1), 0, 1), "{u}  至少一個按鍵被設置為鼠標左鍵!  {/u} "},
        {text(std::span(&LeftButtonWarningText, 1), 0, 3),
         "{u}At least one button is assigned to the left button!{/u} "},
        {languageInfo(0).boxName, " English "},
        {languageInfo(2).boxName, " 简体中文 "},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.actual, each.expected);
}

// Index 4 is taken as the first language past the table's columns, and 99 and 255 as far ones; all
// three must read column 0 in every row.
TEST(TextTables, NeverReadPastATableAndReadEnglishForAnIndexThatIsNoLanguage)
{
    constexpr std::size_t huge = std::numeric_limits<std::size_t>::max();
    for (const NamedTable& table : allTables()) {
        SCOPED_TRACE(table.name);
        ASSERT_EQ(table.rows.size(), table.expectedRows);
        // A row equal to the size and a row of SIZE_MAX both read as empty text, whatever the
        // language.
        EXPECT_EQ(text(table.rows, table.rows.size(), 0), "");
        EXPECT_EQ(text(table.rows, huge, 2), "");
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            for (std::uint8_t language : {std::uint8_t{4}, std::uint8_t{99}, std::uint8_t{255}})
                EXPECT_EQ(text(table.rows, row, language), table.rows[row][0]);
    }
    // The lookups outside the generic tables keep the same rules: macroEventText gives empty text
    // past its rows and row 0's English for language 200.
    EXPECT_EQ(macroEventText(kMacroEventTextRows, 0), "");
    EXPECT_EQ(macroEventText(huge, 0), "");
    EXPECT_EQ(macroEventText(0, 200), " Up   ");
    EXPECT_EQ(supportLinkAddress(static_cast<SupportLink>(kSupportLinkRows), 0), "");
    // languageInfo falls back too: index 4 gets the default skin folder and 255 the font of
    // language 0.
    EXPECT_EQ(languageInfo(4).skinFolder, "PelmoSkin");
    EXPECT_EQ(languageInfo(255).defaultFont, languageInfo(0).defaultFont);
}

// The failure message names table, row and language, since one loop checks every cell of every
// table.
TEST(TextTables, HoldWellFormedUtf8InEveryCell)
{
    for (const NamedTable& table : allTables())
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            for (std::size_t language = 0; language < kLanguageCount; ++language) {
                const std::string_view cell = table.rows[row][language];
                EXPECT_FALSE(cell.empty()) << table.name << " row " << row << " language " << language;
                EXPECT_TRUE(isWellFormedUtf8(cell)) << table.name << " row " << row << " language " << language;
            }
}

// A macro has no fixed row, because each macro reads its own name from kFirstMacroNameRow on;
// codes outside the enum (0, 19 and -1 cast) get no row either.
TEST(FunctionNames, NameEveryStoredFunctionByItsListPositionAndMacrosByTheirOwnName)
{
    struct Case {
        ButtonFunction function;
        std::optional<std::size_t> row;
        std::string_view english;
    } cases[] = {
        {ButtonFunction::LeftClick, 0, "Left Click"},
        {ButtonFunction::ScrollUp, 5, "Scroll Up "},
        {ButtonFunction::DpiUp, 7, "DPI Up"},
        {ButtonFunction::SniperSwitch, 13, "Sniper Switch"},
        {ButtonFunction::Macro, std::nullopt, ""},
        {ButtonFunction::SingleKey, 14, "Single Key"},
        {ButtonFunction::Disable, 15, "Disable"},
        {ButtonFunction::Default, 16, "Default"},
        {static_cast<ButtonFunction>(0), std::nullopt, ""},
        {static_cast<ButtonFunction>(19), std::nullopt, ""},
        {static_cast<ButtonFunction>(-1), std::nullopt, ""},
    };
    for (const Case& each : cases) {
        // The trace shows the numeric code, which is what tells apart the cases cast from plain
        // numbers.
        SCOPED_TRACE(code(each.function));
        const std::optional<std::size_t> row = functionNameRow(each.function);
        EXPECT_EQ(row, each.row);
        // Only a function that has a row is looked up; the English there keeps its blanks, as
        // "Scroll Up " shows.
        if (row) {
            EXPECT_EQ(text(FunctionNameTable, *row, 0), each.english);
        }
    }
    // With 32 rows, row 16 "Default" and row 31 "Macro_15", the macro names take rows 17 to 31, so
    // kFirstMacroNameRow must be 17.
    EXPECT_EQ(text(FunctionNameTable, kFirstMacroNameRow, 0), "Macro_1");
}

// Home and social rows show the address with one blank on each side; the two update rows show the
// support page address bare, and supportLinkAddress must agree with the links arrays for every
// language.
TEST(SupportLinks, ShowHomeAndSocialAddressesWithOneBlankEachSideAndSendGermanReadersToTheEnglishSupportPage)
{
    const auto& table = supportLinkTable();
    for (std::uint8_t language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(static_cast<int>(language));
        for (SupportLink row : {SupportLink::HomePage, SupportLink::SocialNetwork})
            EXPECT_EQ(text(table, row, language), " " + std::string(supportLinkAddress(row, language)) + " ");
        for (SupportLink row : {SupportLink::AppUpdate, SupportLink::FirmwareUpdate}) {
            EXPECT_EQ(text(table, row, language), supportLinkAddress(row, language));
            EXPECT_EQ(text(table, row, language), links::SupportPage[language]);
        }
        EXPECT_EQ(supportLinkAddress(SupportLink::HomePage, language), links::HomePage[language]);
        EXPECT_EQ(supportLinkAddress(SupportLink::SocialNetwork, language), links::SocialNetworkPage[language]);
    }
    // Language 3, the German readers of the test name, keeps its own home page but reads the
    // English update and social addresses.
    EXPECT_EQ(supportLinkAddress(SupportLink::AppUpdate, 3), supportLinkAddress(SupportLink::AppUpdate, 0));
    EXPECT_NE(supportLinkAddress(SupportLink::HomePage, 3), supportLinkAddress(SupportLink::HomePage, 0));
    EXPECT_EQ(supportLinkAddress(SupportLink::SocialNetwork, 3), supportLinkAddress(SupportLink::SocialNetwork, 0));
}
