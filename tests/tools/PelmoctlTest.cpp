// pelmoctl end to end against the emulated mouse: the commands a user runs,
// their output and exit status, and the reports they send.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "app/settings/DataFolder.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::test {
namespace {

using Outcome = ProgramOutcome;

std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class Pelmoctl : public ::testing::Test {
protected:
    // Runs pelmoctl with the test's data folder and emulated mouse, in a
    // session of its own (no display, its own runtime folder). `inChild`,
    // when set, adjusts the process further before pelmoctl starts.
    Outcome run(std::vector<std::string> args, bool withMouse = true)
    {
        std::vector<std::string> argv = {PELMOCTL, "--quiet", "--home", home.path()};
        if (withMouse)
            argv.push_back("--emulate=" + statePath());
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, home.path(), [this] {
            ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("PELMO_DEVICE");
            ::unsetenv("PELMO_TRACE");
            if (inChild)
                inChild();
        });
    }

    std::string statePath() const { return home.file("mouse.state"); }
    emulator::MouseState mouse() const { return *platform::EmulatedHidBackend::loadState(statePath()); }

    TemporaryFolder home;
    std::function<void()> inChild;
};

TEST_F(Pelmoctl, ReadsExportsEditsImportsAppliesAndReadsBack)
{
    Outcome info = run({"info"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "mouse: found\nfirmware: V1.23\nprofile: 1\n");

    ASSERT_EQ(run({"read"}).status, 0);
    EXPECT_EQ(std::filesystem::file_size(home.file("profile/AllProfile")), 2056231u);
    ASSERT_EQ(run({"export", home.file("profile/AllProfile"), home.file("all.json")}).status, 0);

    auto json = nlohmann::json::parse(slurp(home.file("all.json")));
    json["activeProfile"] = 2;
    json["profiles"][1]["buttons"][4] = {{"function", "Single Key"}, {"key", " B "}};
    json["profiles"][1]["optical"]["dpi"][0] = 800;
    json["profiles"][0]["buttons"][7] = {{"function", "Macro"}, {"macro", 1}, {"repeat", 3}};
    json["macroCount"] = 1;
    json["macros"] = {{{"slot", 0}, {"number", 0}, {"name", "Hello"},
                       {"events", {{{"key", " H "}, {"action", "down"}}, {{"delay", "0.020"}}, {{"key", " H "}, {"action", "up"}}}}}};
    std::ofstream(home.file("edited.json")) << json.dump(2);
    Outcome imported = run({"import", home.file("edited.json"), home.file("edited")});
    ASSERT_EQ(imported.status, 0) << imported.err;

    // The data folder's own macro file holds no macros; the file named on the
    // command line brings its own, and those reach the mouse.
    std::ofstream(home.file("profile/Macros"), std::ios::binary) << std::string(4, '\0');
    const std::string trace = home.file("trace.log");
    Outcome applied = run({"--trace", trace, "apply", home.file("edited")});
    ASSERT_EQ(applied.status, 0) << applied.err;

    // The mouse holds the edit: profile 2 active, button 5 of profile 2 types B
    // (HID usage 5), its first optical level is 800 DPI, and the macro sits at
    // the start of profile 1's macro area.
    const emulator::MouseState state = mouse();
    EXPECT_EQ(state.currentProfile, 1);
    EXPECT_EQ(state.images[1][80 + 7 * 4], 0x02);
    EXPECT_EQ(state.images[1][80 + 7 * 4 + 1], 0x05);
    EXPECT_EQ(state.images[1][52], 2);
    const std::uint8_t macroEntry[] = {0x03, 3, 0x0C, 0x03, 2, 0, 1}; // address 780, two events, macro 1
    EXPECT_TRUE(std::equal(macroEntry, macroEntry + 7, state.images[0].begin() + 80 + 7 * 7));
    const std::uint8_t firstLine[] = {0x01, 0x0B, 0x00, 0x01, 20, 0, 0}; // H down, then 20 ms
    EXPECT_TRUE(std::equal(firstLine, firstLine + 7, state.images[0].begin() + 800));

    // The trace shows the whole apply, ending with the profile selection, and
    // its whole timing: the pauses after each profile and before the selection
    // as well as the library's own.
    const std::string log = slurp(trace);
    EXPECT_EQ(log.rfind("OPEN ", 0), 0u);
    EXPECT_NE(log.find("SLEEP 250\nSLEEP 100\nSET 64 60 04 00 00 00 01 00"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 6), "CLOSE\n");
    std::size_t pausesAfterProfiles = 0;
    for (std::size_t at = log.find("SLEEP 250\n"); at != std::string::npos; at = log.find("SLEEP 250\n", at + 1))
        ++pausesAfterProfiles;
    EXPECT_EQ(pausesAfterProfiles, 5u);
    EXPECT_EQ(slurp(home.file("profile/Macros")).substr(0, 4), std::string("\x01\0\0\0", 4));

    // Reading back gives the edited settings again.
    ASSERT_EQ(run({"read", "--out", home.file("back")}).status, 0);
    ASSERT_EQ(run({"export", home.file("back"), home.file("back.json")}).status, 0);
    auto back = nlohmann::json::parse(slurp(home.file("back.json")));
    EXPECT_EQ(back["activeProfile"], 2);
    EXPECT_EQ(back["profiles"][1]["buttons"][4]["key"], " B ");
    EXPECT_EQ(back["profiles"][1]["optical"]["dpi"][0], 800);
    EXPECT_EQ(back["profiles"][0]["buttons"][7]["repeat"], 3);
    EXPECT_EQ(back["macros"][0]["name"], "Hello"); // the name comes from the saved settings
    EXPECT_EQ(back["macros"][0]["events"][1]["delay"], "0.020");
    EXPECT_EQ(back["macros"][0]["events"][2]["action"], "up");
}

TEST_F(Pelmoctl, ImportAndExportRefuseBadInputWithoutWritingAnything)
{
    std::ofstream(home.file("bad.json")) << R"({"format": "pelmo-settings", "version": 1, "kind": "profile",
        "profile": {"enabled": 1}})";
    Outcome bad = run({"import", home.file("bad.json"), home.file("out.zrp")}, false);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("profile.fileName: is missing"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("nothing was written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.file("out.zrp")));

    std::ofstream(home.file("broken.json")) << "{ not json";
    EXPECT_EQ(run({"import", home.file("broken.json"), home.file("out")}, false).status, 1);

    Outcome missing = run({"export", home.file("nothing.zrp"), home.file("x.json")}, false);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);

    // A profile exported from a .zrp cannot become a whole settings file.
    std::ofstream(home.file("short.zrp")) << "\x01";
    ASSERT_EQ(run({"export", home.file("short.zrp"), home.file("p.json")}, false).status, 0);
    Outcome mismatch = run({"import", home.file("p.json"), home.file("AllProfile")}, false);
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_FALSE(std::filesystem::exists(home.file("AllProfile")));
    ASSERT_EQ(run({"import", home.file("p.json"), home.file("same.zrp")}, false).status, 0);
    EXPECT_EQ(std::filesystem::file_size(home.file("same.zrp")), 486u);
}

