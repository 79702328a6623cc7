/*
 * Tests ImageTable, a cache of decoded images looked up by name. FindOrLoadImage decodes an image
 * on its first request and returns the same entry afterwards, whatever mask is asked for.
 * CacheImage and DropImage add and remove entries explicitly and report whether they did.
 * ImageTable::ReloadImagesEverywhere re-reads every table still alive from the current skin
 * folder: it keeps the LoadedImage addresses that callers hold, drops images the new folder lacks
 * and calls each table's repaint handler.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/UiTestSupport.h"
#include "ui/resources/ImageTable.h"
#include "ui/window/UIApplication.h"

namespace pelmo::ui {
namespace {

TEST(ImageTableTest, AnImageIsLoadedOnceAndItsFirstMaskStays)
{
    test::PaintBench bench;
    bench.addImage("white.png", test::solid(2, 2, 0xFFFFFFFF));
    ImageTable table;

    // The first request, with mask 0, decodes the opaque white 2 x 2 picture.
    const LoadedImage* first = table.FindOrLoadImage("white.png", "", 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->hasAlpha);
    // The same name with a mask that would key out every pixel shares the first bitmap.
    EXPECT_EQ(table.FindOrLoadImage("white.png", "", 0xFFFFFFFF), first);
    EXPECT_FALSE(first->hasAlpha);
    EXPECT_EQ(table.size(), 1u);
}

TEST(ImageTableTest, CacheImageRefusesDuplicatesMissingFilesAndNonNumericResourceNames)
{
    test::PaintBench bench;
    bench.addImage("a.png", test::solid(1, 1, 0xFF000000));
    ImageTable table;

    // The second call fails as a duplicate, b.png has no file, and a name given with a resource
    // type must be numeric, so a.png with PNG fails.
    EXPECT_TRUE(table.CacheImage("a.png", "", 0));
    EXPECT_FALSE(table.CacheImage("a.png", "", 0));
    EXPECT_FALSE(table.CacheImage("b.png", "", 0));
    EXPECT_FALSE(table.CacheImage("a.png", "PNG", 0));
    EXPECT_FALSE(table.FindImage("b.png"));

    // DropImage reports whether an entry was there to remove.
    EXPECT_TRUE(table.DropImage("a.png"));
    EXPECT_FALSE(table.DropImage("a.png"));
    EXPECT_FALSE(table.FindImage("a.png"));
}

TEST(ImageTableTest, SwitchingSkinFoldersReloadsEveryTableAndDropsImagesTheNewSkinLacks)
{
    test::TemporaryFolder english;
    test::TemporaryFolder chinese;
    ASSERT_TRUE(platform::PngWriter::write(test::solid(1, 1, 0xFF0000FF), english.file("Title.png")));
    ASSERT_TRUE(platform::PngWriter::write(test::solid(1, 1, 0xFFFF0000), chinese.file("Title.png")));
    ASSERT_TRUE(platform::PngWriter::write(test::solid(1, 1, 0xFF00FF00), chinese.file("OnlyChinese.png")));
    UIApplication app;
    // The Chinese skin is active first, so every table loads its images.
    UIResources::SetSkinFolder(chinese.path());

    ImageTable main;
    ImageTable popup;
    int repaints = 0;
    // Only main has a repaint handler, and repaints counts how often it runs.
    main.SetRepaintHandler([&] { ++repaints; });
    const LoadedImage* title = main.FindOrLoadImage("Title.png", "", 0);
    ASSERT_TRUE(title);
    ASSERT_TRUE(main.FindOrLoadImage("OnlyChinese.png", "", 0));
    ASSERT_TRUE(popup.FindOrLoadImage("Title.png", "", 0));
    {
        // This table is destroyed before the switch, so the reload must not reach it.
        ImageTable closed; // a window that is gone by the time of the switch
        closed.FindOrLoadImage("Title.png", "", 0);
    }

    UIResources::SetSkinFolder(english.path());
    ImageTable::ReloadImagesEverywhere();

    // The pointer taken before the switch still finds the entry, which now holds the English
    // pixel.
    EXPECT_EQ(main.FindImage("Title.png"), title);
    EXPECT_EQ(title->bitmap.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(popup.FindImage("Title.png")->bitmap.pixel(0, 0), 0xFF0000FFu);
    // An image missing from the new skin is dropped rather than kept from the old one.
    EXPECT_FALSE(main.FindImage("OnlyChinese.png"));
    // main's handler ran exactly once for the whole reload.
    EXPECT_EQ(repaints, 1);
}

} // namespace
} // namespace pelmo::ui
