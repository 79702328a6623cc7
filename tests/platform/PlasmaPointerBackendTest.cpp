/*
 * Tests Plasma's two pointer backends on a private session bus started for each test. A Python
 * fake of KWin prints what it is asked, and Plasma's configuration lives under a temporary
 * XDG_CONFIG_HOME. KWinPointerBackend sets the pointer speed on one input device through KWin, and
 * PlasmaConfigBackend edits kdeglobals and kcminputrc and tells running programs.
 * SessionPointerSettings chooses the backends for a Plasma on Wayland session. Checks read the
 * fake's output, so each one waits until the line it expects appears.
 */
#include "platform/session/KWinPointerBackend.h"
#include "platform/session/PlasmaConfigBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "ScopedVariable.h"
#include "TemporaryFolder.h"
#include "platform/session/SessionPointerSettings.h"

namespace pelmo::platform {
namespace {

constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kPython = "/usr/bin/python3";

// Returns the whole file as text; a missing file reads as empty.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private session bus (dbus-daemon started for the test) with a stand-in
// for KWin on it, and Plasma's configuration in a temporary XDG_CONFIG_HOME.
class PlasmaSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kDbusDaemon) || !std::filesystem::exists(kPython))
            GTEST_SKIP() << "dbus-daemon and python3 are not installed (scripts/setup)";
        // The bus listens on a socket in the temporary folder, and the socket's appearance shows
        // the daemon is up.
        const std::string socket = folder.file("bus");
        bus = std::make_unique<test::RunningProgram>(
            std::vector<std::string>{kDbusDaemon, "--session", "--nofork", "--address=unix:path=" + socket},
            folder.path());
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << bus->err();
        // The fake starts only after the socket exists, and the tests begin once it has printed
        // "ready".
        kwin = std::make_unique<test::RunningProgram>(
            std::vector<std::string>{kPython, std::string(PELMO_FIXTURES) + "/session/fake-kwin.py"}, folder.path());
        ASSERT_TRUE(waitFor([&] { return kwin->out().find("ready\n") != std::string::npos; })) << kwin->err();
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        // 500 tries 10 ms apart give up after about five seconds.
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // What the stand-in saw, once `line` is among it.
    std::string kwinSaw(const std::string& line)
    {
        // The wait's result is ignored. On timeout, the output so far is returned and the caller's
        // find fails with that output shown.
        waitFor([&] { return kwin->out().find(line) != std::string::npos; });
        return kwin->out();
    }

    test::TemporaryFolder folder;
    test::TemporaryFolder config;
    // This is the same socket path as SetUp's daemon. folder is declared first, so it exists when
    // this address is built.
    test::ScopedVariable address{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.file("bus")};
    test::ScopedVariable configHome{"XDG_CONFIG_HOME", config.path()};
    std::unique_ptr<test::RunningProgram> bus;
    std::unique_ptr<test::RunningProgram> kwin;
};

TEST_F(PlasmaSession, KWinTakesThePointerSpeedOnTheMousesDeviceOnly)
{
    KWinPointerBackend backend;
    PointerValues read{700, 4, 10};
    backend.read(read);
    // Only the speed is KWin's: 6 replaces 10, and the other fields pass through.
    EXPECT_EQ(read, (PointerValues{700, 4, 6}));

    std::string error;
    ASSERT_TRUE(backend.write({450, 9, 16}, error)) << error;
    const std::string saw = kwinSaw("pointerAcceleration");
    // 0.6 is speed 16 on the (n - 10) / 10 scale. event5 is never set, so only one device takes
    // the value.
    EXPECT_NE(saw.find("set event3 pointerAcceleration 0.6\n"), std::string::npos) << saw;
    EXPECT_EQ(saw.find("event5"), std::string::npos) << saw;
    read = {};
    backend.read(read);
    EXPECT_EQ(read.pointerSpeed, 16u);
}

