// Files with impossible counts are refused when they are read; a store that
// holds such bytes anyway (the fuzzers fill it directly) is still read and
// edited inside its fields and records, whatever counts and references it
// holds.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/keys/KeyTable.h"
#include "app/macros/MacroEventText.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {
namespace {

// Each test gets a fresh temporary data folder with its subfolders. Members are built in
// declaration order, so the folder and store exist before files and library bind to them.
class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.createFolders()); }

    test::TemporaryFolder folder;
    DataFolder data{folder.path()};
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    SettingsFiles files{*store, data};
    MacroLibrary library{*store, data.macroStorePath()};
};

TEST_F(HostileFilesTest, ImpossibleCountsInAllProfileAreRefusedAndBoundedWhereverTheyAreUsed)
{
    // The fixture is first read the normal way, which refuses it without touching the store.
    // loadFileImage then copies the same bytes straight into the store, to test how each reader
    // bounds them.
    ASSERT_EQ(files.readAllProfiles(test::fixturePath("allprofile_with_impossible_counts.bin")), ReadResult::Unusable);
    EXPECT_EQ(test::copyOf(store->macroCount), 0) << "the store is left as it was";
    loadFileImage(storeBytes(*store), test::fixture("allprofile_with_impossible_counts.bin"));
    ASSERT_EQ(test::copyOf(store->macroCount), 99);
    // The stored count stays 99 while macrosInUse reports 15 and eventCount 256, so readers clamp
    // the counts rather than trust them.
    EXPECT_EQ(library.macrosInUse(), 15u);
    EXPECT_EQ(library.eventCount(0), 256u);
    EXPECT_EQ(library.name(0), std::string(256, 'N')) << "a name without its zero ends with its field";
    EXPECT_EQ(fieldText(store->profiles[0].fileName), std::string(256, 'F'));
    EXPECT_EQ(fieldText(store->macros[0].events[0].text), std::string(200, 'x'));
    EXPECT_EQ(eventListText(store->macros[0].events[0], 0), std::string(200, 'x') + " Down ");
    EXPECT_EQ(findKeyByName(fieldText(store->macros[0].events[1].text)), 34);

    // Edits use the clamped counts: 15 macros in use leave no free slot, 256 events leave no room,
    // and deleting the event at 255 still works.
    EXPECT_EQ(library.createMacro(), std::nullopt);
    EXPECT_FALSE(library.appendEvent(0, MacroEventKind::EventKeyDown, " A ")) << "the macro counts as full";
    ASSERT_TRUE(library.deleteEvent(0, 255));
    EXPECT_EQ(test::copyOf(store->macros[0].eventCount), 255);

    // Deleting a macro counts down from the clamped 15 to 14. Out-of-range references such as -5
    // and 99998, and a Single Key code, are left untouched.
    EXPECT_EQ(library.deleteMacro(0), MacroDeletion::Saved);
    EXPECT_EQ(test::copyOf(store->macroCount), 14);
    const AppProfile& profile = store->profiles[0];
    EXPECT_EQ(test::copyOf(profile.buttonFunction[0]), code(ButtonFunction::Macro)) << "a negative reference is no reference";
    EXPECT_EQ(test::copyOf(profile.buttonParam[0]), -5);
    EXPECT_EQ(test::copyOf(profile.buttonParam[1]), 99998);
    EXPECT_EQ(test::copyOf(profile.buttonParam[2]), 0x7FFFFFFF) << "a Single Key code is not a macro reference";
}

TEST_F(HostileFilesTest, AMacroFileWithImpossibleEventCountsIsRefusedAndItsBytesStayBounded)
{
    ASSERT_EQ(library.readMacroStore(test::fixturePath("macro_with_impossible_counts.zrm")), ReadResult::Unusable);
    EXPECT_EQ(library.macrosInUse(), 0u);
    loadFileImage(macroFileBytes(*store), test::fixture("macro_with_impossible_counts.zrm"));
    EXPECT_EQ(library.macrosInUse(), 15u);
    EXPECT_EQ(library.eventCount(0), 256u);
    // Lists every event in every slot only to show that formatting stays inside the fields; the
    // texts are discarded.
    for (std::size_t slot = 0; slot < library.macrosInUse(); ++slot)
        for (std::size_t i = 0; i < library.eventCount(static_cast<int>(slot)); ++i)
            static_cast<void>(eventListText(store->macros[slot].events[i], 2));
    // A 300-character name is cut to 255, and the saved file keeps the exact macro file size.
    EXPECT_TRUE(library.renameMacro(0, std::string(300, 'N')));
    EXPECT_EQ(library.name(0), std::string(255, 'N'));
    ASSERT_TRUE(library.writeMacroStore());
    EXPECT_EQ(test::fileBytes(data.macroStorePath()).size(), kMacroFileSize);
}

} // namespace
} // namespace pelmo::app
