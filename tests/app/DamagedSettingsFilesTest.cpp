// The data folder's settings files are checked when they are read: a file
// that is not one the program could have written changes nothing, is set
// aside under a name that says so, and the reason names the field. Files
// the program writes, and shorter files that are otherwise sound, load as
// they always did.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "AppTestSupport.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/DamagedFile.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsRanges.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {
namespace {

namespace fs = std::filesystem;

// A fixed seed gives the same bytes on every run, so a failing case repeats. Each byte is the low
// 8 bits of a generator draw.
std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

class DamagedSettingsFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture starts from a fake firmware's factory settings and one macro with two
        // events, so both the store and the macro file have content to compare.
        ASSERT_TRUE(data.createFolders());
        test::FakeFirmware firmware(123);
        restoreDefaults(*store, firmware);
        store->macroCount = 1;
        storeFieldText(store->macros[0].name, "Greeting");
        ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, "A"));
        ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventDelay, "0.050"));
    }

    // A byte copy of the whole store, compared before and after a read to show that a refused file
    // changed nothing.
    std::vector<std::uint8_t> storeImage() const
    {
        auto bytes = storeBytes(*store);
        return {bytes.begin(), bytes.end()};
    }

    std::vector<std::uint8_t> macroImage() const
    {
        auto bytes = macroFileBytes(*store);
        return {bytes.begin(), bytes.end()};
    }

    // The files beside `path` whose names say they were set aside.
    std::vector<std::string> setAside(const std::string& path) const
    {
        // A set-aside copy keeps the file's name followed by ".damaged-" in the same folder; this
        // lists every such file.
        std::vector<std::string> names;
        const fs::path file(path);
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with(file.filename().string() + ".damaged-"))
                names.push_back(entry.path().string());
        return names;
    }

    test::TemporaryFolder folder;
    DataFolder data{folder.path()};
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    SettingsFiles files{*store, data};
    MacroLibrary library{*store, data.macroStorePath()};
};

// bytes builds the file from a sound store; namedInTheReason is text that lastError must contain.
struct DamagedStoreCase {
    const char* name;
    std::function<std::vector<std::uint8_t>(const SettingsStore& sound)> bytes;
    const char* namedInTheReason;
};

// Runs the same check once for each entry of kDamagedStores.
class DamagedAllProfileTest : public DamagedSettingsFilesTest, public ::testing::WithParamInterface<DamagedStoreCase> {};

TEST_P(DamagedAllProfileTest, IsRefusedWithTheFieldNamedAndLeavesTheStoreAsItWas)
{
    const DamagedStoreCase& c = GetParam();
    const std::vector<std::uint8_t> damaged = c.bytes(*store);
    // The damaged file replaces the default AllProfile file before the store snapshot is taken.
    test::writeBytes(data.allProfilePath(), damaged);
    const auto before = storeImage();

    EXPECT_EQ(files.readAllProfiles(), ReadResult::Unusable);
    EXPECT_EQ(storeImage(), before);
    EXPECT_NE(files.lastError().find(c.namedInTheReason), std::string::npos) << files.lastError();
    EXPECT_EQ(test::fileBytes(data.allProfilePath()), damaged) << "reading never changes a file";
}

// Changes one field of a copy of the sound store and serializes it, so the file is sound
// everywhere except that field. The copy is made through SettingsStore::create like every other
// store here.
std::vector<std::uint8_t> withField(const SettingsStore& sound, const std::function<void(SettingsStore&)>& damage)
{
    std::unique_ptr<SettingsStore> copy = SettingsStore::create();
    *copy = sound;
    damage(*copy);
    auto bytes = storeBytes(*copy);
    return {bytes.begin(), bytes.end()};
}

