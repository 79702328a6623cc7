// pelmoctl end to end against the emulated mouse: the commands a user runs,
// their output and exit status, and the reports they send.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "PelmoctlFixture.h"
#include "app/settings/DataFolder.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoreDefaults.h"
#include "tests/app/AppTestSupport.h"

namespace pelmo::test {
namespace {

using Outcome = ProgramOutcome;

using Pelmoctl = PelmoctlFixture;

// The round trip a user makes: read the mouse, export to JSON, edit the JSON, import it as
// settings, apply them, then read the mouse back and export again.
TEST_F(Pelmoctl, ReadsExportsEditsImportsAppliesAndReadsBack)
{
    Outcome info = run({"info"});
    EXPECT_EQ(info.status, 0) << info.err;
    // The factory state of the emulated mouse reports firmware V1.23 with profile 1 active.
    EXPECT_EQ(info.out, "mouse: found\nfirmware: V1.23\nprofile: 1\n");

    ASSERT_EQ(run({"read"}).status, 0);
    // A read saves the whole settings file, which has this fixed size of 2,056,231 bytes.
    EXPECT_EQ(std::filesystem::file_size(home.file("profile/AllProfile")), 2056231u);
    ASSERT_EQ(run({"export", home.file("profile/AllProfile"), home.file("all.json")}).status, 0);

    auto json = nlohmann::json::parse(slurp(home.file("all.json")));
    // activeProfile in the JSON counts from 1: 2 is profile 2, which the mouse holds as index 1
    // (see currentProfile below).
    json["activeProfile"] = 2;
    // profiles[1] is profile 2 and buttons[4] is its button 5; key names are written with a space
    // on each side, as " B ".
    json["profiles"][1]["buttons"][4] = {{"function", "Single Key"}, {"key", " B "}};
    json["profiles"][1]["optical"]["dpi"][0] = 800;
    // Button 8 of profile 1 plays macro 1 three times.
    json["profiles"][0]["buttons"][7] = {{"function", "Macro"}, {"macro", 1}, {"repeat", 3}};
    json["macroCount"] = 1;
    // One macro with three events: H down, a 0.020 s pause, H up.
    json["macros"] = {{{"slot", 0}, {"number", 0}, {"name", "Hello"},
                       {"events", {{{"key", " H "}, {"action", "down"}}, {{"delay", "0.020"}}, {{"key", " H "}, {"action", "up"}}}}}};
    std::ofstream(home.file("edited.json")) << json.dump(2);
    // import turns the edited JSON into a settings file named edited, outside the data folder.
    Outcome imported = run({"import", home.file("edited.json"), home.file("edited")});
    ASSERT_EQ(imported.status, 0) << imported.err;

    // The data folder's own macro file holds no macros; the file named on the
    // command line brings its own, and those reach the mouse.
    std::ofstream(home.file("profile/Macros"), std::ios::binary) << std::string(4, '\0');
    const std::string trace = home.file("trace.log");
    // --trace writes every exchange with the mouse, with its pauses, to trace.log for the checks
    // below.
    Outcome applied = run({"--trace", trace, "apply", home.file("edited")});
    ASSERT_EQ(applied.status, 0) << applied.err;

    // The mouse holds the edit: profile 2 active, button 5 of profile 2 types B
    // (HID usage 5), its first optical level is 800 DPI, and the macro sits at
    // the start of profile 1's macro area.
    const emulator::MouseState state = mouse();
    // currentProfile counts from 0, so 1 is profile 2.
    EXPECT_EQ(state.currentProfile, 1);
    // Button records start at byte 80 of a profile's image and take 7 bytes each: button 5 (index
    // 4) starts at 80 + 7 * 4 = 108, with 0x02 there and the HID usage 5 for B in the next byte.
    EXPECT_EQ(state.images[1][80 + 7 * 4], 0x02);
    EXPECT_EQ(state.images[1][80 + 7 * 4 + 1], 0x05);
    // Byte 52 of profile 2's image holds 2 for the 800 DPI given to the first optical level.
    EXPECT_EQ(state.images[1][52], 2);
    const std::uint8_t macroEntry[] = {0x03, 3, 0x0C, 0x03, 2, 0, 1}; // address 780, two events, macro 1
    // Button 8 (index 7) of profile 1 starts at 80 + 7 * 7 = 129 and holds the macro entry.
    EXPECT_TRUE(std::equal(macroEntry, macroEntry + 7, state.images[0].begin() + 80 + 7 * 7));
    const std::uint8_t firstLine[] = {0x01, 0x0B, 0x00, 0x01, 20, 0, 0}; // H down, then 20 ms
    // The macro's event lines start at byte 800 of profile 1's image; the 0.020 s pause appears as
    // 20.
    EXPECT_TRUE(std::equal(firstLine, firstLine + 7, state.images[0].begin() + 800));

    // The trace shows the whole apply, ending with the profile selection, and
    // its whole timing: the pauses after each profile and before the selection
    // as well as the library's own.
    const std::string log = slurp(trace);
    // The trace begins with the open of the mouse.
    EXPECT_EQ(log.rfind("OPEN ", 0), 0u);
    // The last profile's 250 ms pause and the 100 ms pause come directly before the report that
    // selects the profile.
    EXPECT_NE(log.find("SLEEP 250\nSLEEP 100\nSET 64 60 04 00 00 00 01 00"), std::string::npos);
    // 6 is the length of "CLOSE\n": the close is the last thing in the trace.
    EXPECT_EQ(log.substr(log.size() - 6), "CLOSE\n");
    std::size_t pausesAfterProfiles = 0;
    // Each search starts one byte after the last match, so each pause is counted once: five, one
    // after each profile.
    for (std::size_t at = log.find("SLEEP 250\n"); at != std::string::npos; at = log.find("SLEEP 250\n", at + 1))
        ++pausesAfterProfiles;
    EXPECT_EQ(pausesAfterProfiles, 5u);
    // The data folder's macro file, which held a count of 0, now starts with a count of 1: the
    // macro that reached the mouse was saved.
    EXPECT_EQ(slurp(home.file("profile/Macros")).substr(0, 4), std::string("\x01\0\0\0", 4));

    // Reading back gives the edited settings again.
    ASSERT_EQ(run({"read", "--out", home.file("back")}).status, 0);
    ASSERT_EQ(run({"export", home.file("back"), home.file("back.json")}).status, 0);
    auto back = nlohmann::json::parse(slurp(home.file("back.json")));
    EXPECT_EQ(back["activeProfile"], 2);
    EXPECT_EQ(back["profiles"][1]["buttons"][4]["key"], " B ");
    EXPECT_EQ(back["profiles"][1]["optical"]["dpi"][0], 800);
    EXPECT_EQ(back["profiles"][0]["buttons"][7]["repeat"], 3);
    // The events come from the mouse, the macro's name from the settings saved by the apply.
    EXPECT_EQ(back["macros"][0]["name"], "Hello"); // the name comes from the saved settings
    EXPECT_EQ(back["macros"][0]["events"][1]["delay"], "0.020");
    EXPECT_EQ(back["macros"][0]["events"][2]["action"], "up");
}

TEST_F(Pelmoctl, ImportAndExportRefuseBadInputWithoutWritingAnything)
{
    // A profile JSON without its fileName field, which import must refuse.
    std::ofstream(home.file("bad.json")) << R"({"format": "pelmo-settings", "version": 1, "kind": "profile",
        "profile": {"enabled": 1}})";
    // The false argument runs pelmoctl without the emulated mouse; import and export need none.
    Outcome bad = run({"import", home.file("bad.json"), home.file("out.zrp")}, false);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("profile.fileName: is missing"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("nothing was written"), std::string::npos);
    // A refused import leaves no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(home.file("out.zrp")));

