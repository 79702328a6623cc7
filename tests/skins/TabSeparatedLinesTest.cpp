/*
 * Checks TabSeparatedLines::split, which drops # lines and blank lines, cuts CR and keeps each
 * line's number and empty fields, and checks how WordTable uses it.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TabSeparatedLines.h"
#include "WordTable.h"

namespace pelmo::tools {
namespace {

TEST(TabSeparatedLinesTest, LinesKeepTheirNumbersAndEmptyFieldsWhileCommentsAndBlankLinesDrop)
{
    const auto lines = TabSeparatedLines::split("# heading\r\na\tb\r\n\n\t\tc\t\nlast");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].text, "a\tb");
    EXPECT_EQ(lines[0].fields, (std::vector<std::string_view>{"a", "b"}));
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].fields, (std::vector<std::string_view>{"", "", "c", ""}));
    EXPECT_EQ(lines[2].number, 5);
    EXPECT_EQ(lines[2].fields, (std::vector<std::string_view>{"last"}));
}

TEST(TabSeparatedLinesTest, AWordTableKeepsTheTabsOfItsText)
{
    WordTable words;
    std::string error;
    // Only the first tab ends the key; later tabs stay in the text.
    ASSERT_TRUE(words.parse("ok\tApply\tnow\r\n", "en.tsv", &error)) << error;
    EXPECT_EQ(words.find("ok"), "Apply\tnow");
}

} // namespace
} // namespace pelmo::tools
