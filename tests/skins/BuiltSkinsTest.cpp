#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

#include "SkinRecipes.h"
#include "WordTable.h"
#include "platform/files/AtomicFile.h"
#include "ui/painter/WindowShape.h"
#include "ui/resources/ImageDecoder.h"

namespace pelmo::tools {
namespace {

// The skin folders the build draws next to the program, in the order of the
// language index, and the word table each is drawn with.
constexpr std::array<const char*, 4> kFolders = {"PelmoSkin", "PelmoSkin1", "PelmoSkin2", "PelmoSkin3"};
constexpr std::array<const char*, 4> kWordTables = {"en", "zh-Hant", "zh-Hans", "de"};

// The cut-outs of the eleven mouse buttons that the main window takes from
// MCBox.bmp (normal) and MCBox2.bmp (lit) while the pointer is over a button.
constexpr std::array<platform::Rect, 11> kMouseButtons = {{
    {455, 270, 490, 318}, {516, 270, 552, 318}, {494, 286, 514, 318}, {496, 328, 510, 341},
    {496, 342, 510, 353}, {612, 311, 629, 339}, {623, 339, 636, 364}, {378, 311, 394, 339},
    {371, 339, 383, 363}, {586, 286, 603, 307}, {402, 286, 420, 307},
}};
// The areas of the main control picture that show the sensor mode: its title
// and its panel, which differ between MCBox.bmp, MCBox2.bmp and MCBox3.bmp.
constexpr platform::Rect kSensorTitle = {678, 146, 851, 195};
constexpr platform::Rect kSensorPanel = {668, 210, 989, 500};

class BuiltSkinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        recipes_ = new SkinRecipes;
        ASSERT_TRUE(recipes_->load(std::string(PELMO_SKINS_SOURCE) + "/pictures.tsv",
                                   std::string(PELMO_SKINS_SOURCE) + "/art/recipes.tsv", &error))
            << error;
    }
    static void TearDownTestSuite()
    {
        delete recipes_;
        recipes_ = nullptr;
    }

    static std::string path(const char* folder, const std::string& file)
    {
        return std::string(PELMO_SKINS_OUTPUT) + "/" + folder + "/" + file;
    }
    static std::unique_ptr<ui::LoadedImage> load(const char* folder, const std::string& file)
    {
        auto bytes = platform::readWholeFile(path(folder, file));
        return bytes ? ui::ImageDecoder::decode(*bytes, 0) : nullptr;
    }
    // Whether two pixels differ visibly. The rasteriser dithers gradients by
    // where a picture lies on its drawing, so equal drawings may differ by a
    // step or two in a channel.
    static bool distinct(std::uint32_t a, std::uint32_t b)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (difference > 4 || difference < -4)
                return true;
        }
        return false;
    }
    // The share of the pixels of `area` in which two pictures differ.
    static double differing(const ui::LoadedImage& a, const ui::LoadedImage& b, const platform::Rect& area)
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += distinct(a.bitmap.pixel(x, y), b.bitmap.pixel(x, y));
        return static_cast<double>(count) / (area.width() * area.height());
    }

    static SkinRecipes* recipes_;
};

SkinRecipes* BuiltSkinsTest::recipes_ = nullptr;

TEST_F(BuiltSkinsTest, EveryPictureIsInEveryFolderAsARealFileOfItsSize)
{
    ASSERT_EQ(recipes_->pictures().size(), 100u);
    for (const char* folder : kFolders) {
        for (const SkinPicture& picture : recipes_->pictures()) {
            SCOPED_TRACE(std::string(folder) + "/" + picture.file);
            auto bytes = platform::readWholeFile(path(folder, picture.file));
            if (picture.baseFolderOnly && std::string(folder) != "PelmoSkin")
                continue;
            ASSERT_TRUE(bytes) << "missing";
            ASSERT_GT(bytes->size(), 54u);
            if (picture.format == SkinPicture::Format::Bmp) {
                EXPECT_EQ((*bytes)[0], 'B');
                EXPECT_EQ((*bytes)[1], 'M');
                EXPECT_EQ((*bytes)[28], 24) << "not a 24-bit bitmap";
                EXPECT_EQ((*bytes)[30], 0) << "compressed";
            } else {
                const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
                EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes->begin())) << "not a PNG";
            }
            auto image = ui::ImageDecoder::decode(*bytes, 0);
            ASSERT_TRUE(image) << "does not decode";
            EXPECT_EQ(image->width, picture.width);
            EXPECT_EQ(image->height, picture.height);
        }
    }
}

