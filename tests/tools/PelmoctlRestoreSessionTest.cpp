// pelmoctl restore-session: the active profile's pointer settings put back
// into a new login session, as the desktop's autostart runs it.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "PelmoctlFixture.h"
#include "XvfbServer.h"
#include "app/settings/DataFolder.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoreDefaults.h"
#include "tests/app/AppTestSupport.h"
#include "platform/session/SessionPointerSettings.h"

namespace pelmo::test {
namespace {

struct Levels {
    int wheel, doubleClick, pointerSpeed;
};

class PelmoctlRestoreSession : public PelmoctlFixture {
protected:
    // Saves settings in the data folder: every profile enabled unless listed
    // in `disabled`, profile n with the wheel, double-click and pointer-speed
    // levels {n, n+1, n+2}, and `active` as the active profile.
    void saveSettings(int active, std::initializer_list<int> disabled = {})
    {
        auto store = app::SettingsStore::create();
        FakeFirmware firmware;
        app::restoreDefaults(*store, firmware);
        store->activeProfile = active;
        for (std::size_t p = 0; p < app::kProfileCount; ++p) {
            store->profiles[p].enabled = 1;
            store->profiles[p].wheelLevel = static_cast<std::int32_t>(p + 1);
            store->profiles[p].doubleClickLevel = static_cast<std::int32_t>(p + 2);
            store->profiles[p].pointerSpeedLevel = static_cast<std::int32_t>(p + 3);
        }
        for (int number : disabled)
            store->profiles[static_cast<std::size_t>(number - 1)].enabled = 0;
        std::filesystem::create_directories(home.file("profile"));
        app::SettingsFiles files(*store, app::DataFolder(home.path() + "/"));
        ASSERT_TRUE(files.writeAllProfiles());
    }

    // The session's store of pointer settings, as pelmoctl keeps it for a
    // runtime folder of `home`.
    std::string sessionStore() const { return home.file("pelmo/pointer-settings"); }
    // Puts values in that store, as an apply earlier in the session did.
    void giveTheSession(const platform::PointerValues& values)
    {
        std::filesystem::create_directories(home.file("pelmo"));
        std::filesystem::permissions(home.file("pelmo"), std::filesystem::perms::owner_all);
        ASSERT_TRUE(platform::SessionPointerSettings(sessionStore(), std::nullopt).write(values));
    }
    platform::PointerValues session() const { return platform::SessionPointerSettings(sessionStore(), std::nullopt).read(); }

    ProgramOutcome restore(const std::optional<std::string>& display = std::nullopt)
    {
        inChild = [display] {
            if (display)
                ::setenv("DISPLAY", display->c_str(), 1);
        };
        return run({"--trace", home.file("trace.log"), "restore-session"});
    }

