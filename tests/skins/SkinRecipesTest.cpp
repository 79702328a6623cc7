/*
 * Checks the parsers behind the skin build. WordTable reads key, tab, text lines. SkinRecipes
 * joins a manifest of pictures (file, width, height, folders, use) with recipes that name an SVG
 * source and name=value pairs, where @presets expand to their own pairs. Both report mistakes with
 * the file name and the line number.
 */
#include <gtest/gtest.h>

#include "SkinRecipes.h"
#include "WordTable.h"

namespace pelmo::tools {
namespace {

TEST(WordTableTest, ReadsKeysAndTextsAndSkipsNotes)
{
    WordTable words;
    std::string error;
    // The note and the blank line are skipped, the CRLF end is cut, and spaces inside the text are
    // kept.
    ASSERT_TRUE(words.parse("# a note\n\napply\tÜbernehmen\r\nspaced\t  two  words \n", "de.tsv", &error)) << error;
    EXPECT_EQ(words.find("apply"), "Übernehmen");
    EXPECT_EQ(words.find("spaced"), "  two  words ");
    // "note" occurs only inside the skipped note line, so it never becomes a key.
    EXPECT_EQ(words.find("note"), std::nullopt);
    EXPECT_EQ(words.entries().size(), 2u);
}

TEST(WordTableTest, ALineWithoutTabOrAKeyGivenTwiceIsRefused)
{
    // Line numbers count every line of the text, so the broken second line is reported as
    // de.tsv:2.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"ok\tOK\nbroken line\n", "de.tsv:2: expected a key, a tab and the text"},
        {"\tno key\n", "de.tsv:1: expected a key"},
        {"ok\tOK\nok\tJa\n", "de.tsv:2: the key ok is given twice"},
    };
    for (const Case& c : cases) {
        WordTable words;
        std::string error;
        EXPECT_FALSE(words.parse(c.text, "de.tsv", &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The header line starts with # and is skipped. The blank inside the last file name shows that
// fields are split on tabs only.
constexpr const char* kManifest = "# file\twidth\theight\tfolders\tuse\n"
                                  "Apply1.png\t110\t34\tall\tbutton\n"
                                  "Mask.bmp\t1025\t701\tPelmoSkin\toutline\n"
                                  "Name Blank .png\t5\t6\tall\tthe blank is part of the name\n";

TEST(SkinRecipesTest, JoinsTheManifestWithRecipesAndPresets)
{
    SkinRecipes recipes;
    std::string error;
    ASSERT_TRUE(recipes.parse(kManifest,
                              "@normal\tface=#262B34 text=#E8EAED\n"
                              "@hot\tface=#2F3540 @normal\n"
                              "Apply1.png\tbutton.svg\tcaption=$apply @hot text=#FF3C3C width=999\n"
                              "Mask.bmp\tmask.svg\n"
                              "Name Blank .png\tbox.svg\n",
                              &error))
        << error;
    const auto& pictures = recipes.pictures();
    ASSERT_EQ(pictures.size(), 3u);

    // Apply1's pairs expand in order: caption; then @hot gives face #2F3540, and its @normal gives
    // face #262B34 and text #E8EAED; then text #FF3C3C and width 999. The last face and text win,
    // and width 999 gives way to the manifest's 110.
    const SkinPicture& apply = pictures[0];
    EXPECT_EQ(apply.file, "Apply1.png");
    EXPECT_EQ(apply.format, SkinPicture::Format::Png);
    EXPECT_FALSE(apply.baseFolderOnly);
    EXPECT_EQ(apply.source, "button.svg");
    // A preset brings its values, later pairs override earlier ones, and the
    // manifest's size wins over the recipe's.
    EXPECT_EQ(apply.values.at("face"), "#262B34");
    EXPECT_EQ(apply.values.at("text"), "#FF3C3C");
    EXPECT_EQ(apply.values.at("caption"), "$apply");
    EXPECT_EQ(apply.values.at("width"), "110");
    EXPECT_EQ(apply.values.at("height"), "34");

    // Mask.bmp is listed for a single folder, so it is flagged baseFolderOnly.
    EXPECT_EQ(pictures[1].format, SkinPicture::Format::Bmp);
    EXPECT_TRUE(pictures[1].baseFolderOnly);
    EXPECT_EQ(pictures[2].file, "Name Blank .png");
}

TEST(SkinRecipesTest, AMismatchBetweenManifestAndRecipesIsAnError)
{
    // Recipe errors name recipes.tsv and manifest errors name pictures.tsv, each with its line
    // where the message carries one.
    struct Case {
        const char* manifest;
        const char* recipes;
        const char* says;
    } cases[] = {
        {kManifest, "Apply1.png\tbutton.svg\nMask.bmp\tmask.svg\n", "Name Blank .png of pictures.tsv has no recipe"},
        {kManifest, "Other.png\tbutton.svg\n", "recipes.tsv:1: Other.png is not in pictures.tsv"},
        {kManifest, "Apply1.png\tbutton.svg\nApply1.png\tbutton.svg\n", "recipes.tsv:2: Apply1.png has two recipes"},
        {kManifest, "Apply1.png\tbutton.svg\t@later\n@later\ta=1\n", "the preset @later is not defined above"},
        {kManifest, "Apply1.png\tbutton.svg\tcaption\n", "expected name=value, found caption"},
        {"A.png\t0\t34\tall\tx\n", "", "pictures.tsv:1: A.png: the size is not two numbers"},
        {"A.png\t10\t34px\tall\tx\n", "", "the size is not two numbers"},
        {"A.gif\t10\t34\tall\tx\n", "", "a picture is a .png or a .bmp file"},
        {"A.png\t10\t34\tsome\tx\n", "", "the folders are \"all\" or \"PelmoSkin\""},
        {"A.png\t10\t34\tall\tx\nA.png\t10\t34\tall\tx\n", "", "pictures.tsv:2: A.png is listed twice"},
    };
    // Each case breaks one rule: a manifest entry without a recipe, a recipe for an unlisted file,
    // a repeated recipe, a preset used before its definition, a pair without =, a zero or
    // non-numeric size, another file type, an unknown folder word, or a file listed twice.
    for (const Case& c : cases) {
        SkinRecipes recipes;
        std::string error;
        EXPECT_FALSE(recipes.parse(c.manifest, c.recipes, &error)) << c.recipes;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace pelmo::tools