// Many image strings carry mask='0xffffffff', which cuts away every opaque
// white pixel; the pictures draw in off-white where they mean a light colour.
TEST_F(BuiltSkinsTest, NoPictureHasPureWhiteThatAColourKeyWouldCutAway)
{
    for (const char* folder : kFolders) {
        for (const SkinPicture& picture : recipes_->pictures()) {
            if (picture.baseFolderOnly)
                continue;
            auto image = load(folder, picture.file);
            ASSERT_TRUE(image) << folder << "/" << picture.file;
            int white = 0;
            for (std::uint32_t pixel : image->bitmap.pixels())
                white += pixel == 0xFFFFFFFF;
            EXPECT_EQ(white, 0) << folder << "/" << picture.file;
        }
    }
}

TEST_F(BuiltSkinsTest, TheMaskIsWhiteExactlyOutsideTheWindowsOutline)
{
    auto mask = load("PelmoSkin", "Background_mask.bmp");
    ASSERT_TRUE(mask);
    for (int y = 0; y < mask->height; ++y) {
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < mask->width; ++x) {
            std::uint32_t pixel = mask->bitmap.pixel(x, y);
            ASSERT_TRUE(pixel == 0xFFFFFFFF || pixel == 0xFF000000) << "a grey edge pixel at " << x << "," << y;
            runs += !inside && pixel != 0xFFFFFFFF;
            inside = pixel != 0xFFFFFFFF;
        }
        EXPECT_EQ(runs, 1) << "row " << y << " is not one run of the window";
    }

    platform::Region region = ui::WindowShape::buildMaskRegion(mask->bitmap);
    // The pages, the header and the bottom bar belong to the window ...
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {0, 105}, {1024, 105}, {0, 644}, {1024, 644}, {500, 30}, {990, 35}, {955, 693}, {180, 2}, {60, 10}})
        EXPECT_TRUE(region.contains(x, y)) << x << "," << y;
    EXPECT_TRUE(region.intersected({0, 105, 1022, 645}) == platform::Region({0, 105, 1022, 645}));
    // ... the bevelled corners and the sides of the raised title tab do not.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {0, 0}, {1024, 0}, {0, 700}, {1024, 700}, {3, 25}, {1021, 25}, {3, 697}, {1021, 697}, {10, 5}, {400, 10}})
        EXPECT_FALSE(region.contains(x, y)) << x << "," << y;
    EXPECT_FALSE(std::filesystem::exists(path("PelmoSkin1", "Background_mask.bmp")));
}

TEST_F(BuiltSkinsTest, EachMouseButtonIsLitExactlyInsideItsCutOut)
{
    for (const char* folder : kFolders) {
        SCOPED_TRACE(folder);
        auto normal = load(folder, "MCBox.bmp");
        auto lit = load(folder, "MCBox2.bmp");
        auto laser = load(folder, "MCBox3.bmp");
        ASSERT_TRUE(normal && lit && laser);
        for (std::size_t i = 0; i < kMouseButtons.size(); ++i)
            EXPECT_GT(differing(*normal, *lit, kMouseButtons[i]), 0.5) << "button " << i + 1 << " is hardly lit";

        // Outside the cut-outs and the sensor areas the three pictures are the
        // same, so a highlight never shows part of another button.
        int strayLit = 0;
        int strayLaser = 0;
        for (int y = 0; y < normal->height; ++y) {
            for (int x = 0; x < normal->width; ++x) {
                if (kSensorTitle.contains(x, y) || kSensorPanel.contains(x, y))
                    continue;
                bool inButton = false;
                for (const platform::Rect& button : kMouseButtons)
                    inButton = inButton || button.contains(x, y);
                strayLit += !inButton && distinct(normal->bitmap.pixel(x, y), lit->bitmap.pixel(x, y));
                strayLaser += distinct(normal->bitmap.pixel(x, y), laser->bitmap.pixel(x, y));
            }
        }
        EXPECT_EQ(strayLit, 0);
        EXPECT_EQ(strayLaser, 0);
        // The sensor areas show the three modes.
        EXPECT_GT(differing(*normal, *lit, kSensorPanel), 0.02);
        EXPECT_GT(differing(*normal, *laser, kSensorPanel), 0.02);
        EXPECT_GT(differing(*lit, *laser, kSensorTitle), 0.02);
    }
}