    // Nothing of the mouse was touched: the emulated one was never made and
    // the trace holds no exchange.
    void expectTheMouseUntouched()
    {
        EXPECT_FALSE(std::filesystem::exists(statePath()));
        EXPECT_EQ(slurp(home.file("trace.log")), "");
    }
};

TEST_F(PelmoctlRestoreSession, SaysNothingAndChangesNothingWhenThereIsNothingToDo)
{
    // No display is given: had pelmoctl thought there was something to do, it
    // would have failed for the want of one.
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"a data folder without its profile folder", [this] { std::filesystem::remove_all(home.file("profile")); }},
        {"a profile folder without settings", [this] { std::filesystem::create_directories(home.file("profile")); }},
        {"settings the session holds already",
         [this] {
             saveSettings(2);
             // Profile 2's levels {2, 3, 4}: 2 lines, 1200 ms, speed 8.
             giveTheSession({1200, 2, 8});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const std::string before = slurp(sessionStore());
        const ProgramOutcome outcome = restore();
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(slurp(sessionStore()), before);
        expectTheMouseUntouched();
    }
    // No data folder yet: the one named with --home is not made either.
    const ProgramOutcome elsewhere = run({"--home", home.file("nowhere"), "restore-session"}, false);
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_EQ(elsewhere.err, "");
    EXPECT_FALSE(std::filesystem::exists(home.file("nowhere")));
}

TEST_F(PelmoctlRestoreSession, PutsTheActiveProfilesPointerSettingsIntoTheSessionAndItsXServer)
{
    XvfbServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    // Held open for the whole test, as a desktop session holds its own: an X
    // server left without clients starts afresh, forgetting the speed.
    std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(server.display().c_str()), XCloseDisplay);
    ASSERT_TRUE(x);
    const struct {
        const char* what;
        int active;
        std::initializer_list<int> disabled;
        platform::PointerValues expected;
    } cases[] = {
        // Profile 3's levels {3, 4, 5}: 3 lines, 1050 ms, speed 10.
        {"the active profile", 3, {}, {1050, 3, 10}},
        // A disabled active profile gives way to the first enabled one, as
        // the program's apply does: profile 2 with {2, 3, 4}.
        {"a disabled active profile", 4, {1, 4}, {1200, 2, 8}},
        // Profile 5's levels {5, 6, 7}: 5 lines, 750 ms, speed 14.
        {"profile 5", 5, {}, {750, 5, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveSettings(c.active, c.disabled);
        const ProgramOutcome outcome = restore(server.display());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // X11 itself has no double-click time or wheel lines: the command says so.
        EXPECT_EQ(outcome.err,
                  "pelmoctl: note: this desktop does not take the double-click time (an X11 session has no shared "
                  "double-click time that programs follow); nor the wheel lines (an X11 session has no shared wheel "
                  "lines that programs follow)\n");
        EXPECT_EQ(session(), c.expected);

        // The X server moves the pointer at speed/10.
        int numerator = 0, denominator = 0, threshold = 0;
        XGetPointerControl(x.get(), &numerator, &denominator, &threshold);
        EXPECT_EQ(numerator, static_cast<int>(c.expected.pointerSpeed));
        EXPECT_EQ(denominator, 10);
        expectTheMouseUntouched();
    }

    // Run again, it finds the session as the settings want it.
    const std::string before = slurp(sessionStore());
    const ProgramOutcome again = restore(server.display());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(slurp(sessionStore()), before);
}

TEST_F(PelmoctlRestoreSession, RefusesASettingsFileItCannotUseOrASessionWithoutADesktopAndChangesNothing)
{
    const std::string settings = home.file("profile/AllProfile");
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string line;
    } cases[] = {
        {"an empty settings file", [&] { std::ofstream{settings}; },
         "pelmoctl: " + settings + " is empty; the session's pointer settings were left as they are. Apply the "
                                   "settings again in PelmoMice, or take them from the mouse with 'pelmoctl read'\n"},
        {"a settings file cut inside the profiles",
         [&] {
             saveSettings(1);
             std::filesystem::resize_file(settings, 2000);
         },
         "pelmoctl: " + settings + " is not a settings file the program can use: profile 5: buttons[0].function is "
                                   "0; it must be between 1 and 17 (and 27 more fields out of range); the session's "
                                   "pointer settings were left as they are. Apply the settings again in PelmoMice, "
                                   "or take them from the mouse with 'pelmoctl read'\n"},
        {"a folder in its place", [&] { std::filesystem::create_directory(settings); },
         "pelmoctl: " + settings + " is a folder, not a regular file; the session's pointer settings were left as "
                                   "they are. Apply the settings again in PelmoMice, or take them from the mouse "
                                   "with 'pelmoctl read'\n"},
        {"a FIFO in its place", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); },
         "pelmoctl: " + settings + " is a FIFO, not a regular file; the session's pointer settings were left as "
                                   "they are. Apply the settings again in PelmoMice, or take them from the mouse "
                                   "with 'pelmoctl read'\n"},
        {"no desktop session", [&] { saveSettings(1); },
         "pelmoctl: there is no desktop session to give the pointer settings to (neither $DISPLAY nor a Wayland "
         "desktop is set), so nothing was changed; run 'pelmoctl restore-session' inside the desktop session\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(home.file("profile"));
        std::filesystem::create_directories(home.file("profile"));
        c.prepare();
        const ProgramOutcome outcome = restore();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.line);
        EXPECT_FALSE(std::filesystem::exists(sessionStore()));
        expectTheMouseUntouched();
    }
}

TEST_F(PelmoctlRestoreSession, TheAutostartEntryRunsThisCommand)
{
    // The session runs the entry's Exec line, with pelmoctl from PATH.
    std::ifstream entry(PELMO_AUTOSTART_ENTRY);
    std::string exec;
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with("Exec="))
            exec = line.substr(5);
    ASSERT_TRUE(exec.starts_with("pelmoctl ")) << exec;
    std::istringstream words(exec.substr(9));
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);

    saveSettings(1);
    giveTheSession({1350, 1, 6});
    const ProgramOutcome outcome = run(args, false);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
}

} // namespace
} // namespace pelmo::test
