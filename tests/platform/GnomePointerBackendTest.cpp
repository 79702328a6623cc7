/*
 * Tests GNOME's pointer backend against the gsettings program itself, with GIO's key-file backend
 * storing values under a temporary XDG_CONFIG_HOME. Values are planted and checked through
 * gsettings. Each use of GnomePointerBackend or SessionPointerSettings that touches GNOME's
 * settings runs in a forked child, because GIO keeps its backend for the life of a process. The
 * tests' numbers fit speed = (n - 10) / 10 for a pointer speed n: 2 is -0.8, 5 is -0.5 and 16 is
 * 0.6.
 */
#include "platform/session/GnomePointerBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "ScopedVariable.h"
#include "TemporaryFolder.h"
#include "platform/session/SessionPointerSettings.h"

namespace pelmo::platform {
namespace {

constexpr const char* kGsettings = "/usr/bin/gsettings";

// GNOME's settings kept in a key file under a temporary configuration folder
// instead of the user's dconf database, with Debian's own schema. The
// gsettings program reads and writes the same file, as GNOME would.
class GnomeSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test is skipped rather than failed when the program or the peripherals schema is
        // absent, since every test here drives both.
        if (!std::filesystem::exists(kGsettings)
            || !std::filesystem::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.peripherals.gschema.xml"))
            GTEST_SKIP() << "gsettings and gsettings-desktop-schemas are not installed (scripts/setup)";
    }

    test::ProgramOutcome gsettings(std::vector<std::string> args)
    {
        // Puts the program and an explicit schema folder in front of the given arguments, so
        // {"get", schema, "speed"} runs as a full gsettings command.
        args.insert(args.begin(), {kGsettings, "--schemadir", "/usr/share/glib-2.0/schemas"});
        return test::runProgram(args, scratch.path());
    }

    // GIO keeps its settings backend, and the folder it writes to, for the
    // life of a process: each use of GNOME's settings runs in a process of
    // its own, whose failures fail the test.
    static void inFreshProcess(const std::function<void()>& body)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            body();
            // _exit runs no stdio flush, atexit handler or destructor. The flush keeps the child's
            // gtest output, and skipping destructors stops the child's copies of the fixture's
            // folders and variables from being torn down under the parent.
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A failure inside the child reaches the parent only through this exit status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process using GNOME's settings failed";
    }

    std::string get(const char* key)
    {
        const test::ProgramOutcome outcome = gsettings({"get", GnomePointerBackend::kSchema, key});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // The output keeps gsettings' trailing newline, hence comparisons such as "450\n".
        return outcome.out;
    }

    test::TemporaryFolder config;
    test::TemporaryFolder scratch;
    // Members are built in declaration order, so config exists before its path is exported here.
    test::ScopedVariable home{"XDG_CONFIG_HOME", config.path()};
    test::ScopedVariable backend{"GSETTINGS_BACKEND", "keyfile"};
};

TEST_F(GnomeSettings, TheSpeedAndDoubleClickTimeGoToGnomesMouseSettingsAndReadBack)
{
    // What GNOME holds (set by its own settings panel, say) is what reads.
    ASSERT_EQ(gsettings({"set", GnomePointerBackend::kSchema, "speed", "-0.8"}).status, 0);
    ASSERT_EQ(gsettings({"set", GnomePointerBackend::kSchema, "double-click", "1200"}).status, 0);
    inFreshProcess([] {
        GnomePointerBackend gnome;
        // The starting values go in and read replaces only what GNOME holds: 1200 ms and speed 2
        // (from -0.8) come back, while the 7 wheel lines survive.
        PointerValues read{500, 7, 10};
        gnome.read(read);
        EXPECT_EQ(read, (PointerValues{1200, 7, 2}));
    });

    inFreshProcess([] {
        GnomePointerBackend gnome;
        std::string error;
        EXPECT_TRUE(gnome.write({450, 7, 16}, error)) << error;
    });
    // 0.6 is the pointer speed 16 written above.
    EXPECT_EQ(std::stod(get("speed")), 0.6);
    EXPECT_EQ(get("double-click"), "450\n");

    GnomePointerBackend gnome;
    EXPECT_FALSE(gnome.whyNot(PointerSetting::PointerSpeed));
    EXPECT_FALSE(gnome.whyNot(PointerSetting::DoubleClickTime));
    // whyNot is empty for the two settings GNOME takes and non-empty for wheel lines, which it
    // does not take.
    EXPECT_TRUE(gnome.whyNot(PointerSetting::WheelLines));
}

TEST_F(GnomeSettings, TheSessionRemembersWhatGnomeHeldBeforeItsFirstWriteAndNamesTheWheelLines)
{
    ASSERT_EQ(gsettings({"set", GnomePointerBackend::kSchema, "speed", "-0.5"}).status, 0);
    ASSERT_EQ(gsettings({"set", GnomePointerBackend::kSchema, "double-click", "300"}).status, 0);
    test::TemporaryFolder runtime;
    const std::string store = runtime.file("pointer-settings");
    // Each call builds a new session over the same store file, so every check reads what earlier
    // processes left there.
    auto gnomeSession = [store] {
        std::vector<std::unique_ptr<DesktopPointerBackend>> backends;
        backends.push_back(std::make_unique<GnomePointerBackend>());
        return SessionPointerSettings(store, std::move(backends), "GNOME on Wayland");
    };
    // Nothing has been written yet, so no earlier values are recorded.
    EXPECT_FALSE(gnomeSession().valuesBefore());
    for (const PointerValues& values : {PointerValues{900, 6, 14}, PointerValues{1050, 4, 12}})
        inFreshProcess([&] {
            std::string error;
            EXPECT_TRUE(gnomeSession().write(values, &error)) << error;
        });
    // Two writes happened, yet the values reported are those GNOME held before the first: speed 5
    // from -0.5, and 300 ms.
    const std::optional<PointerValues> before = gnomeSession().valuesBefore();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->pointerSpeed, 5u);
    EXPECT_EQ(before->doubleClickTimeMs, 300u);
    EXPECT_EQ(get("double-click"), "1050\n");
    // GNOME holds no wheel lines, so the 4 read back here is kept by the session, not by GNOME.
    inFreshProcess([&] { EXPECT_EQ(gnomeSession().read(), (PointerValues{1050, 4, 12})); });

    // Wheel lines are the one setting no backend in this session takes.
    const std::vector<UntakenSetting> untaken = gnomeSession().untaken();
    ASSERT_EQ(untaken.size(), 1u);
    EXPECT_EQ(untaken[0].setting, PointerSetting::WheelLines);
    EXPECT_EQ(gnomeSession().desktop(), "GNOME on Wayland");
}

} // namespace
} // namespace pelmo::platform