TEST_F(Pelmoctl, SaysWhyTheMouseCannotBeReached)
{
    auto state = emulator::EmulatedMouse::factoryState();
    state.faults.unplugged = 1;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    for (const char* command : {"info", "read", "reset"}) {
        Outcome result = run({command});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_NE(result.err.find("no Pelmo mouse (USB 251f:1002) is connected"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("profile/AllProfile")));

    Outcome noSettings = run({"apply"});
    EXPECT_EQ(noSettings.status, 1);
    EXPECT_NE(noSettings.err.find("cannot open " + home.file("profile/AllProfile")), std::string::npos);
    EXPECT_EQ(run({"lights", "dim"}).status, 2);
    EXPECT_EQ(run({"frobnicate"}).status, 2);
    EXPECT_EQ(run({"info", "--help"}).status, 0);
}

TEST_F(Pelmoctl, ResetAppliesTheFactorySettingsAndKeepsTheMacros)
{
    ASSERT_EQ(run({"read"}).status, 0);
    auto state = mouse();
    state.images[2][21] = 5; // 125 Hz on profile 3
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
    ASSERT_EQ(run({"lights", "off"}).status, 0);
    EXPECT_EQ(mouse().lightsOn, 0);

    ASSERT_EQ(run({"reset"}).status, 0);
    EXPECT_EQ(mouse().images[2][21], 2);
    // The program's factory settings are what a new mouse holds.
    const auto reset = mouse();
    for (std::size_t p = 0; p < emulator::kProfileCount; ++p)
        EXPECT_EQ(reset.images[p], emulator::EmulatedMouse::factoryImages()[p]) << "profile " << p;
    EXPECT_TRUE(std::filesystem::exists(home.file("profile/Macros")));
}

// Every file of the data folder's profile folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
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
    ASSERT_EQ(run({"read"}).status, 0);
    {
        // The settings to apply: every profile at 125 Hz, profile 3 active.
        auto store = app::SettingsStore::create();
        app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
        ASSERT_EQ(files.readAllProfiles(), app::ReadResult::Ok);
        store->activeProfile = 3;
        for (app::AppProfile& profile : store->profiles)
            profile.pollingRateHz = 125;
        ASSERT_TRUE(files.writeAllProfiles(home.file("edited")));
    }
    const auto before = snapshot(home.file("profile"));

    struct Case {
        const char* command;
        void (*arm)(emulator::MouseFaults&);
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
        {"apply", [](emulator::MouseFaults& f) { f.failSetAt = 3; },
         "pelmoctl: the mouse stopped answering while profile 2 was written; profiles 1, 3, 4 and 5 reached the "
         "mouse, profile 2 did not; the settings were not saved\n"},
        {"apply", [](emulator::MouseFaults& f) { f.failGetAt = 7; },
         "pelmoctl: the mouse stopped answering while profile 4 was written; profiles 1, 2, 3 and 5 reached the "
         "mouse, profile 4 did not; the settings were not saved\n"},
        {"apply", [](emulator::MouseFaults& f) { f.unplugAfterTransfers = 20; },
         "pelmoctl: the mouse stopped answering when profile 3 was selected; all five profiles reached the mouse; "
         "the settings were not saved\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto state = emulator::EmulatedMouse::factoryState();
        c.arm(state.faults);
        ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), state));
        Outcome outcome = std::string(c.command) == "read" ? run({"read"}) : run({"apply", home.file("edited")});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.line);
        EXPECT_TRUE(snapshot(home.file("profile")) == before) << "the data folder changed";
        EXPECT_FALSE(std::filesystem::exists(home.file("pelmo/pointer-settings")));
    }
}