    // Text that is not JSON at all is refused the same way, with exit 1.
    std::ofstream(home.file("broken.json")) << "{ not json";
    EXPECT_EQ(run({"import", home.file("broken.json"), home.file("out")}, false).status, 1);

    Outcome missing = run({"export", home.file("nothing.zrp"), home.file("x.json")}, false);
    EXPECT_EQ(missing.status, 1);
    // A missing input gives one line: the path and the system's error text.
    EXPECT_EQ(missing.err, "pelmoctl: cannot read " + home.file("nothing.zrp") + ": No such file or directory\n");

    // A profile exported from a .zrp cannot become a whole settings file.
    std::ofstream(home.file("short.zrp")) << "\x01";
    // A one-byte .zrp is exported as a single profile, not as whole settings.
    ASSERT_EQ(run({"export", home.file("short.zrp"), home.file("p.json")}, false).status, 0);
    // Profile JSON cannot become a whole settings file, so the import is refused and writes
    // nothing.
    Outcome mismatch = run({"import", home.file("p.json"), home.file("AllProfile")}, false);
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_FALSE(std::filesystem::exists(home.file("AllProfile")));
    ASSERT_EQ(run({"import", home.file("p.json"), home.file("same.zrp")}, false).status, 0);
    // Imported as a profile file, it is written as a full profile of 486 bytes.
    EXPECT_EQ(std::filesystem::file_size(home.file("same.zrp")), 486u);
}

TEST_F(Pelmoctl, SaysWhyTheMouseCannotBeReached)
{
    // A factory mouse marked as unplugged is saved to the state file before pelmoctl runs, so
    // every run finds it gone.
    auto state = emulator::EmulatedMouse::factoryState();
    state.faults.unplugged = 1;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    for (const char* command : {"info", "read", "reset"}) {
        Outcome result = run({command});
        EXPECT_EQ(result.status, 1) << command;
        // Each command that needs the mouse gives the same reason, naming the USB vendor and
        // product ids.
        EXPECT_NE(result.err.find("no Pelmo mouse (USB 251f:1002) is connected"), std::string::npos) << result.err;
    }
    // The failed read saved no settings.
    EXPECT_FALSE(std::filesystem::exists(home.file("profile/AllProfile")));

    // apply with no file uses the data folder's settings; with none saved it fails on reading
    // them, exit 1.
    Outcome noSettings = run({"apply"});
    EXPECT_EQ(noSettings.status, 1);
    EXPECT_NE(noSettings.err.find("cannot read " + home.file("profile/AllProfile") + ": No such file or directory"),
              std::string::npos);
    // A bad argument, an unknown command and --help are told apart: exit 2, exit 2 and exit 0.
    EXPECT_EQ(run({"lights", "dim"}).status, 2);
    EXPECT_EQ(run({"frobnicate"}).status, 2);
    EXPECT_EQ(run({"info", "--help"}).status, 0);
}

// The lighting the data folder's settings keep.
int savedLighting(const TemporaryFolder& home)
{
    // Reads AllProfile from the data folder of home into a new store.
    auto store = app::SettingsStore::create();
    app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
    // A failed read is recorded as a test failure, yet the function still returns the store's
    // lightsOn.
    EXPECT_EQ(files.readAllProfiles(), app::ReadResult::Ok);
    return int{store->lightsOn};
}

TEST_F(Pelmoctl, ResetAppliesTheFactorySettingsAndKeepsTheMacros)
{
    // Read first so the data folder holds the mouse's settings before the state file is changed
    // directly.
    ASSERT_EQ(run({"read"}).status, 0);
    auto state = mouse();
    state.images[2][21] = 5; // 125 Hz on profile 3
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    ASSERT_EQ(run({"lights", "off"}).status, 0);
    EXPECT_EQ(mouse().lightsOn, 0);

    ASSERT_EQ(run({"reset"}).status, 0);
    // The reset put the factory value 2 back into byte 21 of profile 3.
    EXPECT_EQ(mouse().images[2][21], 2);
    // The factory lighting is on, on the mouse as in the saved settings.
    EXPECT_EQ(mouse().lightsOn, 1);
    EXPECT_EQ(savedLighting(home), 1);
    // The program's factory settings are what a new mouse holds.
    const auto reset = mouse();
    // Each profile image matches, byte for byte, the one a new emulated mouse starts with.
    for (std::size_t p = 0; p < emulator::kProfileCount; ++p)
        EXPECT_EQ(reset.images[p], emulator::EmulatedMouse::factoryImages()[p]) << "profile " << p;
    // The reset leaves the macro file in the data folder.
    EXPECT_TRUE(std::filesystem::exists(home.file("profile/Macros")));
}