// Each reason names a profile by its number counted from 1 (index 2 is "profile 3") and names
// array entries by indices counted from 0.
const DamagedStoreCase kDamagedStores[] = {
    {"five thousand random bytes", [](const SettingsStore&) { return randomBytes(5000, 23); }, "is not a settings file"},
    {"a sound file cut to 100 bytes",
     [](const SettingsStore& sound) {
         auto bytes = storeBytes(sound);
         // Only the first 100 bytes remain and the rest reads as zero. A button function of 0 is
         // outside the 1 to 17 range, so the reason names buttons[0].function.
         return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100);
     },
     "buttons[0].function is 0"},
    {"a macro file in its place",
     [](const SettingsStore& sound) {
         auto bytes = macroFileBytes(sound);
         return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
     },
     "is not a settings file"},
    {"a file longer than the store",
     [](const SettingsStore& sound) {
         auto bytes = storeBytes(sound);
         std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
         // A file one byte past the store's size is refused for its size alone, before any field
         // is checked.
         longer.push_back(0);
         return longer;
     },
     "larger than a settings file"},
    {"a DPI no sensor has",
     [](const SettingsStore& sound) { return withField(sound, [](SettingsStore& s) { s.profiles[2].opticalDpi[1] = 82000; }); },
     "profile 3: optical.dpi[1] is 82000"},
    {"a power saving the mouse does not know",
     [](const SettingsStore& sound) { return withField(sound, [](SettingsStore& s) { s.profiles[0].powerSaveSeconds = 108; }); },
     "powerSaveSeconds is 108"},
    {"a macro event of no known kind",
     [](const SettingsStore& sound) { return withField(sound, [](SettingsStore& s) { s.macros[0].events[1].kind[0] = 'q'; }); },
     "macros[0].events[1].kind"},
    {"an impossible macro count",
     [](const SettingsStore& sound) { return withField(sound, [](SettingsStore& s) { s.macroCount = 99; }); },
     "macroCount is 99"},
};
// Test names use each case's index because the case names contain spaces, which googletest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(Files, DamagedAllProfileTest, ::testing::ValuesIn(kDamagedStores),
                         [](const auto& param) { return std::to_string(param.index); });

TEST_F(DamagedSettingsFilesTest, FilesTheProgramWritesAndShorterSoundOnesStillLoad)
{
    store->profiles[1].pollingRateHz = 1000;
    store->profiles[3].liftOffLevel = 0; // the lowest slider position
    store->profiles[4].buttonFunction[2] = code(ButtonFunction::Macro);
    store->profiles[4].buttonParam[2] = 1;
    // The profile at index 4 gets a macro on button 2 with a repeat of 242. All these values are
    // sound, so the file written from them must load back byte for byte.
    store->profiles[4].macroRepeat[2] = 242;
    ASSERT_TRUE(files.writeAllProfiles());
    const auto written = storeImage();
    // Zeroing the store before the read shows that every byte comes from the file.
    std::memset(static_cast<void*>(store.get()), 0, sizeof *store);
    EXPECT_EQ(files.readAllProfiles(), ReadResult::Ok) << files.lastError();
    EXPECT_EQ(storeImage(), written);

    // Cut after the profiles: no macros, dark, no version texts; all in range.
    test::writeBytes(data.allProfilePath(), std::vector<std::uint8_t>(written.begin(), written.begin() + 2434));
    EXPECT_EQ(files.readAllProfiles(), ReadResult::Ok) << files.lastError();
    EXPECT_EQ(test::copyOf(store->profiles[1].pollingRateHz), 1000);
    EXPECT_EQ(test::copyOf(store->macroCount), 0);
    // A sound short file is not set aside.
    EXPECT_TRUE(setAside(data.allProfilePath()).empty());
}

TEST_F(DamagedSettingsFilesTest, ASettingsFileTheUserNamedIsRefusedButNotMoved)
{
    const std::string named = folder.file("mine.bin");
    test::writeBytes(named, randomBytes(3000, 5));
    // A file passed by path is refused like the default one but stays where it is; no ".damaged-"
    // copy appears beside it.
    EXPECT_EQ(files.readAllProfiles(named), ReadResult::Unusable);
    EXPECT_TRUE(fs::exists(named));
    EXPECT_TRUE(setAside(named).empty());

    // 486 random bytes given to loadProfileFile are refused as a profile file and leave the store
    // as it was.
    test::writeBytes(named, randomBytes(486, 6));
    const auto before = storeImage();
    EXPECT_EQ(files.loadProfileFile(named, 2), ReadResult::Unusable);
    EXPECT_EQ(storeImage(), before);
    EXPECT_NE(files.lastError().find("is not a profile file"), std::string::npos) << files.lastError();
}