TEST_F(Pelmoctl, AMacroFileThatCannotBeReadIsNeitherUsedNorReplaced)
{
    std::string macros(4, '\0');
    macros[0] = 16; // one more macro than the program keeps
    std::filesystem::create_directories(home.file("profile"));
    std::ofstream(home.file("profile/Macros"), std::ios::binary) << macros;
    auto store = app::SettingsStore::create();
    app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
    ASSERT_TRUE(files.writeAllProfiles());
    auto mouse = emulator::EmulatedMouse::factoryState();
    mouse.lightsOn = 0;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath(), mouse));
    const std::string mouseBefore = slurp(statePath());

    for (const char* command : {"apply", "reset"}) {
        Outcome outcome = run({command});
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_NE(outcome.err.find("holds 16 macros"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("nothing was applied"), std::string::npos) << outcome.err;
        EXPECT_EQ(slurp(home.file("profile/Macros")), macros);
        EXPECT_TRUE(slurp(statePath()) == mouseBefore) << "the mouse was written";
    }
}

TEST_F(Pelmoctl, InputsThatAreNoRegularFilesAreRefusedBeforeReading)
{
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
    for (const auto& input : cases) {
        SCOPED_TRACE(input.args[0] + " " + input.input);
        Outcome refused = run(input.args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "pelmoctl: " + input.input + " is " + input.kind + ", not a regular file\n");
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("out.json")));
    EXPECT_FALSE(std::filesystem::exists(home.file("out")));
}

TEST_F(Pelmoctl, ImportFailsFastOnDeepNestingAndQuotesOnlyAShortPrefixOfABadName)
{
    std::ofstream(home.file("deep.json")) << std::string(8'000'000, '[');
    Outcome deep = run({"import", home.file("deep.json"), home.file("out")}, false);
    EXPECT_EQ(deep.status, 1);
    EXPECT_EQ(deep.err, "pelmoctl: " + home.file("deep.json") + " nests arrays and objects more than 64 deep\n");

    std::ofstream(home.file("short.zrp")) << "\x01";
    ASSERT_EQ(run({"export", home.file("short.zrp"), home.file("p.json")}, false).status, 0);
    auto json = nlohmann::json::parse(slurp(home.file("p.json")));
    json["profile"]["buttons"][0]["function"] = std::string(1'000'000, 'F');
    std::ofstream(home.file("long.json")) << json.dump();
    Outcome named = run({"import", home.file("long.json"), home.file("out.zrp")}, false);
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("unknown function \"FFFF"), std::string::npos) << named.err.substr(0, 200);
    EXPECT_NE(named.err.find("(1000000 bytes)"), std::string::npos);
    EXPECT_LT(named.err.size(), 500u);
    EXPECT_FALSE(std::filesystem::exists(home.file("out.zrp")));
}

TEST_F(Pelmoctl, ATraceThatCannotBeWrittenIsRefused)
{
    for (const std::string& trace : {home.file("missing/trace.log"), home.path()}) {
        SCOPED_TRACE(trace);
        Outcome refused = run({"--trace", trace, "info"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err.rfind("pelmoctl: cannot write the protocol trace to " + trace + ": ", 0), 0u)
            << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
        EXPECT_TRUE(refused.out.empty());
    }
}

TEST_F(Pelmoctl, AnEmulatedMouseWhoseStateCannotBeKeptIsAnErrorWithTheReason)
{
    // A missing state file is a factory mouse, saved at once.
    ASSERT_EQ(run({"info"}).status, 0);
    ASSERT_TRUE(platform::EmulatedHidBackend::loadState(statePath()));

    struct Case {
        const char* name;
        std::function<void()> arrange;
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
        std::filesystem::remove_all(statePath());
        std::filesystem::remove_all(statePath() + ".lock");
        inChild = nullptr;
        broken.arrange();
        const std::string before = slurp(statePath());
        for (const char* command : {"info", "read", "lights"}) {
            Outcome result = command == std::string("lights") ? run({command, "off"}) : run({command});
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_EQ(result.err.rfind("pelmoctl: cannot open the mouse: " + broken.reason, 0), 0u) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        EXPECT_EQ(slurp(statePath()), before); // nothing replaced it
        EXPECT_FALSE(std::filesystem::exists(home.file("profile/AllProfile")));
    }
}

} // namespace
} // namespace pelmo::test