// The program gives the mouse the lighting its settings keep when it
// connects: a first read keeps the factory lighting, and a switch made here
// is kept there too.
TEST_F(Pelmoctl, TheSettingsKeepTheLightingTheMouseWasLastGiven)
{
    ASSERT_EQ(run({"read"}).status, 0);
    // A first read saves the factory lighting, on.
    EXPECT_EQ(savedLighting(home), 1);
    ASSERT_EQ(run({"lights", "off"}).status, 0);
    EXPECT_EQ(mouse().lightsOn, 0);
    // Each lights switch changes both the mouse and the saved settings in one run.
    EXPECT_EQ(savedLighting(home), 0);
    ASSERT_EQ(run({"lights", "on"}).status, 0);
    EXPECT_EQ(mouse().lightsOn, 1);
    EXPECT_EQ(savedLighting(home), 1);
}

// Every file of the data folder's profile folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    // Only regular files are kept, keyed by full path, so an added, removed or changed file makes
    // two snapshots differ; folders themselves are not recorded.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = slurp(entry.path().string());
    return files;
}

// A failed read or apply exits 1 with one line naming what failed, and
// leaves the data folder as it was: afterwards it still describes the mouse.
// The session's pointer settings are only set by an apply that succeeded.
TEST_F(Pelmoctl, AFailedReadOrApplySaysWhatFailedAndSavesNothing)
{
    // The read fills the data folder; the snapshot below is taken from it.
    ASSERT_EQ(run({"read"}).status, 0);
    {
        // The settings to apply: every profile at 125 Hz, profile 3 active.
        auto store = app::SettingsStore::create();
        app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
        ASSERT_EQ(files.readAllProfiles(), app::ReadResult::Ok);
        store->activeProfile = 3;
        for (app::AppProfile& profile : store->profiles)
            profile.pollingRateHz = 125;
        // The edited settings go to a file of their own, so the data folder keeps what the read
        // saved.
        ASSERT_TRUE(files.writeAllProfiles(home.file("edited")));
    }
    // Every case must leave the data folder byte for byte as this snapshot holds it.
    const auto before = snapshot(home.file("profile"));

    struct Case {
        const char* command;
        // Sets the counters that make the emulated mouse fail at a chosen point.
        void (*arm)(emulator::MouseFaults&);
        // The whole of the error output the case expects.
        const char* line;
    };
    // Each profile takes two requests and two answers: the third and the
    // seventh of either belong to profiles 2 and 4.
    const Case cases[] = {
        {"read", [](emulator::MouseFaults& f) { f.failGetAt = 3; },
         "pelmoctl: the mouse stopped answering while profile 2 was read; nothing was saved\n"},
        {"read", [](emulator::MouseFaults& f) { f.failSetAt = 7; },
         "pelmoctl: the mouse stopped answering while profile 4 was read; nothing was saved\n"},
        {"read", [](emulator::MouseFaults& f) { f.unplugAfterTransfers = 20; },
         "pelmoctl: the mouse stopped answering when asked for its active profile; nothing was saved\n"},
        // A profile whose write failed after its first request may be half
        // new on the mouse: it is never called "not reached".
        {"apply", [](emulator::MouseFaults& f) { f.failSetAt = 3; },
         "pelmoctl: the mouse stopped answering while profile 2 was written; profiles 1, 3, 4 and 5 reached the "
         "mouse, profile 2 may be partly written: apply again; the settings were not saved\n"},
        {"apply", [](emulator::MouseFaults& f) { f.failSetAt = 2; },
         "pelmoctl: the mouse stopped answering while profile 1 was written; profiles 2, 3, 4 and 5 reached the "
         "mouse, profile 1 may be partly written: apply again; the settings were not saved\n"},
        {"apply", [](emulator::MouseFaults& f) { f.failGetAt = 7; },
         "pelmoctl: the mouse stopped answering while profile 4 was written; profiles 1, 2, 3 and 5 reached the "
         "mouse, profile 4 may be partly written: apply again; the settings were not saved\n"},
        {"apply",
         [](emulator::MouseFaults& f) {
             // With overrideStatus the mouse answers with status byte 2 in place of its own, which
             // the apply takes as an error reported at profile 1.
             f.overrideStatus = 1;
             f.statusByte = 2;
         },
         "pelmoctl: the mouse reported an error while profile 1 was written; all five profiles may be partly "
         "written: apply again; the settings were not saved\n"},
        {"apply", [](emulator::MouseFaults& f) { f.unplugAfterTransfers = 20; },
         "pelmoctl: the mouse stopped answering when profile 3 was selected; all five profiles reached the mouse; "
         "the settings were not saved\n"},
    };
    // With four transfers a profile, unplugAfterTransfers = 20 lets all five profiles through (5 *
    // 4 = 20) and cuts the next exchange: the active-profile question on a read, the selection on
    // an apply. The apply messages show that a failed profile does not stop the others: failSetAt
    // = 3 still lets profiles 1, 3, 4 and 5 reach the mouse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from a fresh factory state, so counters armed by an earlier case never
        // carry over.
        auto state = emulator::EmulatedMouse::factoryState();
        c.arm(state.faults);
        ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
        // A read case reads the mouse; an apply case applies the edited settings.
        Outcome outcome = std::string(c.command) == "read" ? run({"read"}) : run({"apply", home.file("edited")});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.line);
        // A failed run saves nothing: the settings and the macro file stay as the first read left
        // them.
        EXPECT_TRUE(snapshot(home.file("profile")) == before) << "the data folder changed";
        // No session pointer settings were written, as only a successful apply sets them.
        EXPECT_FALSE(std::filesystem::exists(home.file("pelmo/pointer-settings")));
    }
}

