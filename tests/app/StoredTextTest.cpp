/*
 * Tests the helpers that move text into and out of fixed-size char fields. fieldText reads up to
 * the first zero, or to the field's end when there is none. storeFieldText writes UTF-8 cut at a
 * character boundary, replaces bad bytes with '?' and zeroes the rest of the field. displayText
 * turns bytes that are not UTF-8 into U+FFFD, and profileLabelText does the same while dropping a
 * final ".zrp" from longer names.
 */
#include "app/settings/StoredText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pelmo::app {
namespace {

using namespace std::literals;

TEST(StoredText, AFieldWithoutItsZeroIsReadAsTheWholeFieldAndNoFurther)
{
    // The field sits just before another array, so a read running past its four bytes would pick
    // up "XYZ".
    struct {
        char field[4];
        char after[4];
    } record;
    std::memcpy(record.field, "abcd", 4);
    std::memcpy(record.after, "XYZ", 4);
    EXPECT_EQ(fieldText(record.field), "abcd");
    std::memcpy(record.field, "ab\0d", 4);
    EXPECT_EQ(fieldText(record.field), "ab");
}

TEST(StoredText, StoringCutsAtACharacterBoundaryAndZeroesTheRest)
{
    struct Case {
        std::string_view text;
        std::string_view stored;
    };
    // Six bytes of room and a terminating zero: "ab" + two-byte "é" +
    // three-byte "€" is seven bytes, so the "€" goes whole.
    const Case cases[] = {
        {"abc", "abc"},
        {"ab\xC3\xA9\xE2\x82\xAC", "ab\xC3\xA9"},
        {"abcdefgh", "abcdef"},
        {"a\xFF" "b", "a?b"},            // not UTF-8: replaced, as a conversion would
        {"\xE2\x82", "??"},              // a character cut short
        {"\xED\xA0\x80", "???"},         // a surrogate
        {"ab\0cd"sv, "ab"},              // a zero ends the text
    };
    for (const Case& c : cases) {
        char field[7];
        // Prefilling with 'x' lets the loop below prove that every byte after the stored text is
        // zeroed.
        std::memset(field, 'x', sizeof field);
        storeFieldText(field, c.text);
        EXPECT_EQ(fieldText(field), c.stored);
        for (std::size_t i = c.stored.size(); i < sizeof field; ++i)
            EXPECT_EQ(field[i], '\0') << "byte " << i << " of " << c.stored;
    }
}

TEST(StoredText, DisplayTextReplacesWhatIsNotUtf8)
{
    EXPECT_EQ(displayText("Macro_1 \xE5\xB7\xA6"), "Macro_1 \xE5\xB7\xA6");
    // Each bad sequence becomes the three-byte U+FFFD: the lone 0x80 once, and the overlong 0xC0
    // 0xAF once for each of its bytes.
    EXPECT_EQ(displayText("\x80x\xC0\xAF"), "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(StoredText, ProfileLabelsDropAFinalZrpOnlyFromNamesLongerThanIt)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"best.zrp", "best"}, {"best.ZRP", "best"}, {"a.zrp.zrp", "a.zrp"}, {".zrp", ".zrp"},
        {"best.zrpx", "best.zrpx"}, {"zrp", "zrp"}, {"", ""}, {"x\x80.zrp", "x\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileLabelText(c.stored), c.shown) << c.stored;
}

} // namespace
} // namespace pelmo::app