TEST_F(DamagedSettingsFilesTest, ADamagedMacroFileIsRefusedAndCanBeSetAsideWhole)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"random bytes with a plausible count",
         [] {
             auto bytes = randomBytes(3000, 7);
             // The first four bytes are set to 3, 0, 0, 0 so that the leading count looks
             // plausible while the rest stays random.
             bytes[0] = 3, bytes[1] = bytes[2] = bytes[3] = 0;
             return bytes;
         }()},
        {"one byte longer than a macro file", std::vector<std::uint8_t>(kMacroFileSize + 1, 0)},
    };
    const auto before = macroImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(data.macroStorePath(), c.bytes);
        EXPECT_EQ(library.readMacroStore(), ReadResult::Unusable);
        EXPECT_EQ(macroImage(), before);

        // Set aside by its own name, beside any earlier damaged copy.
        std::string error;
        // setAsideDamagedFile gets the same fixed time value in both rounds, so the two copies
        // share a time and must still get distinct names.
        const std::optional<std::string> aside = setAsideDamagedFile(data.macroStorePath(), error, 1'800'000'000);
        ASSERT_TRUE(aside) << error;
        EXPECT_FALSE(fs::exists(data.macroStorePath()));
        // The returned path holds the file's bytes unchanged, and nothing remains at the macro
        // store path.
        EXPECT_EQ(test::fileBytes(*aside), c.bytes) << "whole, not deleted";
    }
    const std::vector<std::string> aside = setAside(data.macroStorePath());
    EXPECT_EQ(aside.size(), 2u) << "a second damaged copy in the same second does not replace the first";

    // With the damaged files moved out of the way, a fresh write reads back to the sound macro
    // image.
    ASSERT_TRUE(library.writeMacroStore());
    EXPECT_EQ(library.readMacroStore(), ReadResult::Ok) << library.lastError();
    EXPECT_EQ(macroImage(), before);
}

TEST(SettingsRanges, TheFactorySettingsAreInRangeAndEachFieldOutsideItsRangeIsNamed)
{
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    test::FakeFirmware firmware;
    restoreDefaults(*store, firmware);
    // Factory settings must produce no problems at all.
    EXPECT_EQ(storeRangeProblems(*store), std::vector<std::string>{});

    // Five fields of the second profile are put out of range. The expected list follows the
    // checker's order, not the order of the assignments below.
    AppProfile& p = store->profiles[1];
    p.buttonFunction[4] = 18; // Default is a menu choice, never stored
    p.buttonFunction[5] = code(ButtonFunction::SingleKey);
    // 0x7FFFFFFF is the largest int32 and is not a key of the key table.
    p.buttonParam[5] = 0x7FFFFFFF;
    // 6035 is not a multiple of 90 and is above the top value of 6030.
    p.laserDpi[3][1] = 6035;
    p.signedAdjust = 31;
    p.enabled = 2;
    EXPECT_EQ(profileRangeProblems(p, "profile 2"),
              (std::vector<std::string>{
                  "profile 2: enabled is 2; it must be between 0 and 1",
                  "profile 2: buttons[4].function is 18; it must be between 1 and 17",
                  "profile 2: buttons[5].key is 2147483647; it must be a key of the key table",
                  "profile 2: laser.dpi[3][1] is 6035; it must be a multiple of 90 from 90 to 6030",
                  "profile 2: signedAdjust is 31; it must be between -30 and 30",
              }));
    // The summary keeps the first problem and counts the rest, so five problems give "and 4 more".
    EXPECT_EQ(summarizeProblems(storeRangeProblems(*store)),
              "profile 2: enabled is 2; it must be between 0 and 1 (and 4 more fields out of range)");
}

} // namespace
} // namespace pelmo::app
