// pelmoctl follow on a private X server: the test plays the window manager,
// naming the window in front in the root's _NET_ACTIVE_WINDOW, and reads the
// emulated mouse's profile back with pelmoctl profile.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "PelmoctlFixture.h"
#include "XvfbServer.h"

namespace pelmo::test {
namespace {

using namespace std::chrono_literals;

// Runs the follower against its own Xvfb while the test, through its own connection, sets window
// class hints, process ids and the root's active window as a window manager would; each check
// reads the profile back by running pelmoctl profile.
class PelmoctlFollow : public PelmoctlFixture {
protected:
    void SetUp() override
    {
        if (!xvfb.running()) {
            if (!XvfbServer::installed())
                GTEST_SKIP() << "Xvfb is not installed";
            FAIL() << "Xvfb did not start";
        }
        display = XOpenDisplay(xvfb.display().c_str());
        ASSERT_NE(display, nullptr);
        // run() commands such as apps add use this config folder, the same one the follower is
        // given, so the rules they write are the rules it reads.
        inChild = [this] { ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1); };
    }

    void TearDown() override
    {
        // The follower ends first, while the display and the server it uses still exist.
        follower.reset();
        if (display)
            XCloseDisplay(display);
    }

    // A client window of `instance`/`className`, with the test's process
    // id when `withPid`.
    Window clientWindow(const char* instance, const char* className, bool withPid = false)
    {
        // The window is never mapped; only its class hint and process id are read.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(display, window, &hint);
        if (withPid) {
            // Xlib takes the data of a format-32 property as an array of long, so the id goes in
            // an unsigned long; the executable of this process is the test binary the rule by
            // process name matches.
            const unsigned long pid = static_cast<unsigned long>(::getpid());
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XFlush(display);
        return window;
    }

    // What a window manager does when a window comes to the front.
    void bringToFront(Window window)
    {
        // A window id is passed as unsigned long for the same format-32 reason.
        const unsigned long id = window;
        XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        // Flushed so the change reaches the server before the test starts waiting.
        XFlush(display);
    }

    // Starts the follower in an X11 session; `desktop`, when given, makes it
    // a Wayland session of that desktop (XDG_CURRENT_DESKTOP).
    void startFollower(const std::string& desktop = {})
    {
        // The other desktops' variables are cleared so only the X display is found; with a desktop
        // the child also gets WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP while DISPLAY stays, for X11
        // programs to be followed.
        follower = std::make_unique<RunningProgram>(
            std::vector<std::string>{PELMOCTL, "--home", home.path(), "--emulate=" + statePath(), "follow",
                                     "--verbose"},
            followerOutput.path(), [this, desktop] {
                ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
                ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
                ::setenv("DISPLAY", xvfb.display().c_str(), 1);
                ::unsetenv("WAYLAND_DISPLAY");
                ::unsetenv("XDG_SESSION_TYPE");
                ::unsetenv("SWAYSOCK");
                ::unsetenv("I3SOCK");
                ::unsetenv("HYPRLAND_INSTANCE_SIGNATURE");
                ::unsetenv("PELMO_DEVICE");
                if (!desktop.empty()) {
                    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
                    ::setenv("XDG_CURRENT_DESKTOP", desktop.c_str(), 1);
                }
            });
        // "rules:" in the verbose output is taken as the follower being ready; after 5 seconds the
        // test fails with its error output.
        ASSERT_TRUE(waitUntil([this] { return follower->out().find("rules:") != std::string::npos; }, 5s))
            << follower->err();
    }

    template <class Predicate>
    bool waitUntil(Predicate done, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        // done is checked before the deadline, so a condition met at the last poll still counts;
        // polls come every 20 ms.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    std::string profileNow() { return run({"profile"}).out; }
    // Waits for the mouse to use `profile`; true when it does.
    bool mouseReaches(int profile, std::chrono::milliseconds limit = 3s)
    {
        // The whole output must match, so profile 2 does not match profile 20.
        const std::string wanted = "profile: " + std::to_string(profile) + "\n";
        return waitUntil([&] { return profileNow() == wanted; }, limit);
    }

    XvfbServer xvfb;
    Display* display = nullptr;
    TemporaryFolder followerOutput;
    std::unique_ptr<RunningProgram> follower;
};

TEST_F(PelmoctlFollow, TheMouseTakesTheProfileOfTheWindowThatStaysInFront)
{
    // Naming profile 3 lets the rule for beta point at it by the name.
    ASSERT_EQ(run({"profile-name", "3", "Drawing"}).status, 0);
    ASSERT_EQ(run({"apps", "add", "Alpha-app", "2"}).status, 0);
    ASSERT_EQ(run({"apps", "add", "beta", "Drawing"}).status, 0);
    ASSERT_EQ(run({"apps", "add", "pelmo_tools_tests", "5"}).status, 0);
    const Window alpha = clientWindow("alpha", "Alpha-app");
    const Window beta = clientWindow("beta", "Beta-app");
    const Window byProcess = clientWindow("delta", "Delta-app", true);
    startFollower();

    // Matched by class, without regard to case.
    bringToFront(alpha);
    EXPECT_TRUE(mouseReaches(2)) << follower->out();

    // Passing through a window for less than the settle time switches
    // nothing: the mouse never leaves profile 2.
    bringToFront(beta);
    // 100 ms on beta, then back to alpha; 600 ms later the mouse must still be on 2 and the log
    // must show no switch to 3.
    std::this_thread::sleep_for(100ms);
    bringToFront(alpha);
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(profileNow(), "profile: 2\n");
    EXPECT_EQ(follower->out().find("-> 3"), std::string::npos) << follower->out();

    // Matched by instance, to the profile named in the rule; the switch
    // waits for the window to settle.
    const auto switched = std::chrono::steady_clock::now();
    bringToFront(beta);
    std::this_thread::sleep_for(150ms);
    // Still 2 after 150 ms; with the check below the switch must come no sooner than 150 ms, and
    // the wait end no sooner than 300 ms, after the change.
    EXPECT_EQ(profileNow(), "profile: 2\n");
    EXPECT_TRUE(mouseReaches(3)) << follower->out();
    EXPECT_GE(std::chrono::steady_clock::now() - switched, 300ms);

    // Matched by the executable of the window's process.
    bringToFront(byProcess);
    EXPECT_TRUE(mouseReaches(5)) << follower->out();
    // The follower is still running after all three switches.
    EXPECT_TRUE(follower->running()) << follower->err();
}

TEST_F(PelmoctlFollow, AWindowNoRuleNamesKeepsTheProfileOrTakesTheDefault)
{
    ASSERT_EQ(run({"apps", "add", "alpha", "2"}).status, 0);
    const Window alpha = clientWindow("alpha", "Alpha");
    const Window other = clientWindow("other", "Other");
    startFollower();
    bringToFront(alpha);
    ASSERT_TRUE(mouseReaches(2)) << follower->out();

    bringToFront(other);
    // The log line shows the follower has handled the window before the profile is read, so an
    // unchanged profile means it kept 2.
    ASSERT_TRUE(waitUntil([&] { return follower->out().find("no rule") != std::string::npos; }, 3s))
        << follower->out();
    EXPECT_EQ(profileNow(), "profile: 2\n");

    // The follower reads the rules again when they change, and applies them
    // to the window in front.
    ASSERT_EQ(run({"apps", "default", "4"}).status, 0);
    EXPECT_TRUE(mouseReaches(4)) << follower->out();
}

TEST_F(PelmoctlFollow, AMousePluggedBackInGetsTheProfileOfTheWindowInFront)
{
    ASSERT_EQ(run({"apps", "add", "alpha", "2"}).status, 0);
    ASSERT_EQ(run({"apps", "add", "beta", "3"}).status, 0);
    const Window alpha = clientWindow("alpha", "Alpha");
    const Window beta = clientWindow("beta", "Beta");
    // The window in front before the follower starts counts too.
    bringToFront(alpha);
    startFollower();
    ASSERT_TRUE(mouseReaches(2)) << follower->out();

    ASSERT_EQ(run({"unplug"}).status, 0);
    // Three changes 400 ms apart while the mouse is gone; beta comes last, so plugging back in
    // must give 3.
    for (const Window window : {beta, alpha, beta}) {
        bringToFront(window);
        std::this_thread::sleep_for(400ms);
    }
    ASSERT_TRUE(waitUntil([&] { return follower->out().find("waits for the mouse") != std::string::npos; }, 3s))
        << follower->out();
    EXPECT_TRUE(follower->running());

    ASSERT_EQ(run({"plug"}).status, 0);
    EXPECT_TRUE(mouseReaches(3)) << follower->out() << follower->err();
    // Said once, not at every window change while the mouse was away.
    const std::string err = follower->err();
    ASSERT_NE(err.find("cannot open the mouse"), std::string::npos) << err;
    // The first and last occurrence being the same shows the message appears exactly once.
    EXPECT_EQ(err.find("cannot open the mouse"), err.rfind("cannot open the mouse")) << err;
}

TEST_F(PelmoctlFollow, AProfileTheMouseHoldsAsDisabledIsNotSelected)
{
    // The read puts the mouse's settings into the data folder, so set can change profile 4 and
    // write it to the mouse as disabled.
    ASSERT_EQ(run({"read"}).status, 0);
    ASSERT_EQ(run({"set", "--profile", "4", "enabled=off"}).status, 0);
    ASSERT_EQ(run({"apps", "add", "alpha", "4"}).status, 0);
    const Window alpha = clientWindow("alpha", "Alpha");
    startFollower();
    bringToFront(alpha);
    ASSERT_TRUE(waitUntil([&] { return follower->err().find("profile 4 is disabled") != std::string::npos; }, 3s))
        << follower->err();
    // The mouse stays on the profile it had, 1.
    EXPECT_EQ(profileNow(), "profile: 1\n");
}

// How often the process has gone to sleep and woken since it started.
long wakeUps(pid_t pid)
{
    // The voluntary and nonvoluntary switch counts are summed; a status file that cannot be opened
    // gives 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long count = 0;
    while (std::getline(status, line))
        if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
            count += std::stol(line.substr(line.find(':') + 1));
    return count;
}

TEST_F(PelmoctlFollow, AnIdleFollowerNeverWakes)
{
    ASSERT_EQ(run({"apps", "add", "alpha", "2"}).status, 0);
    const Window alpha = clientWindow("alpha", "Alpha");
    startFollower();
    bringToFront(alpha);
    ASSERT_TRUE(mouseReaches(2)) << follower->out();
    // Settled: the timer is spent and nothing else happens.
    std::this_thread::sleep_for(200ms);
    const long before = wakeUps(follower->pid());
    std::this_thread::sleep_for(1500ms);
    // Any wake during the 1.5 seconds raises the count.
    EXPECT_EQ(wakeUps(follower->pid()), before);
}

TEST_F(PelmoctlFollow, AWaylandDesktopThatHidesItsWindowsIsNamedOnceAndItsX11ProgramsAreFollowed)
{
    ASSERT_EQ(run({"apps", "add", "alpha", "2"}).status, 0);
    const Window alpha = clientWindow("alpha", "Alpha");
    struct Case {
        const char* desktop;
        const char* notice;
    };
    for (const Case& c : {Case{"ubuntu:GNOME", "GNOME on Wayland does not tell programs"},
                          Case{"KDE", "KDE Plasma on Wayland does not tell programs"}}) {
        // Profile 1 first, so reaching 2 shows this follower's work and not the last case's.
        ASSERT_EQ(run({"profile", "1"}).status, 0);
        startFollower(c.desktop);
        bringToFront(alpha);
        EXPECT_TRUE(mouseReaches(2)) << follower->out();
        const std::string err = follower->err();
        EXPECT_NE(err.find(c.notice), std::string::npos) << err;
        EXPECT_NE(err.find("only X11 programs (run through Xwayland) are followed"), std::string::npos) << err;
        // The first and last "pelmoctl:" being the same means the follower wrote one notice in
        // all.
        EXPECT_EQ(err.find("pelmoctl:"), err.rfind("pelmoctl:")) << "said once: " << err;
        // Ends this follower before the next case starts another in the same session.
        follower.reset();
    }
}

TEST_F(PelmoctlFollow, WithoutADesktopToWatchItSaysSoAndEnds)
{
    // The fixture already clears DISPLAY; this clears the window managers' sockets and
    // WAYLAND_DISPLAY as well, so no desktop is named.
    inChild = [this] {
        ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        for (const char* variable : {"SWAYSOCK", "I3SOCK", "HYPRLAND_INSTANCE_SIGNATURE", "WAYLAND_DISPLAY"})
            ::unsetenv(variable);
    };
    const ProgramOutcome outcome = run({"follow"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "pelmoctl: there is no desktop session to follow: neither sway, i3, Hyprland nor an X "
                           "display ($DISPLAY) is named in the environment; nothing can be followed\n");
}

TEST_F(PelmoctlFollow, OneFollowerRunsPerSessionAndAStopSignalEndsIt)
{
    startFollower();
    TemporaryFolder secondOutput;
    // The same runtime folder as the first follower, so both are in one session.
    RunningProgram second({PELMOCTL, "--home", home.path(), "--emulate=" + statePath(), "follow"},
                          secondOutput.path(), [this] {
                              ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
                              ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
                              ::setenv("DISPLAY", xvfb.display().c_str(), 1);
                          });
    // The second one must give up with status 1 within 5 seconds.
    EXPECT_EQ(second.waitForExit(5000), 1);
    EXPECT_NE(second.err().find("runs in this session already"), std::string::npos) << second.err();

    ::kill(follower->pid(), SIGTERM);
    // SIGTERM ends the first one with status 0.
    EXPECT_EQ(follower->waitForExit(5000), 0);
}

// The login autostart entry that --enable writes and --disable removes.
class PelmoctlFollowEntry : public PelmoctlFixture {
protected:
    void SetUp() override
    {
        // No Xvfb here: only the config folder is set, so the entry is written under the test's
        // home.
        inChild = [this] { ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1); };
    }
    std::string entryPath() const { return home.file("config/autostart/io.github.pelmo.PelmoMice-follow.desktop"); }
};

TEST_F(PelmoctlFollowEntry, EnableWritesAValidEntryThatStartsThisPelmoctlAndDisableRemovesIt)
{
    ASSERT_EQ(run({"follow", "--enable"}).status, 0);
    const std::string entry = slurp(entryPath());
    EXPECT_NE(entry.find("\nExec=" + std::filesystem::canonical(PELMOCTL).string() + " follow\n"), std::string::npos)
        << entry;
    // The check runs only where desktop-file-validate is installed, and then expects no output at
    // all.
    if (const char* validate = "/usr/bin/desktop-file-validate"; std::filesystem::exists(validate)) {
        const ProgramOutcome checked = runProgram({validate, entryPath()}, home.path());
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.out + checked.err, "");
    }
    // Twice is the same as once.
    ASSERT_EQ(run({"follow", "--enable"}).status, 0);
    // A second enable leaves the entry byte for byte the same.
    EXPECT_EQ(slurp(entryPath()), entry);

    ASSERT_EQ(run({"follow", "--disable"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(entryPath()));
    // Disabling again with no entry still succeeds.
    EXPECT_EQ(run({"follow", "--disable"}).status, 0);
}

} // namespace
} // namespace pelmo::test
