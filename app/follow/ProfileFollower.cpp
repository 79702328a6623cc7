/*
 * Runs the follower's single-threaded event loop. run() makes a timerfd and an inotify watch, then
 * polls the window source, the timer, the device monitor, the rules folder and the stop
 * descriptor. A new window in front is stored in front_ and re-arms the one-shot timer. Only when
 * the timer fires does settled() look up the profile, open the mouse and switch it. Reloads,
 * arrivals and the timer share front_, rules_ and enabled_, and warnOnce holds back a repeated
 * warning until lastWarning_ changes or is cleared by a success.
 */
#include "ProfileFollower.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

#include "app/link/DeviceLibrary.h"
#include "app/link/MouseSession.h"
#include "platform/devices/DeviceMonitor.h"

namespace pelmo::app {

namespace {

// Joins the names with ", " in the source's order; for example {"firefox", "Navigator"} gives
// "firefox, Navigator".
std::string describe(const platform::ActiveWindow& window)
{
    if (window.names.empty())
        return "no window";
    std::string text;
    for (const std::string& name : window.names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

ProfileFollower::ProfileFollower(const DeviceLibrary& library, platform::ActiveWindowSource& source,
                                 platform::DeviceMonitor* monitor, Options options)
    : library_(library)
    , source_(source)
    , monitor_(monitor)
    , options_(std::move(options))
{
}

void ProfileFollower::warnOnce(const std::string& line)
{
    // A line equal to the last one is dropped. lastWarning_ is updated even when warn is null, and
    // settled() clears it after a success, so a problem that comes back is reported again.
    if (line != lastWarning_ && options_.warn)
        options_.warn(line);
    lastWarning_ = line;
}

void ProfileFollower::reloadRules()
{
    // Read into a separate object, so a refused file never touches rules_.
    AppRules read;
    switch (read.read(options_.rulesPath)) {
    case ReadResult::Ok:
        rules_ = std::move(read);
        if (options_.log)
            options_.log("rules: " + std::to_string(rules_.rules().size()) + " from " + options_.rulesPath);
        break;
    case ReadResult::NotOpened:
        // No file means no rules: nothing is ever switched.
        if (!read.lastError().empty()) {
            // An error with NotOpened means the file could not be opened, as opposed to missing.
            // Like Unusable, it keeps the rules in force.
            warnOnce(read.lastError() + " (the rules read before stay in force)");
            break;
        }
        rules_ = AppRules();
        if (options_.log)
            options_.log("rules: none yet (" + options_.rulesPath + " does not exist)");
        break;
    case ReadResult::Unusable:
        warnOnce(read.lastError() + " (the rules read before stay in force)");
        break;
    }
}

void ProfileFollower::armTimer(std::chrono::milliseconds delay)
{
    itimerspec when{};
    // Clamped to at least 1 ms, because an all-zero it_value disarms a timerfd. For example 1500
    // ms gives 1 s plus 500000000 ns. it_interval stays zero, so the timer fires once, and each
    // call replaces any pending expiry.
    const auto count = std::max<std::chrono::milliseconds::rep>(delay.count(), 1);
    when.it_value.tv_sec = static_cast<time_t>(count / 1000);
    when.it_value.tv_nsec = static_cast<long>(count % 1000) * 1000000L;
    static_cast<void>(::timerfd_settime(timerFd_, 0, &when, nullptr));
}

void ProfileFollower::windowChanged(const platform::ActiveWindow& window)
{
    // Compares the whole window, so a repeat of the same report does not restart the settle time.
    if (front_ && *front_ == window)
        return;
    front_ = window;
    if (options_.log)
        options_.log("in front: " + describe(window));
    // The window must stay in front for the settle time: passing through
    // windows (Alt+Tab) switches nothing.
    armTimer(options_.settle);
}

void ProfileFollower::settled()
{
    if (!front_)
        return;
    const std::string who = describe(*front_);
    // The rules are consulted before the mouse is opened, so a window without a rule never touches
    // the device.
    const std::optional<int> wanted = rules_.profileFor(front_->names);
    if (!wanted) {
        if (options_.log)
            options_.log(who + ": no rule; the profile stays");
        return;
    }
    // The session lives only until settled() returns, so the mouse is held just for this check and
    // switch.
    const MouseSession mouse(library_);
    if (!mouse.opened()) {
        // Forgotten because the mouse that comes back may be another one.
        enabled_ = {};
        const std::string reason = library_.lastDiagnostic();
        if (options_.log)
            options_.log(who + ": profile " + std::to_string(*wanted) + " waits for the mouse");
        warnOnce("cannot open the mouse: " + (reason.empty() ? "no Pelmo mouse (USB 251f:1002) is connected" : reason)
                 + "; the profile for the window in front is selected when it is back");
        return;
    }
    std::uint8_t current = 0;
    if (library_.getCurrentProfile(&current) != ApiResult::Ok) {
        warnOnce("the mouse did not say which profile it uses; profile " + std::to_string(*wanted) + " for " + who
                 + " was not selected");
        return;
    }
    // The mouse counts profiles from 0 and the rules from 1, so a current 0 means profile 1. When
    // they are equal no write is made, and clearing lastWarning_ lets a later identical problem be
    // heard.
    if (current + 1 == *wanted) {
        lastWarning_.clear();
        if (options_.log)
            options_.log(who + ": the mouse uses profile " + std::to_string(*wanted) + " already");
        return;
    }
    // A disabled profile is one the program would leave at its next apply,
    // so the rule is not followed into it.
    std::optional<bool>& enabled = enabled_[static_cast<std::size_t>(*wanted - 1)];
    // Read from the mouse only on the first switch to this profile and cached, since the cached
    // value is reused until a device arrives or the mouse is missing.
    if (!enabled) {
        auto record = std::make_unique<DeviceProfile>();
        if (library_.readProfile(*wanted - 1, record.get()) != ApiResult::Ok) {
            warnOnce("the mouse did not give profile " + std::to_string(*wanted) + " to check; it was not selected "
                     "for " + who);
            return;
        }
        enabled = record->enabled != 0;
    }
    if (!*enabled) {
        warnOnce("profile " + std::to_string(*wanted) + " is disabled on the mouse, so it is not selected for " + who
                 + "; enable it with 'pelmoctl set --profile " + std::to_string(*wanted) + " enabled=on'");
        return;
    }
    if (library_.setCurrentProfile(*wanted - 1) != ApiResult::Ok) {
        warnOnce("the mouse did not take profile " + std::to_string(*wanted) + " for " + who);
        return;
    }
    // Cleared after a switch, so the next failure is reported even if it repeats an earlier one.
    lastWarning_.clear();
    if (options_.log)
        options_.log(who + ": profile " + std::to_string(current + 1) + " -> " + std::to_string(*wanted));
}

int ProfileFollower::run(int stopFd)
{
    // CLOCK_MONOTONIC keeps the settle time clear of wall-clock changes. Non-blocking means the
    // read after poll cannot hang.
    timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (timerFd_ < 0) {
        if (options_.warn)
            options_.warn(std::string("cannot make a timer: ") + std::strerror(errno));
        return 1;
    }
    // Holds references to the members, so both descriptors are closed and reset to -1 on every
    // return, including the early ones.
    const struct Closer {
        int& fd;
        ~Closer() { if (fd >= 0) ::close(std::exchange(fd, -1)); }
    } closeTimer{timerFd_}, closeWatch{rulesWatchFd_};

    // The rules file's folder is watched, not the file: an atomic write
    // replaces the file, and a first write creates it.
    const std::filesystem::path rulesPath(options_.rulesPath);
    const std::string rulesName = rulesPath.filename().string();
    // A bare file name with no folder part is not watched, and no warning is given. The folder is
    // created first because a watch cannot be added to a missing folder; errors in creating it are
    // ignored here.
    if (!rulesPath.parent_path().empty()) {
        std::error_code error;
        std::filesystem::create_directories(rulesPath.parent_path(), error);
        rulesWatchFd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (rulesWatchFd_ >= 0
            && ::inotify_add_watch(rulesWatchFd_, rulesPath.parent_path().c_str(),
                                   IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)
                   < 0) {
            ::close(std::exchange(rulesWatchFd_, -1));
        }
        if (rulesWatchFd_ < 0 && options_.warn)
            options_.warn("changes to " + options_.rulesPath + " are not watched (" + std::strerror(errno)
                          + "); restart the follower after changing the rules");
    }
    // Rules are loaded before the first window is handled. The initial window and any changes
    // already pending go through windowChanged, so the window already in front settles after the
    // normal delay.
    reloadRules();
    if (auto initial = source_.initialWindow())
        windowChanged(*initial);
    if (auto window = source_.readChanges())
        windowChanged(*window);

    // The enum fixes each descriptor's index in fds. poll ignores entries with a negative fd, so a
    // missing monitor or watch, or stopFd of -1, never wakes the loop.
    enum Slot { Source, Timer, Monitor, Rules, Stop, Count };
    for (;;) {
        pollfd fds[Count] = {{source_.fd(), POLLIN, 0},
                             {timerFd_, POLLIN, 0},
                             {monitor_ ? monitor_->fd() : -1, POLLIN, 0},
                             {rulesWatchFd_, POLLIN, 0},
                             {stopFd, POLLIN, 0}};
        // An infinite timeout: the loop sleeps until an event arrives. A signal interruption just
        // waits again.
        if (::poll(fds, Count, -1) < 0) {
            if (errno == EINTR)
                continue;
            if (options_.warn)
                options_.warn(std::string("waiting for the desktop failed: ") + std::strerror(errno));
            return 1;
        }
        // Checked first, so a stop request wins over anything else ready in the same wake; any
        // revents, hang-up and error included, stops the loop.
        if (fds[Stop].revents)
            return 0;
        if (fds[Source].revents) {
            if (auto window = source_.readChanges())
                windowChanged(*window);
            if (source_.closed()) {
                if (options_.warn)
                    options_.warn(source_.name() + " ended the connection; nothing is followed any more");
                return 1;
            }
        }
        if (fds[Rules].revents) {
            // The buffer is aligned for inotify_event. The loop drains the descriptor until read
            // fails, because it is non-blocking. Each event is its header plus len bytes of name,
            // and only an event whose name equals the rules file's name triggers a reload.
            alignas(inotify_event) char events[4096];
            bool ours = false;
            ssize_t got;
            while ((got = ::read(rulesWatchFd_, events, sizeof(events))) > 0)
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    ours = ours || (event->len > 0 && rulesName == event->name);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            if (ours) {
                // The timer is re-armed with 1 ms rather than the settle time, because the window
                // in front has already stayed there.
                reloadRules();
                // A new rule may name the window in front already.
                if (front_)
                    armTimer(std::chrono::milliseconds(1));
            }
        }
        // monitor_ is non-null here, since its slot's fd is -1 without one. Only arrivals act; a
        // removal shows up at the next failed open.
        if (fds[Monitor].revents) {
            bool arrived = false;
            for (const platform::DeviceChange& change : monitor_->readChanges())
                arrived = arrived || change.event == platform::DBT_DEVICEARRIVAL;
            // A mouse plugged in again starts on a profile of its own, and
            // may be another mouse.
            if (arrived)
                enabled_ = {};
            if (arrived && front_) {
                if (options_.log)
                    options_.log("a device arrived; the profile for the window in front is selected again");
                armTimer(options_.settle);
            }
        }
        if (fds[Timer].revents) {
            std::uint64_t expirations = 0;
            // Reading the 8-byte expiration count clears the timer's readiness, and settled() runs
            // only after a full read.
            if (::read(timerFd_, &expirations, sizeof(expirations)) == sizeof(expirations))
                settled();
        }
    }
}

} // namespace pelmo::app
