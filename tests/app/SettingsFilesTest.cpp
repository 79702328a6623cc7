/*
 * Tests SettingsFiles, which moves a SettingsStore to and from files in a DataFolder. The language
 * lives in a small text file that people may edit by hand. The whole store is kept as one raw byte
 * image, and single profile records go to and from .zrp files. The fixture builds the folders, a
 * store and a SettingsFiles bound to both. storeImage takes snapshots so a test can show that a
 * failed read left the store exactly as it was. Reads answer Ok, NotOpened when the file is
 * missing, or Unusable when its size or content is refused.
 */
#include "app/settings/SettingsFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {
namespace {

class SettingsFilesTest : public ::testing::Test {
protected:
    // Files can only be written once the folders exist, so a failure here stops the test before
    // any step that depends on them.
    void SetUp() override { ASSERT_TRUE(data.createFolders()); }

    // Copies the bytes out, so a snapshot taken before a change can still be compared after the
    // store is overwritten.
    std::vector<std::uint8_t> storeImage() const
    {
        auto bytes = storeBytes(*store);
        return {bytes.begin(), bytes.end()};
    }

    test::TemporaryFolder folder;
    DataFolder data{folder.path()};
    // Members are built in declaration order, so `files` is constructed after the store and folder
    // it refers to.
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    SettingsFiles files{*store, data};
};

// Reads a native-endian 32-bit value at any byte offset; memcpy avoids a misaligned load from the
// byte vector.
std::int32_t int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(SettingsFilesTest, TheLanguageIsReadFromAFileEditedByHandAndWrittenBackIntoIt)
{
    EXPECT_EQ(files.readLanguage(), 0) << "no config.ini yet";
    ASSERT_TRUE(files.writeLanguage(1));
    // The language number is written as two digits under its section, so 1 becomes "lang=01".
    EXPECT_EQ(test::fileText(data.configPath()), "[Configuration Option]\nlang=01\n");

    // Writing into a hand-edited file must keep the rest of its text; the second fixture is the
    // expected result, byte for byte.
    test::writeBytes(data.configPath(), test::fixture("config_edited_by_hand.ini"));
    EXPECT_EQ(files.readLanguage(), 2);
    ASSERT_TRUE(files.writeLanguage(1));
    EXPECT_EQ(test::fileBytes(data.configPath()), test::fixture("config_edited_by_hand_after_choosing_lang_01.ini"));
    EXPECT_EQ(files.readLanguage(), 1);
}

TEST_F(SettingsFilesTest, WritingTheLanguageTheFileAlreadyHoldsLeavesTheFileAlone)
{
    ASSERT_TRUE(files.writeLanguage(2));
    struct stat before {};
    ASSERT_EQ(::stat(data.configPath().c_str(), &before), 0);
    ASSERT_TRUE(files.writeLanguage(2));
    struct stat after {};
    ASSERT_EQ(::stat(data.configPath().c_str(), &after), 0);
    // An unchanged inode shows that the same file was kept rather than swapped for a new one; the
    // next write, with a different value, must still change it.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";

    ASSERT_TRUE(files.writeLanguage(0));
    EXPECT_EQ(test::fileText(data.configPath()), "[Configuration Option]\nlang=00\n");
}

TEST_F(SettingsFilesTest, ALanguageNumberOutsideTheFourLanguagesReadsAsEnglish)
{
    // Out-of-range, negative, non-numeric and empty values all fall back to 0, while 3, the
    // highest of the four, is read as it is.
    for (const char* value : {"4", "257", "-1", "two", ""}) {
        test::writeText(data.configPath(), std::string("[Configuration Option]\nlang=") + value + "\n");
        EXPECT_EQ(files.readLanguage(), 0) << "lang=" << value;
    }
    test::writeText(data.configPath(), "[Configuration Option]\nlang=3\n");
    EXPECT_EQ(files.readLanguage(), 3);
}

TEST_F(SettingsFilesTest, AllProfileIsTheStoreByteForByte)
{
    test::FakeFirmware firmware(305);
    restoreDefaults(*store, firmware);
    store->activeProfile = 3;
    store->profiles[1].pollingRateHz = 1000;
    store->macroCount = 2;
    store->macros[1].eventCount = 17;
    for (MacroEvent& event : store->macros[1].events)
        storeFieldText(event.kind, "t");
    store->lightsOn = 0;
    ASSERT_TRUE(files.writeAllProfiles());

    auto written = test::fileBytes(data.allProfilePath());
    // The file is the store with nothing added, so every offset below is an offset into the store.
    ASSERT_EQ(written.size(), 2056231u);
    EXPECT_EQ(int32At(written, 0), 3);
    // After the 4-byte active profile, each profile record takes 486 bytes, and pollingRateHz sits
    // 345 bytes into a record: 4 + 486 + 345 = 835 is profiles[1].pollingRateHz.
    EXPECT_EQ(int32At(written, 4 + 486 + 345), 1000);
    // The macro count follows the five profiles: 4 + 5 × 486 = 2434.
    EXPECT_EQ(int32At(written, 2434), 2);
    // Macros start at 2438 and each takes 102664 bytes, so 2438 + 102664 + 260 is
    // macros[1].eventCount.
    EXPECT_EQ(int32At(written, 2438 + 102664 + 260), 17);
    EXPECT_EQ(written[2055718], 0);
    // The lights byte is followed by two text fields that start 256 bytes apart (2055719 and
    // 2055975).
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[2055719])), "V2.30");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[2055975])), "V3.05");

    auto saved = storeImage();
    // Filling the store with 0x77 makes any byte the read failed to restore show up in the
    // comparison.
    std::memset(static_cast<void*>(store.get()), 0x77, sizeof *store);
    EXPECT_EQ(files.readAllProfiles(), ReadResult::Ok);
    EXPECT_EQ(storeImage(), saved);
}

