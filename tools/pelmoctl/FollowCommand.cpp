/*
 * Handles `pelmoctl follow`, which either switches the login autostart entry or runs the follower
 * in the foreground. To run, it first takes a per-session single-instance lock, then finds the
 * rules path and binds the device library. It then opens the active-window source and an optional
 * device monitor. Finally it routes SIGINT and SIGTERM into a signalfd and hands everything to
 * ProfileFollower::run, whose result becomes the exit status.
 */
#include "FollowCommand.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/signalfd.h>
#include <unistd.h>

#include "CommandStatus.h"
#include "app/follow/FollowAutostart.h"
#include "app/follow/ProfileFollower.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/focus/ActiveWindowSource.h"
#include "platform/system/SingleInstance.h"

namespace pelmo::tools {

namespace {

int refuse(const std::string& line)
{
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return 1;
}

int enable(const GlobalOptions& options)
{
    // The entry starts this very pelmoctl.
    std::error_code error;
    // /proc/self/exe resolves to this binary, so the autostart entry runs the same pelmoctl. If
    // reading it fails, an empty path is passed instead.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::string why;
    if (!app::FollowAutostart::enable(error ? std::string() : self, &why))
        return refuse(why);
    if (!options.quiet)
        std::printf("the follower starts at each login (%s); 'pelmoctl follow' starts it now\n",
                    app::FollowAutostart::path().c_str());
    return 0;
}

int disable(const GlobalOptions& options)
{
    std::string why;
    if (!app::FollowAutostart::disable(&why))
        return refuse(why);
    if (!options.quiet)
        std::printf("the follower no longer starts at login; one running now goes on until it is stopped or the "
                    "session ends\n");
    return 0;
}

// Prefixes each line with the local time as HH:MM:SS.mmm. Flushing makes each line appear at once
// even when stdout is a pipe or a file.
void logLine(const std::string& line)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds since the epoch modulo 1000 give the fraction of the current second that
    // to_time_t drops.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[16];
    std::strftime(stamp, sizeof(stamp), "%H:%M:%S", &local);
    std::printf("%s.%03lld %s\n", stamp, static_cast<long long>(millis), line.c_str());
    std::fflush(stdout);
}

int runFollower(CtlSession& session, bool verbose)
{
    // The lock is held by this local object, so it covers the whole of follower.run below and is
    // released when the function returns.
    platform::SingleInstance instance = platform::SingleInstance::forSession("pelmoctl-follow");
    std::string why;
    switch (instance.tryAcquire(&why)) {
    case platform::SingleInstance::Result::Acquired:
        break;
    case platform::SingleInstance::Result::HeldElsewhere:
        return refuse("a follower runs in this session already; it switches the profiles");
    case platform::SingleInstance::Result::Failed:
        return refuse("cannot make sure that no other follower runs: " + why);
    }
    const std::string rulesPath = app::AppRules::defaultPath();
    if (rulesPath.empty())
        return refuse("neither $XDG_CONFIG_HOME nor $HOME names a folder, so there are no rules to follow");
    if (!session.bindLibrary())
        return 1;

    std::string notice;
    // A notice is only a warning, and the follower goes on; a null source is fatal.
    auto source = platform::ActiveWindowSource::forSession(&notice, &why);
    if (!source)
        return refuse(why + "; nothing can be followed");
    if (!notice.empty())
        std::fprintf(stderr, "pelmoctl: %s\n", notice.c_str());
    // A missing monitor is not fatal. The warning appears only when a reason was given, and the
    // follower then reacts to window changes alone.
    auto monitor = platform::DeviceMonitor::forEnvironment(&why);
    if (!monitor && !why.empty())
        std::fprintf(stderr, "pelmoctl: the mouse being plugged in is not noticed (%s); a profile is selected only "
                             "when the window in front changes\n",
                     why.c_str());

    // SIGINT and SIGTERM end the wait as events of their own, so the
    // follower leaves as it does when the desktop goes.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals must be blocked before signalfd so that they queue on the descriptor instead of
    // ending the process. If signalfd fails it gives -1, which run receives as it is, so the close
    // below checks for it.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    app::ProfileFollower::Options options;
    options.rulesPath = rulesPath;
    if (verbose) {
        // Verbose log lines go to stdout with timestamps, while warnings always go to standard
        // error.
        options.log = logLine;
        logLine("following " + source->name() + " windows");
    }
    options.warn = [](const std::string& line) { std::fprintf(stderr, "pelmoctl: %s\n", line.c_str()); };
    app::ProfileFollower follower(session.library, *source, monitor.get(), std::move(options));
    const int status = follower.run(stopFd);
    if (stopFd >= 0)
        ::close(stopFd);
    return status;
}

} // namespace

int followCommand(CtlSession& session, const std::vector<std::string>& args)
{
    // Exactly one option or none; each option is matched whole.
    if (args.size() > 1)
        return kShowUsage;
    if (args.empty())
        return runFollower(session, false);
    if (args[0] == "--verbose")
        return runFollower(session, true);
    if (args[0] == "--enable")
        return enable(session.options);
    if (args[0] == "--disable")
        return disable(session.options);
    return kShowUsage;
}

} // namespace pelmo::tools