TEST_F(Pelmoctl, AMacroFileThatCannotBeReadIsNeitherUsedNorReplaced)
{
    std::string macros(4, '\0');
    // The first byte holds the macro count.
    macros[0] = 16; // one more macro than the program keeps
    std::filesystem::create_directories(home.file("profile"));
    std::ofstream(home.file("profile/Macros"), std::ios::binary) << macros;
    auto store = app::SettingsStore::create();
    FakeFirmware firmware;
    // Factory settings are saved next to the bad macro file, so only the macro file can be the
    // reason for the refusal.
    app::restoreDefaults(*store, firmware);
    app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
    ASSERT_TRUE(files.writeAllProfiles());
    auto mouse = emulator::EmulatedMouse::factoryState();
    // The lighting differs from the factory's, so a reset that reached the mouse would change the
    // state file.
    mouse.lightsOn = 0;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), mouse));
    // The state file's bytes, compared after each command.
    const std::string mouseBefore = slurp(statePath());

    for (const char* command : {"apply", "reset"}) {
        Outcome outcome = run({command});
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_NE(outcome.err.find("holds 16 macros"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("nothing was applied"), std::string::npos) << outcome.err;
        // The unreadable macro file is kept as it was, not replaced.
        EXPECT_EQ(slurp(home.file("profile/Macros")), macros);
        EXPECT_TRUE(slurp(statePath()) == mouseBefore) << "the mouse was written";
    }
}

TEST_F(Pelmoctl, InputsThatAreNoRegularFilesAreRefusedBeforeReading)
{
    // A FIFO would block a read and a folder has no bytes to read; both must be refused by their
    // kind.
    const std::string fifo = home.file("settings.fifo"), folder = home.file("folder.zrp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    const struct {
        std::vector<std::string> args;
        std::string input;
        const char* kind;
    } cases[] = {
        {{"export", fifo, home.file("out.json")}, fifo, "a FIFO"},
        {{"import", fifo, home.file("out")}, fifo, "a FIFO"},
        {{"apply", fifo}, fifo, "a FIFO"},
        {{"export", folder, home.file("out.json")}, folder, "a folder"},
        {{"apply", "--profile", "2", folder}, folder, "a folder"},
        {{"import", "/dev/zero", home.file("out")}, "/dev/zero", "a device"},
    };
    // Each input is named with its kind in a single line, exit 1.
    for (const auto& input : cases) {
        SCOPED_TRACE(input.args[0] + " " + input.input);
        Outcome refused = run(input.args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "pelmoctl: " + input.input + " is " + input.kind + ", not a regular file\n");
    }
    // No refused command created its output file.
    EXPECT_FALSE(std::filesystem::exists(home.file("out.json")));
    EXPECT_FALSE(std::filesystem::exists(home.file("out")));
}

