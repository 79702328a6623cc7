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
#include "FollowAutostartEntry.h"
#include "app/follow/ProfileFollower.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/files/AtomicFile.h"
#include "platform/focus/ActiveWindowSource.h"
#include "platform/system/ConfigFolder.h"
#include "platform/system/SingleInstance.h"

namespace pelmo::tools {

namespace {

int refuse(const std::string& line)
{
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return 1;
}

// The entry starts this very pelmoctl when its path needs no quoting in an
// Exec line, else the one on PATH.
std::string autostartEntryText()
{
    std::string entry = kFollowAutostartEntry;
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const bool plain = !error && !self.empty()
                       && self.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-")
                              == std::string::npos;
    if (plain) {
        for (const std::string key : {"Exec=pelmoctl", "TryExec=pelmoctl"})
            if (const std::size_t at = entry.find("\n" + key); at != std::string::npos)
                entry.replace(at + 1, key.size(), key.substr(0, key.find('=') + 1) + self);
    }
    return entry;
}

int enable(const GlobalOptions& options)
{
    const std::string path = followAutostartPath();
    if (path.empty())
        return refuse("neither $XDG_CONFIG_HOME nor $HOME names a folder, so there is no place for the autostart entry");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return refuse("cannot create the folder " + std::filesystem::path(path).parent_path().string() + ": "
                      + error.message());
    const std::string text = autostartEntryText();
    std::string why;
    if (!platform::writeFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &why,
                                       platform::Durability::Synced, platform::NewFileAccess::Everyone))
        return refuse(why);
    if (!options.quiet)
        std::printf("the follower starts at each login (%s); 'pelmoctl follow' starts it now\n", path.c_str());
    return 0;
}

int disable(const GlobalOptions& options)
{
    const std::string path = followAutostartPath();
    std::error_code error;
    if (!path.empty() && !std::filesystem::remove(path, error) && error)
        return refuse("cannot remove " + path + ": " + error.message());
    if (!options.quiet)
        std::printf("the follower no longer starts at login; one running now goes on until it is stopped or the "
                    "session ends\n");
    return 0;
}

void logLine(const std::string& line)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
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
    auto source = platform::ActiveWindowSource::forSession(&notice, &why);
    if (!source)
        return refuse(why + "; nothing can be followed");
    if (!notice.empty())
        std::fprintf(stderr, "pelmoctl: %s\n", notice.c_str());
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
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    app::ProfileFollower::Options options;
    options.rulesPath = rulesPath;
    if (verbose) {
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

std::string followAutostartPath()
{
    const std::string folder = platform::userConfigFolder();
    return folder.empty() ? folder : folder + "/autostart/" + kFollowAutostartFile;
}

int followCommand(CtlSession& session, const std::vector<std::string>& args)
{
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