TEST_F(SettingsFilesTest, AllProfileReadingFollowsTheFileSizeRules)
{
    store->activeProfile = 5;
    const auto untouched = storeImage();
    EXPECT_EQ(files.readAllProfiles(), ReadResult::NotOpened);
    // An empty file is refused outright, even though shorter files are otherwise accepted.
    test::writeBytes(data.allProfilePath(), {});
    EXPECT_EQ(files.readAllProfiles(), ReadResult::Unusable);
    EXPECT_EQ(storeImage(), untouched);

    // An older, shorter file fills the front; the rest of the store is zero.
    store->lightsOn = 1;
    EXPECT_EQ(files.readAllProfiles(test::fixturePath("truncated_allprofile.bin")), ReadResult::Ok);
    EXPECT_EQ(test::copyOf(store->activeProfile), 3);
    EXPECT_EQ(fieldText(store->profiles[4].fileName), "p5.zrp");
    EXPECT_EQ(test::copyOf(store->macroCount), 1);
    EXPECT_EQ(fieldText(store->macros[0].name), "Old macro");
    EXPECT_EQ(test::copyOf(store->macros[0].eventCount), 0);
    EXPECT_EQ(store->lightsOn, 0);

    // A longer file is not one the program wrote: it changes nothing.
    const auto shorter = storeImage();
    // Reading starts from `shorter`, so an equal image afterwards shows that nothing at all was
    // copied from the longer file.
    std::vector<std::uint8_t> longer(sizeof(SettingsStore) + 100, 0x11);
    test::writeBytes(data.allProfilePath(), longer);
    EXPECT_EQ(files.readAllProfiles(), ReadResult::Unusable);
    EXPECT_EQ(storeImage(), shorter);
}

TEST_F(SettingsFilesTest, SavingAProfileNamesItAfterItsFileWithoutTheFolder)
{
    test::FakeFirmware firmware;
    restoreDefaults(*store, firmware);
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("any folder")));
    const std::string path = folder.file("any folder/best.zrp");
    // The record holds its own file name, which is stored before the bytes are written; loading
    // this fixture later brings back "best.zrp".
    ASSERT_TRUE(files.saveProfileFile(path, 2));
    EXPECT_EQ(test::fileBytes(path), test::fixture("default_profile_saved_as_best.zrp"));
    EXPECT_EQ(fieldText(store->profiles[2].fileName), "best.zrp");
    EXPECT_EQ(fieldText(store->profiles[1].fileName), "");
}

TEST_F(SettingsFilesTest, LoadingAProfileReplacesTheWholeRecordFromTheFileFront)
{
    test::FakeFirmware firmware;
    restoreDefaults(*store, firmware);
    const auto image = test::fixture("default_profile_saved_as_best.zrp");
    const std::string path = folder.file("cut.zrp");

    // A shorter file fills the front where what it leaves zero is still a
    // profile (here the reserved byte); cut inside the buttons it is not one.
    test::writeBytes(path, {image.begin(), image.begin() + 485});
    EXPECT_EQ(files.loadProfileFile(path, 4), ReadResult::Ok);
    auto loaded = profileBytes(store->profiles[4]);
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.begin() + 485, image.begin()));
    EXPECT_EQ(loaded[485], 0);
    const auto whole = storeImage();
    test::writeBytes(path, {image.begin(), image.begin() + 100});
    // Cut at 100 bytes, the first button's function is left zero, which the check refuses and
    // names in lastError.
    EXPECT_EQ(files.loadProfileFile(path, 4), ReadResult::Unusable);
    EXPECT_NE(files.lastError().find("buttons[0].function is 0"), std::string::npos) << files.lastError();
    EXPECT_EQ(storeImage(), whole);

    test::writeBytes(path, image);
    EXPECT_EQ(files.loadProfileFile(path, 4), ReadResult::Ok);
    loaded = profileBytes(store->profiles[4]);
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), image.begin(), image.end()));
    EXPECT_EQ(fieldText(store->profiles[4].fileName), "best.zrp") << "the name comes with the record";

    // A longer file is not a profile file.
    std::vector<std::uint8_t> longer = image;
    // 600 bytes is longer than a record, so the file is refused whatever it holds.
    longer.resize(600, 0xEE);
    test::writeBytes(path, longer);
    EXPECT_EQ(files.loadProfileFile(path, 3), ReadResult::Unusable);

    const auto before = storeImage();
    EXPECT_EQ(files.loadProfileFile(folder.file("absent.zrp"), 1), ReadResult::NotOpened);
    test::writeBytes(path, {});
    // Neither a missing file nor an empty one may touch any byte of the store.
    EXPECT_EQ(files.loadProfileFile(path, 1), ReadResult::Unusable);
    EXPECT_EQ(storeImage(), before);
}

} // namespace
} // namespace pelmo::app