TEST_F(BuiltSkinsTest, ThePagePicturesShareTheirFrameAndShowTheirOwnTabSelected)
{
    const char* pages[] = {"MCBox.bmp", "PMBox.bmp", "MMBox.bmp", "SUPBox.bmp", "APPBox.bmp"};
    const platform::Rect header = {0, 0, 1025, 63};
    const platform::Rect bottom = {0, 646, 1025, 701};
    const platform::Rect tabs[] = {
        {16, 64, 206, 102}, {214, 64, 404, 102}, {412, 64, 602, 102}, {610, 64, 800, 102}, {808, 64, 998, 102}};
    for (const char* folder : kFolders) {
        SCOPED_TRACE(folder);
        std::unique_ptr<ui::LoadedImage> pictures[5];
        for (int i = 0; i < 5; ++i) {
            pictures[i] = load(folder, pages[i]);
            ASSERT_TRUE(pictures[i]) << pages[i];
        }
        auto hot = load(folder, "SUPBoxHot.bmp");
        ASSERT_TRUE(hot);
        for (int i = 1; i < 5; ++i) {
            EXPECT_EQ(differing(*pictures[0], *pictures[i], header), 0.0) << pages[i];
            EXPECT_EQ(differing(*pictures[0], *pictures[i], bottom), 0.0) << pages[i];
        }
        for (int tab = 0; tab < 5; ++tab) {
            const int other = (tab + 1) % 5;
            // Selected (its own page), normal (another page) and hot look different.
            EXPECT_GT(differing(*pictures[tab], *pictures[other], tabs[tab]), 0.3) << "tab " << tab;
            EXPECT_GT(differing(*pictures[other], *hot, tabs[tab]), 0.3) << "tab " << tab;
            EXPECT_GT(differing(*pictures[tab], *hot, tabs[tab]), 0.3) << "tab " << tab;
        }
    }
}

TEST_F(BuiltSkinsTest, HotButtonsLookDifferentFromNormalOnes)
{
    std::set<std::string> files;
    for (const SkinPicture& picture : recipes_->pictures())
        files.insert(picture.file);
    int pairs = 0;
    for (const std::string& file : files) {
        // State 1 is the normal picture and state 3 the hot one ("Apply1.png",
        // "Apply3.png"; "Profile01-1.png", "Profile01-3.png").
        std::size_t state = file.rfind("1.");
        if (state == std::string::npos || state + 5 != file.size())
            continue;
        std::string hotFile = file.substr(0, state) + "3" + file.substr(state + 1);
        if (!files.contains(hotFile))
            continue;
        ++pairs;
        for (const char* folder : kFolders) {
            auto normal = load(folder, file);
            auto hot = load(folder, hotFile);
            ASSERT_TRUE(normal && hot) << file;
            EXPECT_GT(differing(*normal, *hot, {0, 0, normal->width, normal->height}), 0.05)
                << folder << "/" << file << " and " << hotFile;
        }
    }
    EXPECT_EQ(pairs, 27);
}

TEST_F(BuiltSkinsTest, EveryLanguageHasEveryWord)
{
    std::set<std::string> english;
    for (std::size_t i = 0; i < kWordTables.size(); ++i) {
        WordTable words;
        std::string error;
        ASSERT_TRUE(words.load(std::string(PELMO_SKINS_SOURCE) + "/words/" + kWordTables[i] + ".tsv", &error))
            << error;
        std::set<std::string> keys;
        for (const auto& [key, text] : words.entries()) {
            keys.insert(key);
            EXPECT_FALSE(text.empty()) << kWordTables[i] << ": " << key;
        }
        if (i == 0)
            english = keys;
        else
            EXPECT_EQ(keys, english) << kWordTables[i];
    }
}

} // namespace
} // namespace pelmo::tools
