// Every file that holds user data is replaced as a whole or not at all: a
// write that fails reports it and leaves the previous file, and a program
// killed in the middle of a write leaves either the old or the new file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/settings/StoreDefaults.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {
namespace {

// Members are built in declaration order: the temporary folder, then the data folder inside it,
// then the store, which files and library take by reference.
class AtomicWritesTest : public ::testing::Test {
protected:
    // The data folder's subfolders must exist before any writer runs.
    void SetUp() override { ASSERT_TRUE(data.createFolders()); }

    struct Writer {
        const char* what;
        std::string path;
        std::function<bool()> write;
    };

    // There is one writer per user-data file. Each closure captures this, so it writes whatever
    // the store holds when it is called. config.ini's language follows activeProfile, 1 then 2, so
    // the second pass writes different bytes.
    std::vector<Writer> writers()
    {
        const std::string zrp = data.macroFilesFolder() + "best.zrp";
        const std::string zrm = data.macroFilesFolder() + "mine.zrm";
        return {
            {"AllProfile", data.allProfilePath(), [this] { return files.writeAllProfiles(); }},
            {"Macros", data.macroStorePath(), [this] { return library.writeMacroStore(); }},
            {"a .zrp file", zrp, [this, zrp] { return files.saveProfileFile(zrp, 0); }},
            {"a .zrm file", zrm, [this, zrm] { return library.writeMacroStore(zrm); }},
            {"config.ini", data.configPath(), [this] { return files.writeLanguage(store->activeProfile == 1 ? 1 : 2); }},
        };
    }

    void setFolderModes(mode_t mode)
    {
        // The mode is applied to the data folder and both subfolders, so with 0555 no writer can
        // create or rename a file in any of them.
        for (const std::string& path : {data.path(), data.profileFolder(), data.macroFilesFolder()})
            ::chmod(path.c_str(), mode);
    }

    test::TemporaryFolder folder;
    DataFolder data{folder.file("data")};
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    SettingsFiles files{*store, data};
    MacroLibrary library{*store, data.macroStorePath()};
};

TEST_F(AtomicWritesTest, AWriteIntoAReadOnlyFolderFailsAndKeepsThePreviousFile)
{
    // In the first pass every file is written successfully, so there is a previous version to
    // keep.
    store->activeProfile = 1;
    for (const Writer& writer : writers())
        ASSERT_TRUE(writer.write()) << writer.what;
    std::vector<std::vector<std::uint8_t>> previous;
    for (const Writer& writer : writers())
        previous.push_back(test::fileBytes(writer.path));

    // The store is changed so that any write that got through would show in the bytes. Profile 0's
    // file name is cleared to catch a failed .zrp save that still records its name.
    store->activeProfile = 2;
    storeFieldText(store->profiles[0].fileName, "");
    ASSERT_TRUE(library.createMacro());
    setFolderModes(0555);
    for (const Writer& writer : writers()) {
        // The outcome comes back as a number. 0 is the only pass: the write failed, a reason was
        // given, and profile 0's name stayed empty.
        int status = test::runWithoutPermissionOverride([&] {
            bool written = writer.write();
            if (written)
                return 1;
            if (files.lastError().empty() && library.lastError().empty())
                return 2;
            return fieldText(store->profiles[0].fileName).empty() ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << writer.what << " (1 reported success, 2 gave no reason, 3 renamed the profile)";
    }
    // Write permission is restored before the files are read back and the folder is cleaned up.
    setFolderModes(0755);

    std::size_t i = 0;
    for (const Writer& writer : writers())
        EXPECT_EQ(test::fileBytes(writer.path), previous[i++]) << writer.what;
    // The profile folder should hold only the two files written in the first pass; a left-over
    // temporary file would raise the count.
    auto entries = std::distance(std::filesystem::directory_iterator(data.profileFolder()),
                                 std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2) << "AllProfile and Macros, no temporary files";
}

TEST_F(AtomicWritesTest, ProfileAndMacroFilesWithTheLongestNameLinuxAllowsAreSaved)
{
    // 255 bytes, the longest file name Linux takes; it still fits the
    // profile's name field with its terminator.
    const std::string zrpName = std::string(251, 'p') + ".zrp";
    const std::string zrmName = std::string(251, 'm') + ".zrm";
    const std::string zrp = data.macroFilesFolder() + zrpName;
    const std::string zrm = data.macroFilesFolder() + zrmName;

    test::FakeFirmware firmware;
    restoreDefaults(*store, firmware);
    // Profile 0 is saved with 250. Profile 1 is set to 1000 first, so reading 250 into it shows
    // the value came from the file.
    store->profiles[0].pollingRateHz = 250;
    ASSERT_TRUE(files.saveProfileFile(zrp, 0)) << files.lastError();
    EXPECT_EQ(fieldText(store->profiles[0].fileName), zrpName);
    store->profiles[1].pollingRateHz = 1000;
    ASSERT_EQ(files.loadProfileFile(zrp, 1), ReadResult::Ok) << files.lastError();
    const std::int32_t loadedRate = store->profiles[1].pollingRateHz;
    EXPECT_EQ(loadedRate, 250);
    EXPECT_EQ(fieldText(store->profiles[1].fileName), zrpName);

    storeFieldText(store->macros[0].name, "long");
    ASSERT_TRUE(library.writeMacroStore(zrm)) << library.lastError();
    // A .zrm file has the fixed macro file size whatever the length of its name.
    EXPECT_EQ(test::fileBytes(zrm).size(), kMacroFileSize);

    const std::filesystem::directory_iterator entries(data.macroFilesFolder());
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Both files are there under their full names, and nothing else is left in the folder.
    EXPECT_EQ(names, (std::vector<std::string>{zrmName, zrpName})) << "no temporary files";
}

TEST_F(AtomicWritesTest, AProgramKilledWhileWritingLeavesTheOldOrTheNewFileWhole)
{
    struct Target {
        const char* what;
        std::string path;
        std::size_t size;
        std::function<bool()> write;
    };
    const Target targets[] = {
        {"AllProfile", data.allProfilePath(), sizeof(SettingsStore), [this] { return files.writeAllProfiles(); }},
        {"Macros", data.macroStorePath(), kMacroFileSize, [this] { return library.writeMacroStore(); }},
    };
    for (const Target& target : targets) {
        // Filling the whole store with one byte makes every byte of the written file that byte, so
        // a file that mixes two writes shows two values.
        std::memset(static_cast<void*>(store.get()), 0x11, sizeof *store);
        ASSERT_TRUE(target.write());
        std::uint8_t fill = 0x11;
        // Twelve rounds kill the writer at growing delays, from 300 in the first round to 8,000 in
        // the last, to stop it at different points of a write.
        for (unsigned round = 0; round < 12; ++round) {
            test::killWhileRunning(
                [&] {
                    // The fill alternates between 0x11 and 0x22, so each round writes bytes that
                    // differ from the file before it.
                    fill = fill == 0x11 ? 0x22 : 0x11;
                    std::memset(static_cast<void*>(store.get()), fill, sizeof *store);
                    target.write();
                },
                300 + round * 700);
            auto bytes = test::fileBytes(target.path);
            // After each kill the file must have its full size and a single byte value, old or
            // new.
            ASSERT_EQ(bytes.size(), target.size) << target.what << ", round " << round;
            const std::uint8_t first = bytes.front();
            EXPECT_TRUE(first == 0x11 || first == 0x22);
            EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [first](std::uint8_t b) { return b == first; }))
                << target.what << ": a mixture of two writes after round " << round;
        }
    }
}

} // namespace
} // namespace pelmo::app
