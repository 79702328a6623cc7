// pelmoctl and the files it reads and writes: where its output may go, what
// it refuses to overwrite, and how it names a file that fails and why.

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "PelmoctlFixture.h"
#include "XvfbServer.h"
#include "app/keys/ButtonFunction.h"
#include "app/settings/DataFolder.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"

namespace pelmo::test {
namespace {

using Outcome = ProgramOutcome;

// The data folder's settings as a read of a factory mouse leaves them.
class PelmoctlFiles : public PelmoctlFixture {
protected:
    // Every test starts from the settings a read of the emulated mouse leaves in the data folder,
    // so both settings files exist before a test arranges anything.
    void SetUp() override { ASSERT_EQ(run({"read"}).status, 0); }

    std::string allProfile() const { return home.file("profile/AllProfile"); }
    std::string macroStore() const { return home.file("profile/Macros"); }

    // Changes the data folder's settings as a user's earlier work would have.
    void editSettings(const std::function<void(app::SettingsStore&)>& edit)
    {
        // The edit goes through the program's own SettingsFiles, so pelmoctl reads the result as
        // settings it wrote itself; a failed ASSERT here returns only from this helper, and the
        // calling test goes on.
        auto store = app::SettingsStore::create();
        app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
        ASSERT_EQ(files.readAllProfiles(), app::ReadResult::Ok);
        edit(*store);
        ASSERT_TRUE(files.writeAllProfiles());
    }
};

// Macro 1, "Long": `keys` key events, a down and an up in turn.
void giveLongMacro(app::SettingsStore& store, std::size_t keys)
{
    // Events alternate by index, even ones down and odd ones up, so 100 events are 50 presses of
    // the same key; keys must stay within the events array.
    store.macroCount = 1;
    app::MacroRecord& macro = store.macros[0];
    std::memcpy(macro.name, "Long", 4);
    macro.number = 1;
    macro.eventCount = static_cast<std::int32_t>(keys);
    for (std::size_t e = 0; e < keys; ++e) {
        std::memcpy(macro.events[e].kind, "k", 1);
        std::memcpy(macro.events[e].text, " A ", 3);
        std::strcpy(macro.events[e].action, e % 2 ? "up" : "down");
    }
}

// A .zrp file: the front of the data folder's settings, one profile's size.
void writeProfileFile(const std::string& path)
{
    // Bytes of 0x01, one AppProfile in size; export accepts this as a profile, which is all the
    // tests need of it.
    std::ofstream(path, std::ios::binary) << std::string(sizeof(app::AppProfile), '\x01');
}

void playMacroOn(app::AppProfile& profile, std::size_t button)
{
    // Parameter 1 names macro 1, the one giveLongMacro makes.
    profile.buttonFunction[button] = app::code(app::ButtonFunction::Macro);
    profile.buttonParam[button] = 1;
}

TEST_F(PelmoctlFiles, ExportWritesThroughAPipeOrStandardOutputAndNeverReplacesThem)
{
    writeProfileFile(home.file("p.zrp"));
    // Without the emulated mouse: export and import only handle files.
    ASSERT_EQ(run({"export", home.file("p.zrp"), home.file("p.json")}, false).status, 0);
    const std::string json = slurp(home.file("p.json"));

    // Standard output, here a file the test reads, reached through a link of
    // the test's own so that a writer that replaces what it is given never
    // touches /dev.
    const std::string toStdout = home.file("stdout.json");
    std::filesystem::create_symlink("/dev/stdout", toStdout);
    Outcome printed = run({"export", home.file("p.zrp"), toStdout}, false);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, json);
    // The link is still a link, so pelmoctl wrote through it rather than putting a new file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(toStdout));