// What apply, set and profile take as settings must be a settings file by
// its size and content; anything else is refused with the reason before the
// mouse or the data folder is touched. Each of these once went through: the
// JSON form, the macro file and random bytes disabled every profile on the
// mouse, a settings file cut to 100 bytes disabled profiles 2 to 5.
TEST_F(Pelmoctl, OnlyASettingsFileIsTakenAsSettings)
{
    // Read, apply and export: the data folder then holds settings and a macro file, and
    // settings.json is the same settings in JSON.
    ASSERT_EQ(run({"read"}).status, 0);
    ASSERT_EQ(run({"apply"}).status, 0) << "saves the macro file too";
    ASSERT_EQ(run({"export", home.file("profile/AllProfile"), home.file("settings.json")}).status, 0);
    {
        // A fixed seed gives the same 5000 bytes of noise on every run.
        std::mt19937 generator(9);
        std::string noise(5000, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(generator());
        std::ofstream(home.file("noise.bin"), std::ios::binary) << noise;
    }
    std::ofstream(home.file("zeros.bin")).close();
    // 1 << 30 bytes is 1 GiB; truncate extends the file without writing its blocks.
    ASSERT_EQ(::truncate(home.file("zeros.bin").c_str(), off_t{1} << 30), 0) << "a sparse gigabyte of zeros";
    std::ofstream(home.file("notes.txt")) << "just some notes\n";
    // The link is followed: it is refused for the text it points to, not for being a link.
    std::filesystem::create_symlink(home.file("notes.txt"), home.file("link.bin"));
    // A real macro file, refused by its size as described below.
    std::filesystem::copy_file(home.file("profile/Macros"), home.file("Macros.copy"));

    const std::string mouseBefore = slurp(statePath());
    const auto folderBefore = snapshot(home.file("profile"));
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {home.file("settings.json"), "'pelmoctl import"},
        {home.file("Macros.copy"), "is a macro file (by its size), not whole settings; 'pelmoctl show"},
        {home.file("noise.bin"), "is not a settings file the program can use"},
        {home.file("zeros.bin"), "is larger than a settings file"},
        {home.file("link.bin"), "is not a settings file the program can use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Outcome refused = run({"apply", c.file});
        EXPECT_EQ(refused.status, 1);
        // Each refusal starts with the file's path.
        EXPECT_EQ(refused.err.rfind("pelmoctl: " + c.file + " ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find(c.reason), std::string::npos) << refused.err;
        EXPECT_TRUE(slurp(statePath()) == mouseBefore) << "the mouse was written";
        EXPECT_TRUE(snapshot(home.file("profile")) == folderBefore) << "the data folder changed";
    }

    // A damaged settings file of the data folder is neither used nor edited.
    const std::string cut = slurp(home.file("profile/AllProfile")).substr(0, 100);
    // The data folder's settings file is cut to its first 100 bytes.
    std::ofstream(home.file("profile/AllProfile"), std::ios::binary | std::ios::trunc) << cut;
    // Three commands that start from the data folder's settings: set that applies, set that only
    // saves, and a profile selection.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"set", "rate=250"},
                                                    std::vector<std::string>{"set", "--no-apply", "rate=250"},
                                                    std::vector<std::string>{"profile", "2"}}) {
        SCOPED_TRACE(command[1]);
        Outcome refused = run(command);
        EXPECT_EQ(refused.status, 1);
        // The first error the check finds is in profile 1, whose first button's function byte lies
        // beyond the 100 bytes kept.
        EXPECT_NE(refused.err.find(home.file("profile/AllProfile") + " is not a settings file the program can use: "
                                   "profile 1: buttons[0].function is 0"),
                  std::string::npos)
            << refused.err;
        // The cut file is not rewritten by any of the three.
        EXPECT_EQ(slurp(home.file("profile/AllProfile")), cut);
    }
    // None of the three commands wrote to the mouse.
    EXPECT_TRUE(slurp(statePath()) == mouseBefore) << "the mouse's settings were written";
}

TEST_F(Pelmoctl, ImportFailsFastOnDeepNestingAndQuotesOnlyAShortPrefixOfABadName)
{
    // Eight million opening brackets in a row, which import must refuse once the nesting passes
    // 64.
    std::ofstream(home.file("deep.json")) << std::string(8'000'000, '[');
    Outcome deep = run({"import", home.file("deep.json"), home.file("out")}, false);
    EXPECT_EQ(deep.status, 1);
    // The whole error is one line giving the depth limit.
    EXPECT_EQ(deep.err, "pelmoctl: " + home.file("deep.json") + " nests arrays and objects more than 64 deep\n");

    std::ofstream(home.file("short.zrp")) << "\x01";
    // Exports a one-byte profile file to JSON to get a profile to edit.
    ASSERT_EQ(run({"export", home.file("short.zrp"), home.file("p.json")}, false).status, 0);
    auto json = nlohmann::json::parse(slurp(home.file("p.json")));
    // A function name one million characters long.
    json["profile"]["buttons"][0]["function"] = std::string(1'000'000, 'F');
    std::ofstream(home.file("long.json")) << json.dump();
    Outcome named = run({"import", home.file("long.json"), home.file("out.zrp")}, false);
    EXPECT_EQ(named.status, 1);
    // The error quotes only the start of the bad name, gives its length, and stays under 500
    // bytes.
    EXPECT_NE(named.err.find("unknown function \"FFFF"), std::string::npos) << named.err.substr(0, 200);
    EXPECT_NE(named.err.find("(1000000 bytes)"), std::string::npos);
    EXPECT_LT(named.err.size(), 500u);
    // The refused import writes no profile file.
    EXPECT_FALSE(std::filesystem::exists(home.file("out.zrp")));
}

TEST_F(Pelmoctl, ATraceThatCannotBeWrittenIsRefused)
{
    // Two traces that cannot be written: one in a missing folder, one whose path is a folder.
    for (const std::string& trace : {home.file("missing/trace.log"), home.path()}) {
        SCOPED_TRACE(trace);
        Outcome refused = run({"--trace", trace, "info"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err.rfind("pelmoctl: cannot write the protocol trace to " + trace + ": ", 0), 0u)
            << refused.err;
        // The refusal is a single line.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
        // Nothing reaches standard output, as info never ran.
        EXPECT_TRUE(refused.out.empty());
    }
}

TEST_F(Pelmoctl, AnEmulatedMouseWhoseStateCannotBeKeptIsAnErrorWithTheReason)
{
    // A missing state file is a factory mouse, saved at once.
    ASSERT_EQ(run({"info"}).status, 0);
    // The state file saved by info loads again.
    ASSERT_TRUE(platform::EmulatedHidBackend::loadState(statePath()));

    struct Case {
        const char* name;
        // Sets up the broken state for the case before the commands run.
        std::function<void()> arrange;
        // The start of the reason each command must give after "cannot open the mouse: ".
        std::string reason;
    };
    const Case cases[] = {
        {"a state file that is not one", [this] { std::ofstream(statePath()) << "not a mouse"; },
         "the emulated mouse's state file " + statePath() + " is not a state file of this version"},
        {"a lock that cannot be taken", [this] { std::filesystem::create_directory(statePath() + ".lock"); },
         "cannot lock the emulated mouse's state file"},
        // A file size limit stops every write of the 10,288-byte state, even
        // for a user whom permissions do not stop.
        {"a state that cannot be written",
         [this] {
             // Runs in the child before pelmoctl starts: SIGXFSZ is ignored so a write past the
             // limit fails with an error instead of ending the process.
             inChild = [] {
                 ::signal(SIGXFSZ, SIG_IGN);
                 const rlimit small{4096, 4096};
                 ::setrlimit(RLIMIT_FSIZE, &small);
             };
         },
         "the emulated mouse cannot save its state: cannot write " + statePath()},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Each case starts without a state file or a lock, and with inChild cleared, so one case's
        // setup does not reach the next.
        std::filesystem::remove_all(statePath());
        std::filesystem::remove_all(statePath() + ".lock");
        inChild = nullptr;
        // Runs after inChild is cleared, since the third case sets inChild itself.
        broken.arrange();
        // Taken after the setup, so the end of the case compares against what the setup left.
        const std::string before = slurp(statePath());
        for (const char* command : {"info", "read", "lights"}) {
            // lights takes an argument; info and read take none.
            Outcome result = command == std::string("lights") ? run({command, "off"}) : run({command});
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_EQ(result.err.rfind("pelmoctl: cannot open the mouse: " + broken.reason, 0), 0u) << result.err;
            // The whole error is one line.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        EXPECT_EQ(slurp(statePath()), before); // nothing replaced it
        // No command got as far as saving settings.
        EXPECT_FALSE(std::filesystem::exists(home.file("profile/AllProfile")));
    }
}

class PelmoctlSettings : public Pelmoctl {
protected:
    // The data folder's settings as a read of a factory mouse leaves them,
    // with one macro, "Hello", for the buttons to play.
    void SetUp() override
    {
        // A read of the factory mouse fills the data folder first; the macro is added to what it
        // saved.
        ASSERT_EQ(run({"read"}).status, 0);
        auto store = app::SettingsStore::create();
        app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
        ASSERT_EQ(files.readAllProfiles(), app::ReadResult::Ok);
        store->macroCount = 1;
        // Copies "Hello" into the macro's fixed-size name field.
        std::memcpy(store->macros[0].name, "Hello", 5);
        store->macros[0].number = 1;
        store->macros[0].eventCount = 3;
        // One row for each event: kind, text and action, matching H down, the 0.020 s pause and H
        // up.
        const char* events[3][3] = {{"k", " H ", "down"}, {"t", "0.020", ""}, {"k", " H ", "up"}};
        for (std::size_t e = 0; e < 3; ++e) {
            std::memcpy(store->macros[0].events[e].kind, events[e][0], std::strlen(events[e][0]));
            std::memcpy(store->macros[0].events[e].text, events[e][1], std::strlen(events[e][1]));
            std::memcpy(store->macros[0].events[e].action, events[e][2], std::strlen(events[e][2]));
        }
        ASSERT_TRUE(files.writeAllProfiles());
    }

    // The saved settings as JSON, from show --json on the data folder.
    nlohmann::json saved()
    {
        Outcome shown = run({"show", "--json"}, false);
        EXPECT_EQ(shown.status, 0) << shown.err;
        // Parsing with exceptions off gives a discarded value on bad output instead of throwing.
        return nlohmann::json::parse(shown.out, nullptr, false);
    }
};

TEST_F(PelmoctlSettings, SetTakesTheValuesThePagesOfferAndRefusesAllOthers)
{
    using nlohmann::json;
    const struct {
        const char* edit;
        // A JSON pointer into profile 2's object.
        const char* field; // in profile 2's JSON
        json expected;
    } good[] = {
        {"rate=500", "/pollingRateHz", 500},
        {"power-saving=off", "/powerSaveSeconds", 0},
        {"enabled=off", "/enabled", 0},
        {"dpi.optical=400,800,1600,4800", "/optical/dpi", {400, 800, 1600, 4800}},
        {"dpi.duvo=800,800,3200,3200", "/duvo/dpi", {800, 800, 3200, 3200}},
        {"dpi.laser=810x900,1620,3600,6030", "/laser/dpi", {{810, 900}, {1620, 1620}, {3600, 3600}, {6030, 6030}}},
        {"lift-off=3", "/liftOffLevel", 3},
        {"angle-snapping=10", "/angleSnapLevel", 10},
        {"pointer-speed=7", "/pointerSpeedLevel", 7},
        {"button4=key:a", "/buttons/3", {{"function", "Single Key"}, {"key", " A "}}},
        {"button4=key:page down", "/buttons/3", {{"function", "Single Key"}, {"key", " Page Down "}}},
        {"button6=macro:1:play-while-pressed", "/buttons/5", {{"function", "Macro"}, {"macro", 1}, {"repeat", 241}}},
        {"button6=macro:1:5", "/buttons/5", {{"function", "Macro"}, {"macro", 1}, {"repeat", 5}}},
        {"button2=dpi-up", "/buttons/1", {{"function", "DPI Up"}}},
        {"button2=default", "/buttons/1", {{"function", "Right Click"}}},
        {"button11=Triple Click", "/buttons/10", {{"function", "Triple Click"}}},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.edit);
        // --no-apply saves the edit without writing the mouse; profile 2 is profiles[1] in the
        // JSON.
        Outcome set = run({"set", "--no-apply", "--profile", "2", c.edit}, false);
        ASSERT_EQ(set.status, 0) << set.err;
        // at() with a JSON pointer throws when the field is missing.
        EXPECT_EQ(saved()["profiles"][1].at(json::json_pointer(c.field)), c.expected);
    }

    // Every refused set below must leave the settings file byte for byte as it is now.
    const std::string before = slurp(home.file("profile/AllProfile"));
    const struct {
        std::vector<std::string> edits;
        const char* line;
    } bad[] = {
        {{"rate=300"}, "rate: must be 125, 250, 500 or 1000 (Hz), not \"300\""},
        {{"rate=1e3"}, "rate: must be 125, 250, 500 or 1000 (Hz), not \"1e3\""},
        {{"dpi.optical=400,800"}, "dpi.optical: takes four DPI levels separated by commas, not \"400,800\""},
        {{"dpi.duvo=400,800,1600,6400"}, "dpi.duvo: level 4 must be 400, 800, 1600, 3200 or 4800, not \"6400\""},
        {{"dpi.laser=100,180,270,360"}, "dpi.laser: level 1 must be a multiple of 90 from 90 to 6030 (or XxY), not \"100\""},
        {{"lift-off=11"}, "lift-off: must be a level from 1 to 10, not \"11\""},
        {{"angle-snapping="}, "angle-snapping: must be a level from 1 to 10, not \"\""},
        {{"enabled=maybe"}, "enabled: must be on or off, not \"maybe\""},
        {{"button12=disable"}, "button12: there are buttons 1 to 11"},
        {{"button4=key:Hyper"}, "button4: unknown key \"Hyper\""},
        {{"button4=Single Key"}, "button4: give the key as key:NAME or the macro as macro:N, not \"Single Key\""},
        {{"button4=jump"}, "button4: unknown function \"jump\""},
        {{"button6=macro:2"}, "button6: there is no macro 2; the settings hold 1 macro"},
        {{"button6=macro:1:forever"},
         "button6: the play option must be a number of times from 1 to 99, play-while-pressed or toggle, not \"forever\""},
        {{"colour=red"}, "colour: unknown setting; see 'pelmoctl set --help'"},
        {{"rate"}, "\"rate\": must be KEY=VALUE"},
        // One bad value among good ones changes nothing.
        {{"rate=250", "lift-off=0", "button1=disable"}, "lift-off: must be a level from 1 to 10, not \"0\""},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.edits[0]);
        // Each bad edit is given to profile 3, applying to the mouse.
        std::vector<std::string> args = {"set", "--profile", "3"};
        args.insert(args.end(), c.edits.begin(), c.edits.end());
        Outcome refused = run(args);
        EXPECT_EQ(refused.status, 1);
        // The reason comes first, then a line saying nothing was changed.
        EXPECT_EQ(refused.err, "pelmoctl: " + std::string(c.line) + "\npelmoctl: nothing was changed\n");
        EXPECT_TRUE(slurp(home.file("profile/AllProfile")) == before) << "the settings changed";
    }
    // Profile 6 is a bad value, exit 1; set with no edits is a usage error, exit 2.
    EXPECT_EQ(run({"set", "--profile", "6", "rate=500"}).status, 1);
    EXPECT_EQ(run({"set"}).status, 2);
}

TEST_F(PelmoctlSettings, SetWritesTheMouseAndSavesOnlyWhatTheMouseTook)
{
    // Profile 1 is the active one and the one `set` changes by default.
    Outcome set = run({"set", "rate=250", "button4=key:B"});
    ASSERT_EQ(set.status, 0) << set.err;
    // Byte 21 of profile 1's image is the report rate.
    EXPECT_EQ(mouse().images[0][21], 3); // 250 Hz
    EXPECT_EQ(saved()["profiles"][0]["pollingRateHz"], 250);

    const std::string before = slurp(home.file("profile/AllProfile"));
    auto state = mouse();
    // The second request of profile 2 fails, so this set's apply fails there.
    state.faults.failSetAt = 3;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    Outcome failed = run({"set", "rate=125"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("profile 2 may be partly written: apply again; the settings were not saved"),
              std::string::npos)
        << failed.err;
    // A failed apply saves nothing.
    EXPECT_TRUE(slurp(home.file("profile/AllProfile")) == before) << "a failed apply saved the settings";
}

TEST_F(PelmoctlSettings, ApplyVerifyNamesEachProfileTheMouseHoldsOtherwise)
{
    // A mouse that holds what it was sent, macro and key buttons included,
    // passes.
    ASSERT_EQ(run({"set", "--no-apply", "--profile", "2", "rate=250", "dpi.optical=800,800,1600,3200",
                   "button6=macro:1:3", "button4=key:a", "dpi.laser=810x900,1620,3600,6030"}, false).status, 0);
    // --verify reads each profile back and compares it with what was written.
    Outcome verified = run({"apply", "--verify"});
    EXPECT_EQ(verified.status, 0) << verified.err;

    // Only the rate and the optical DPI change, so only those two can differ below.
    ASSERT_EQ(run({"set", "--no-apply", "--profile", "2", "rate=125", "dpi.optical=400,800,1600,3200"}, false).status, 0);
    // Without the macro file, its absence afterwards shows the failed verify saved nothing.
    std::filesystem::remove(home.file("profile/Macros"));
    auto state = mouse();
    // The third half written is profile 2's first: acknowledged, not kept.
    state.faults.dropProfileWriteAt = 3;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    Outcome differs = run({"apply", "--verify"});
    EXPECT_EQ(differs.status, 1);
    // Only the fields that differ are listed, each with the value written and the value read back.
    EXPECT_EQ(differs.err, "pelmoctl: profile 2 differs from what was written:\n"
                           "  report rate: 125 Hz written, 250 Hz read back\n"
                           "  optical DPI: 400,800,1600,3200 written, 800,800,1600,3200 read back\n"
                           "pelmoctl: the mouse does not hold what was written; the settings were not saved\n");
    // The apply did not save the macro file.
    EXPECT_FALSE(std::filesystem::exists(home.file("profile/Macros")));
}

TEST_F(PelmoctlSettings, ProfileShowsAndSelectsTheActiveProfile)
{
    EXPECT_EQ(run({"profile"}).out, "profile: 1\n");
    Outcome selected = run({"profile", "3"});
    ASSERT_EQ(selected.status, 0) << selected.err;
    // The mouse counts profiles from 0: profile 3 is index 2.
    EXPECT_EQ(mouse().currentProfile, 2);
    EXPECT_EQ(run({"profile"}).out, "profile: 3\n");
    // The selection is saved in the data folder's settings as well.
    EXPECT_EQ(saved()["activeProfile"], 3);

    auto state = mouse();
    // Byte 1 of a profile's image is its enabled flag.
    state.images[3][1] = 0; // profile 4 disabled on the mouse
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    Outcome disabled = run({"profile", "4"});
    EXPECT_EQ(disabled.status, 1);
    EXPECT_EQ(disabled.err, "pelmoctl: profile 4 is disabled on the mouse; 'pelmoctl set --profile 4 enabled=on' "
                            "enables it\n");
    // The refused selection left profile 3 active on the mouse.
    EXPECT_EQ(mouse().currentProfile, 2);
    EXPECT_EQ(run({"profile", "6"}).status, 1);
    // Two profile numbers are a usage error, exit 2.
    EXPECT_EQ(run({"profile", "1", "2"}).status, 2);
}

TEST_F(PelmoctlSettings, ShowSummarisesTheSettingsInWords)
{
    ASSERT_EQ(run({"set", "--no-apply", "--profile", "2", "button4=key:space", "button6=macro:1:toggle",
                   "dpi.laser=810x900,1620,3600,6030", "rate=500"}, false).status, 0);
    Outcome shown = run({"show"}, false);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Each line is looked for anywhere in the output, not in a set order.
    for (const char* line : {"active profile: 1\n", "profile 2\n  enabled: yes\n  report rate: 500 Hz\n",
                             "  DPI laser: 810x900, 1620, 3600, 6030\n", "  button 4:  key Space\n",
                             "  button 6:  macro 1 \"Hello\", toggle\n", "  button 1:  Left Click\n",
                             "macros: 1\n  macro 1 \"Hello\": H down, 0.020 s, H up\n"})
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;

    // A profile file on its own, and its JSON as export writes it.
    ASSERT_EQ(run({"export", home.file("profile/AllProfile"), home.file("all.json")}, false).status, 0);
    auto json = nlohmann::json::parse(slurp(home.file("all.json")));
    // The whole-settings JSON becomes a single profile's JSON by giving it kind "profile" and
    // profile 2's object.
    json["kind"] = "profile";
    json["profile"] = json["profiles"][1];
    std::ofstream(home.file("p.json")) << json.dump();
    ASSERT_EQ(run({"import", home.file("p.json"), home.file("two.zrp")}, false).status, 0);
    Outcome profile = run({"show", home.file("two.zrp")}, false);
    ASSERT_EQ(profile.status, 0) << profile.err;
    // A profile file is shown from its "profile" heading, with no active profile line.
    EXPECT_EQ(profile.out.rfind("profile\n  enabled: yes\n  report rate: 500 Hz\n", 0), 0u) << profile.out;
    Outcome asJson = run({"show", "--json", home.file("two.zrp")}, false);
    // show --json gives back the profile object import was given.
    EXPECT_EQ(nlohmann::json::parse(asJson.out)["profile"], json["profiles"][1]);
    EXPECT_EQ(run({"show", home.file("missing.zrp")}, false).status, 1);
}

TEST_F(PelmoctlSettings, ShowTellsAFileByItsSizeAndShowsTheMouseWithoutSavingAnything)
{
    // The data folder's macro file has no extension; a settings file may be
    // called anything.
    ASSERT_EQ(run({"apply"}).status, 0) << "saves the macro file";
    // The copy has a different extension, yet it is shown as settings because of its size.
    std::filesystem::copy_file(home.file("profile/AllProfile"), home.file("settings.zrm"));
    for (const auto& [file, start] : {std::pair{home.file("profile/Macros"), "macros: 1\n  macro 1 \"Hello\""},
                                      std::pair{home.file("settings.zrm"), "active profile: 1\n"}}) {
        Outcome shown = run({"show", file}, false);
        EXPECT_EQ(shown.status, 0) << shown.err;
        // A macro file opens with the macro count, a settings file with the active profile.
        EXPECT_EQ(shown.out.rfind(start, 0), 0u) << shown.out;
    }

    // The saved settings now differ from the mouse's; --mouse shows the
    // mouse's and leaves every file as it was.
    ASSERT_EQ(run({"read", "--out", home.file("mouse.settings")}).status, 0);
    // --no-apply changes only the saved settings, so they now differ from the mouse.
    ASSERT_EQ(run({"set", "--no-apply", "--profile", "2", "rate=250"}).status, 0);
    const auto folderBefore = snapshot(home.file("profile"));
    Outcome fromMouse = run({"show", "--mouse"});
    ASSERT_EQ(fromMouse.status, 0) << fromMouse.err;
    // --mouse shows the same as the settings just read from the mouse.
    EXPECT_EQ(fromMouse.out, run({"show", home.file("mouse.settings")}, false).out);
    // The saved rate of 250 Hz is not in what the mouse holds.
    EXPECT_EQ(fromMouse.out.find("report rate: 250 Hz"), std::string::npos);
    // Showing the mouse saved nothing in the data folder.
    EXPECT_TRUE(snapshot(home.file("profile")) == folderBefore) << "the data folder changed";

    // Without the emulated mouse no mouse is found: exit 1, with nothing on standard output.
    Outcome unplugged = run({"show", "--mouse"}, false);
    EXPECT_EQ(unplugged.status, 1);
    EXPECT_TRUE(unplugged.out.empty()) << unplugged.out;
    // --mouse together with a file is a usage error, exit 2.
    EXPECT_EQ(run({"show", "--mouse", home.file("mouse.settings")}).status, 2);
}

TEST_F(Pelmoctl, InfoAndVersionForScripts)
{
    Outcome info = run({"info", "--json"});
    EXPECT_EQ(info.status, 0) << info.err;
    // One line of JSON for scripts: found, firmware and active profile.
    EXPECT_EQ(info.out, "{\"found\":true,\"firmware\":\"V1.23\",\"profile\":1}\n");

    auto state = emulator::EmulatedMouse::factoryState();
    state.faults.unplugged = 1;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    Outcome gone = run({"info", "--json"});
    EXPECT_EQ(gone.status, 1);
    // Without a mouse, found is false and the reason is in the JSON.
    EXPECT_EQ(gone.out, "{\"found\":false,\"reason\":\"no Pelmo mouse (USB 251f:1002) is connected\"}\n");

    // A reason naming a path that is not UTF-8 still makes valid JSON.
    const std::string oddState = home.file("mouse\xff.state");
    // The 0xff byte in the path is not valid UTF-8.
    std::ofstream(oddState) << "not a mouse";
    // Its own --emulate names the odd state file, so it runs without the fixture's.
    Outcome odd = run({"--emulate=" + oddState, "info", "--json"}, false);
    EXPECT_EQ(odd.status, 1);
    auto reason = nlohmann::json::parse(odd.out, nullptr, false);
    // The output must still parse, so the path has been made safe for JSON.
    ASSERT_FALSE(reason.is_discarded()) << odd.out;
    EXPECT_NE(reason["reason"].get<std::string>().find("is not a state file"), std::string::npos);

    Outcome version = run({"--version"}, false);
    EXPECT_EQ(version.status, 0);
    // --version prints a single line that starts with the program's name.
    EXPECT_EQ(version.out.rfind("pelmoctl ", 0), 0u);
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

} // namespace
} // namespace pelmo::test
