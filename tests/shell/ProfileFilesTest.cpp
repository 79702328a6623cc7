/*
 * Drives the profile Save, Load and Cancel buttons by clicking them, with a scripted chooser
 * supplying each path and a temporary folder holding the files. Each test checks several results
 * of its clicks: the request the chooser received, the bytes written or read back, the two name
 * labels and the notices recorded in `messages`. SetUp starts and settles the program before it
 * installs the chooser. It then clears `messages`, so each test sees only the notices that its own
 * clicks cause.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoredText.h"
#include "app/shell/ProfileFileFlow.h"
#include "platform/dialogs/FileDialog.h"
#include "ui/controls/COptionUI.h"
#include "tests/shell/ShellTestSupport.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

// The program connected to the mouse, its file chooser answering from a script.
class ProfileFiles : public test::ProgramTest {
public:
    // `window()` reaches through `program`, so the chooser can only be installed after `start()`
    // succeeds. Clearing `messages` afterwards drops anything shown while starting.
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(settle());
        window().profileFiles().useFileDialog(chooser);
        messages.shown.clear();
    }

    // Returns a reference into the store's profiles, so an edit made by a test is seen by the
    // program at once.
    app::AppProfile& profile(int index) { return program->Store().profiles[index]; }
    // A copy: the packed record's field cannot be bound to a reference.
    int pollingRate(int index) { return profile(index).pollingRateHz; }
    std::string label(const n::ControlName& name) { return control(name.name)->GetText(); }
    // Compares the whole records byte for byte, so every field must match, the file name buffer
    // included.
    bool sameBytes(const app::AppProfile& a, const app::AppProfile& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // Records each request in `asked` and hands out `answers`; ACancelledChooserChangesNothing
    // clicks with no answers set and expects nothing to be read or written.
    platform::ScriptedFileDialog chooser;
    test::TemporaryFolder files;
};

// Saves profile 1 at 250 Hz, then changes its rate and file name and loads the same file back. The
// load must restore every byte and relabel the profile with the file's stem.
TEST_F(ProfileFiles, ASavedProfileLoadsBackUnderItsFilesName)
{
    // Makes profile 1 the shown one, so Save and Load act on it rather than on profile 0.
    click(n::kProfileOptions[1].name);
    profile(1).pollingRateHz = 250;
    chooser.answers = {files.file("best.zrp")};
    click(n::kProfileSaveBtn.name);

    ASSERT_EQ(chooser.asked.size(), 1u);
    const platform::FileRequest& asked = chooser.asked[0].request;
    EXPECT_TRUE(chooser.asked[0].save);
    EXPECT_EQ(asked.folder, program->Data().profileFolder());
    EXPECT_EQ(asked.fileName, "profile.zrp");
    EXPECT_EQ(asked.defaultExtension, "zrp");
    ASSERT_FALSE(asked.filters.empty());
    EXPECT_TRUE(asked.filters[0].matches("best.zrp"));
    EXPECT_FALSE(asked.filters[0].matches("best.zrm"));
    // The file holds the raw record, so its size is exactly sizeof(AppProfile).
    EXPECT_EQ(std::filesystem::file_size(files.file("best.zrp")), sizeof(app::AppProfile));
    EXPECT_EQ(app::fieldText(profile(1).fileName), "best.zrp");
    EXPECT_EQ(label(n::kProfileNameLabel), "best");
    EXPECT_EQ(label(n::kPerfProfileNameLabel), "best");
    // Taken after the save, so the snapshot already holds the file name best.zrp.
    const app::AppProfile saved = profile(1);

    profile(1).pollingRateHz = 1000;
    // A different name here means the load must bring best.zrp back for sameBytes to pass.
    app::storeFieldText(profile(1).fileName, "other.zrp");
    chooser.answers = {files.file("best.zrp")};
    click(n::kProfileLoadBtn.name);
    EXPECT_FALSE(chooser.asked.back().save);
    EXPECT_TRUE(sameBytes(profile(1), saved));
    EXPECT_EQ(label(n::kProfileNameLabel), "best");
    EXPECT_TRUE(messages.shown.empty());
}

// A missing file and a zero-length file must each produce exactly one notice, and must leave
// profile 0 and its label unchanged.
TEST_F(ProfileFiles, AFileThatCannotBeLoadedIsReportedAndChangesNothing)
{
    { std::ofstream empty(files.file("empty.zrp")); }
    const app::AppProfile before = profile(0);
    const std::string shownName = label(n::kProfileNameLabel);
    for (const std::string& path : {files.file("missing.zrp"), files.file("empty.zrp")}) {
        // Cleared on each pass, so each path counts only its own notice.
        messages.shown.clear();
        chooser.answers = {path};
        click(n::kProfileLoadBtn.name);
        ASSERT_EQ(messages.shown.size(), 1u) << path;
        EXPECT_EQ(messages.shown[0].caption, "Notice by App");
        EXPECT_EQ(messages.shown[0].text, "Load the profile error .");
        EXPECT_TRUE(sameBytes(profile(0), before)) << path;
        EXPECT_EQ(label(n::kProfileNameLabel), shownName) << path;
    }
}

// Saving into a folder that does not exist fails. The profile must keep mine.zrp rather than take
// the chosen name.
TEST_F(ProfileFiles, AFileThatCannotBeSavedIsReportedAndTheProfileKeepsItsName)
{
    app::storeFieldText(profile(0).fileName, "mine.zrp");
    chooser.answers = {files.file("no-such-folder/best.zrp")};
    click(n::kProfileSaveBtn.name);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Notice by App");
    EXPECT_EQ(messages.shown[0].text, "Save the profile error .");
    EXPECT_EQ(app::fieldText(profile(0).fileName), "mine.zrp");
}

// No answers are scripted, so both requests end as cancels; the empty folder shows nothing was
// written.
TEST_F(ProfileFiles, ACancelledChooserChangesNothing)
{
    const app::AppProfile before = profile(0);
    click(n::kProfileLoadBtn.name);
    click(n::kProfileSaveBtn.name);
    EXPECT_EQ(chooser.asked.size(), 2u);
    EXPECT_TRUE(sameBytes(profile(0), before));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(files.path()));
}

TEST_F(ProfileFiles, CancelTakesTheProfilesBackFromTheSettingsFileButKeepsTheLighting)
{
    // Nothing applied yet: there is nothing to go back to, and the user hears so.
    profile(0).pollingRateHz = 250;
    click(n::kProfileCancelBtn.name);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("changes are kept"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(pollingRate(0), 250);

    profile(0).pollingRateHz = 500;
    program->Store().lightsOn = 1;
    // Writes rate 500 and lights on; the edits that follow differ from both, so the cancel's
    // effect is visible.
    ASSERT_TRUE(app::SettingsFiles(program->Store(), program->Data()).writeAllProfiles());
    profile(0).pollingRateHz = 250;
    program->Store().lightsOn = 0;  // switched off on the mouse since
    messages.shown.clear();
    click(n::kProfileCancelBtn.name);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(pollingRate(0), 500);
    // Stays 0 although it was 1 when the file was written, so the cancel restores the profiles but
    // not the lighting, and the option on screen follows it.
    EXPECT_EQ(program->Store().lightsOn, 0);
    auto* lights = dynamic_cast<ui::COptionUI*>(control(n::kLedLightOnOffOption.name));
    ASSERT_NE(lights, nullptr);
    EXPECT_FALSE(lights->IsSelected());
}

} // namespace