TEST_F(PlasmaSession, TheDoubleClickTimeAndWheelLinesGoToKdeglobalsAndRunningProgramsAreTold)
{
    std::filesystem::create_directories(config.path());
    // A kdeglobals with other groups and keys around the two keys the backend sets.
    std::ofstream(config.file("kdeglobals")) << "[General]\nColorScheme=Breeze\n\n[KDE]\nSingleClick=false\n"
                                                "WheelScrollLines=3\n\n[WM]\nactiveFont=Noto Sans\n";
    PlasmaConfigBackend plasma(false);
    std::string error;
    ASSERT_TRUE(plasma.write({450, 9, 16}, error)) << error;
    // WheelScrollLines changes in place, DoubleClickInterval is added at the end of [KDE], and
    // every other line is kept.
    EXPECT_EQ(slurp(config.file("kdeglobals")), "[General]\nColorScheme=Breeze\n\n[KDE]\nSingleClick=false\n"
                                                "WheelScrollLines=9\nDoubleClickInterval=450\n\n[WM]\n"
                                                "activeFont=Noto Sans\n");
    // On X11 Plasma sets the speed again from its own file at its next start.
    EXPECT_EQ(slurp(config.file("kcminputrc")), "[Mouse]\nXLbInptPointerAcceleration=0.6\n");
    // The fake saw notifyChange 3 0 go out on the bus.
    EXPECT_NE(kwinSaw("notifyChange").find("notifyChange 3 0\n"), std::string::npos) << kwin->out();

    PointerValues read{};
    plasma.read(read);
    // The speed reads back as 10, not the 16 written to kcminputrc.
    EXPECT_EQ(read, (PointerValues{450, 9, 10}));
}

TEST_F(PlasmaSession, AConfigurationFileThatCannotBeReadWholeIsNeverWrittenOver)
{
    std::filesystem::create_directories(config.path());
    const std::string globals = config.file("kdeglobals");
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"larger than the reader takes",
         [&] {
             std::ofstream(globals) << "[General]\nColorScheme=Breeze\n";
             // 5u << 20 is 5 MiB, over the 4 MiB limit; the file's start stays as written and the
             // rest is zeros.
             std::filesystem::resize_file(globals, 5u << 20);
         },
         "is larger than 4 MiB; it was left as it is"},
        {"a folder", [&] { std::filesystem::create_directory(globals); }, "is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file or folder.
        std::filesystem::remove_all(globals);
        c.arrange();
        const auto sizeBefore = std::filesystem::is_regular_file(globals) ? std::filesystem::file_size(globals) : 0;
        std::string error;
        EXPECT_FALSE(PlasmaConfigBackend(true).write({450, 9, 16}, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (std::filesystem::is_regular_file(globals)) {
            // A regular file must keep its size and its start, showing nothing was written over
            // it.
            EXPECT_EQ(std::filesystem::file_size(globals), sizeBefore);
            const std::string start = "[General]\nColorScheme=Breeze\n";
            EXPECT_EQ(slurp(globals).substr(0, start.size()), start);
        }
    }
}

TEST_F(PlasmaSession, PlasmaOnWaylandTakesAllThreeSettingsThroughKWinAndItsConfiguration)
{
    DesktopSession wayland;
    wayland.desktop = DesktopSession::Desktop::Plasma;
    wayland.wayland = true;
    SessionPointerSettings session(folder.file("pointer-settings"), SessionPointerSettings::backendsFor(wayland),
                                   wayland.describe());
    std::string error;
    // Speed 4 reaches KWin as -0.6 on the same scale.
    ASSERT_TRUE(session.write({600, 2, 4}, &error)) << error;
    EXPECT_TRUE(session.untaken().empty());
    EXPECT_EQ(session.read(), (PointerValues{600, 2, 4}));
    EXPECT_NE(kwinSaw("pointerAcceleration").find("set event3 pointerAcceleration -0.6\n"), std::string::npos)
        << kwin->out();
    EXPECT_FALSE(std::filesystem::exists(config.file("kcminputrc"))); // KWin keeps its own
    ASSERT_TRUE(session.valuesBefore());
    // 6 is what KWin held before the first write, the same value the first test read.
    EXPECT_EQ(session.valuesBefore()->pointerSpeed, 6u);
}

TEST_F(PlasmaSession, WithoutKWinTheSpeedIsReportedAsNotReachingIt)
{
    // Dropping the fake leaves the bus with no KWin to answer.
    kwin.reset();
    std::string error;
    EXPECT_FALSE(KWinPointerBackend().write({450, 9, 16}, error));
    // The error names what KWin failed to give.
    EXPECT_NE(error.find("KWin did not give /org/kde/KWin/InputDevice devicesSysNames"), std::string::npos) << error;
}

} // namespace
} // namespace pelmo::platform