    // A FIFO a reader holds open.
    const std::string fifo = home.file("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened first and without blocking, so pelmoctl's open for writing finds a
    // reader and neither waits nor fails.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Outcome piped = run({"export", home.file("p.zrp"), fifo}, false);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // One byte more than the expected JSON, so extra output shows up as a mismatch.
    std::string got(json.size() + 1, '\0');
    const ssize_t length = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read returns -1, which is clamped to 0 so the comparison sees empty text and fails
    // instead of taking a huge length.
    EXPECT_EQ(got.substr(0, static_cast<std::size_t>(std::max<ssize_t>(length, 0))), json);
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST_F(PelmoctlFiles, ExportAndImportRefuseToWriteOverTheirOwnInputByAnyName)
{
    writeProfileFile(home.file("p.zrp"));
    ASSERT_EQ(run({"export", home.file("p.zrp"), home.file("p.json")}, false).status, 0);
    std::filesystem::create_symlink(home.file("p.json"), home.file("link.json"));
    // The hard link is the same file under a second name, and the symbolic link points at the
    // JSON, so a check on the path text alone would let both through.
    std::filesystem::create_hard_link(home.file("p.zrp"), home.file("hard.zrp"));
    const std::string profile = slurp(home.file("p.zrp")), json = slurp(home.file("p.json"));

    const std::string forJson = " is the input file itself; name another file for the JSON";
    const std::string toWrite = " is the input file itself; name another file to write";
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"export", home.file("p.zrp"), home.file("p.zrp")}, forJson},
        {{"export", home.file("p.zrp"), home.file("hard.zrp")}, forJson},
        {{"import", home.file("p.json"), home.file("p.json")}, toWrite},
        {{"import", home.file("p.json"), home.file("link.json")}, toWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        Outcome refused = run(c.args, false);
        EXPECT_EQ(refused.status, 1);
        // The message names the output argument exactly as it was given.
        EXPECT_EQ(refused.err, "pelmoctl: " + c.args[2] + c.line + "\n");
        // Neither input changed and the link is still a link, so nothing was opened for writing
        // before the refusal.
        EXPECT_EQ(slurp(home.file("p.zrp")), profile);
        EXPECT_EQ(slurp(home.file("p.json")), json);
        EXPECT_TRUE(std::filesystem::is_symlink(home.file("link.json")));
    }
}

TEST_F(PelmoctlFiles, ImportRefusesAJsonFileTooLargeOrWithBytesAfterItsValue)
{
    writeProfileFile(home.file("p.zrp"));
    ASSERT_EQ(run({"export", home.file("p.zrp"), home.file("p.json")}, false).status, 0);
    const std::string json = slurp(home.file("p.json"));
    const std::string withNul = json + std::string(1, '\0') + "junk";

    const struct {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        // Valid JSON, made larger than any settings JSON by white space.
        {"padded.json", json + std::string((32u << 20) + 1 - json.size(), ' '),
         "is too large: a settings JSON has at most 32 MiB (33554432 bytes)"},
        {"nul.json", withNul, "is not valid JSON: it holds a NUL byte at offset " + std::to_string(json.size())},
        {"junk.json", json + "junk", "is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(home.file(c.name), std::ios::binary) << c.text;
        Outcome refused = run({"import", home.file(c.name), home.file("out.zrp")}, false);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "pelmoctl: " + home.file(c.name) + " " + c.line + "\n");
        // The output is never created: the input is refused before the output is opened.
        EXPECT_FALSE(std::filesystem::exists(home.file("out.zrp")));
    }
}

TEST_F(PelmoctlFiles, ASettingsFileThatCannotBeReadIsNamedWithTheCause)
{
    // The saved copy lets each case restore the settings file, which some cases remove or replace.
    ASSERT_TRUE(std::filesystem::copy_file(allProfile(), home.file("saved")));
    const auto folder = [](const std::string& path) { std::filesystem::create_directory(path); };
    const auto fifo = [](const std::string& path) { ::mkfifo(path.c_str(), 0600); };
    const auto missing = [](const std::string&) {};
    const std::string fromTheMouse = "; 'pelmoctl read' takes the settings from the mouse";
    const struct {
        std::string path;
        std::function<void(const std::string&)> arrange;
        std::vector<std::string> command;
        std::string line;
    } cases[] = {
        {allProfile(), folder, {"set", "rate=250"}, allProfile() + " is a folder, not a regular file" + fromTheMouse},
        {allProfile(), fifo, {"show"},
         allProfile() + " is a FIFO, not a regular file" + fromTheMouse + ", 'pelmoctl show --mouse' shows them"},
        {allProfile(), missing, {"apply"}, "cannot read " + allProfile() + ": " + std::strerror(ENOENT)},
        {macroStore(), fifo, {"apply"}, macroStore() + " is a FIFO, not a regular file; nothing was applied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from the saved settings file and no macro file, then replaces its own
        // path with what arrange makes: a folder, a FIFO or nothing.
        std::filesystem::remove_all(allProfile());
        std::filesystem::remove_all(macroStore());
        ASSERT_TRUE(std::filesystem::copy_file(home.file("saved"), allProfile()));
        std::filesystem::remove_all(c.path);
        c.arrange(c.path);
        Outcome refused = run(c.command);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "pelmoctl: " + c.line + "\n");
    }
}

TEST_F(PelmoctlFiles, SavingNamesTheFileThatFailedAndHonoursAReadOnlySettingsFile)
{
    // The settings were saved, the macro file could not be replaced.
    ASSERT_TRUE(std::filesystem::copy_file(allProfile(), home.file("given")));
    // A folder in the macro file's place makes the second of the two writes fail after the
    // settings file was already written.
    std::filesystem::remove(macroStore());
    std::filesystem::create_directory(macroStore());
    Outcome applied = run({"apply", home.file("given")});
    EXPECT_EQ(applied.status, 1);
    EXPECT_EQ(applied.err, "pelmoctl: the mouse took the settings, but saving them failed: the settings were saved, "
                           "but not the macros: cannot write " + macroStore()
                               + ": it is a folder, not a regular file\n");
    // Removes the empty folder so the second part starts with no macro file.
    std::filesystem::remove(macroStore());

    // A settings file its owner made read-only stays as it is.
    ::chmod(allProfile().c_str(), 0444);
    const std::string before = slurp(allProfile());
    Outcome kept = run({"set", "--no-apply", "rate=250"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "pelmoctl: cannot write " + allProfile()
                            + ": the file is read-only; make it writable to let it be replaced\n");
    // EXPECT_TRUE on == keeps a failure from printing both whole files; only the message is shown.
    EXPECT_TRUE(slurp(allProfile()) == before) << "a read-only settings file was replaced";
}

TEST_F(PelmoctlFiles, SettingsAndMacroFilesAreTheOwnersOnly)
{
    // Masking with 07777 keeps the permission bits with setuid, setgid and sticky; a path stat
    // cannot reach gives 0, which fails every comparison.
    const auto modeOf = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    ASSERT_EQ(run({"apply"}).status, 0);
    EXPECT_EQ(modeOf(home.file("profile")), 0700u);
    EXPECT_EQ(modeOf(home.file("macro_files")), 0700u);
    EXPECT_EQ(modeOf(allProfile()), 0600u);
    EXPECT_EQ(modeOf(macroStore()), 0600u);
}

TEST_F(PelmoctlFiles, MacrosTheMouseCannotHoldAreNamedWithTheLimitBeforeAnythingIsWritten)
{
    editSettings([](app::SettingsStore& store) {
        // Macro 1 of 100 events on buttons 3 and 4 of profile 1 makes 200 events together, over
        // the 164 the mouse holds per profile.
        giveLongMacro(store, 100);
        playMacroOn(store.profiles[0], 3);
        playMacroOn(store.profiles[0], 4);
    });
    // The emulated mouse's state file before the apply; an unchanged file shows nothing reached
    // the mouse.
    const std::string mouseBefore = slurp(statePath());
    Outcome refused = run({"apply"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "pelmoctl: profile 1 plays macros of 200 events together (macro 1 \"Long\"); the mouse "
                           "holds at most 164 events of all the macros of one profile. Shorten them or give fewer "
                           "buttons a macro\npelmoctl: nothing was written to the mouse\n");
    EXPECT_TRUE(slurp(statePath()) == mouseBefore) << "the mouse was written";

    // One macro longer than the mouse keeps is sent cut, with a warning.
    editSettings([](app::SettingsStore& store) {
        // Now 150 events on button 3 alone: within 164 for the profile, but over the 128 the mouse
        // keeps of one macro, so the apply succeeds and warns.
        giveLongMacro(store, 150);
        // Button 4 no longer plays the macro, so it counts once.
        store.profiles[0].buttonFunction[4] = app::code(app::ButtonFunction::Disable);
    });
    Outcome cut = run({"apply"});
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(cut.err, "pelmoctl: warning: profile 1 plays macro 1 \"Long\" of 150 events; the mouse keeps its first "
                       "128\n");
}

TEST_F(PelmoctlFiles, AnApplyWhosePointerSettingsTheSessionRefusedFailsAfterSaving)
{
    // The session folder is taken by a file.
    std::filesystem::remove_all(home.file("pelmo"));
    // The fixture's runtime folder is the home folder, so a plain file named pelmo there is where
    // the session's folder would go.
    std::ofstream(home.file("pelmo")) << "not a folder";
    editSettings([](app::SettingsStore& store) { store.profiles[0].pollingRateHz = 250; });
    Outcome applied = run({"apply"});
    EXPECT_EQ(applied.status, 1);
    // rfind from position 0 is a starts-with test: the message may go on after the cause.
    EXPECT_EQ(applied.err.rfind("pelmoctl: the mouse took the settings and they were saved, but this session's "
                                "pointer settings were not changed: " + home.file("pelmo") + " is not a folder", 0),
              0u)
        << applied.err;
    // The mouse still took the new rate although the session's settings failed.
    EXPECT_EQ(mouse().images[0][21], 3); // 250 Hz
    // The macro file was written too, so saving was complete before the failure.
    EXPECT_TRUE(std::filesystem::exists(macroStore()));
}

TEST_F(PelmoctlFiles, SetAndApplyNameThePointerSettingsTheDesktopIgnoresAndStillSucceed)
{
    XvfbServer server;
    // An assertion, not a skip: this test fails on a machine without Xvfb.
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    // inChild runs after the fixture has cleared DISPLAY and XDG_SESSION_TYPE, so these values are
    // the ones pelmoctl sees.
    inChild = [&] {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::setenv("XDG_SESSION_TYPE", "x11", 1);
    };
    const std::string note = "pelmoctl: note: this desktop does not take the double-click time (an X11 session has "
                             "no shared double-click time that programs follow); nor the wheel lines (an X11 "
                             "session has no shared wheel lines that programs follow)\n";
    // apply and set are both to succeed with the same single note.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"apply"}, std::vector<std::string>{"set", "--profile", "1", "wheel=4"}}) {
        SCOPED_TRACE(command.front());
        const Outcome outcome = run(command);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, note);
    }
}

TEST_F(PelmoctlFiles, SetAndResetVerifyWhatTheMouseHoldsAsApplyDoes)
{
    // Profile 2 now holds 250 Hz on the mouse and in the settings file; the cases below write
    // other rates, so a dropped write reads 250 back.
    Outcome set = run({"set", "--verify", "--profile", "2", "rate=250"});
    ASSERT_EQ(set.status, 0) << set.err;

    struct Case {
        std::vector<std::string> command;
        std::string difference;
    };
    // reset writes profile 2's 500 Hz, which the dropped write leaves at 250, as the expected
    // difference line shows.
    const Case cases[] = {
        {{"set", "--verify", "--profile", "2", "rate=125"}, "  report rate: 125 Hz written, 250 Hz read back\n"},
        {{"reset", "--verify"}, "  report rate: 500 Hz written, 250 Hz read back\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0]);
        const std::string before = slurp(allProfile());
        // The fault is stored in the emulated mouse's state before the run, so the mouse
        // acknowledges the profile write but keeps its old half.
        auto state = mouse();
        // The third half written is profile 2's first: acknowledged, not kept.
        state.faults.dropProfileWriteAt = 3;
        ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
        Outcome differs = run(c.command);
        EXPECT_EQ(differs.status, 1);
        EXPECT_EQ(differs.err.rfind("pelmoctl: profile 2 differs from what was written:\n" + c.difference, 0), 0u)
            << differs.err;
        EXPECT_NE(differs.err.find("pelmoctl: the mouse does not hold what was written; the settings were not saved\n"),
                  std::string::npos);
        // The settings file is unchanged: a write that fails verification is not saved.
        EXPECT_TRUE(slurp(allProfile()) == before) << "an unverified write was saved";
    }

    Outcome both = run({"set", "--verify", "--no-apply", "rate=125"});
    // The two options together are refused with status 2, apart from the status 1 of a failed
    // write.
    EXPECT_EQ(both.status, 2);
}

} // namespace
} // namespace pelmo::test
