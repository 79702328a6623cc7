/*
 * A single process-wide monitor runs one background thread that watches for HID devices coming and
 * going and for the system going to sleep or waking. It keeps a numbered list of configuration
 * interfaces and sends each client a notice pair: 1 and the number for an arrival, 0 and the
 * number for a removal. open enumerates once and then starts the thread. The thread polls an
 * eventfd, the device events and the sleep watch, updates the list under mutex_, and delivers the
 * queued notices without the lock. lifecycle_ serialises open and close from other threads, and
 * reap joins the thread. The C functions at the end wrap open and close for callers outside C++.
 */
#include "device/DevMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "device/HidTransport.h"
#include "device/X11NoticePoster.h"
#include "pelmo_api.h"
#include "platform/debug/DebugOutput.h"
#include "platform/hid/HidContext.h"

namespace pelmo::device {

namespace {

MonitorSources systemSources()
{
    MonitorSources sources;
    // A context of the monitor's own, so the thread never shares a backend
    // with the client's transfers.
    sources.backend = platform::HidContext::backendFromEnvironment();
    std::string error;
    sources.events = platform::DeviceMonitor::forEnvironment(&error);
    // A missing event source with an empty error message is not logged; the monitor then runs
    // without arrival or removal events.
    if (!sources.events && !error.empty())
        platform::debugOutput("the device monitor hears of no arrivals or removals: " + error);
    // The sleep callback goes through instance(), so it reaches the singleton whichever sources
    // are installed. While suspended, rescans still remove devices but add none.
    sources.sleep = SleepWatch::open([](bool sleeping) {
        if (sleeping)
            DevMonitor::instance().suspend();
        else
            DevMonitor::instance().resume();
    });
    return sources;
}

} // namespace

DevMonitor& DevMonitor::instance()
{
    static DevMonitor monitor;
    return monitor;
}

DevMonitor::DevMonitor() : makeSources_(systemSources) {}

DevMonitor::~DevMonitor() { close(); }

void DevMonitor::setSources(std::function<MonitorSources()> make)
{
    std::lock_guard lock(mutex_);
    makeSources_ = std::move(make);
}

bool DevMonitor::running() const
{
    std::lock_guard lock(mutex_);
    // While a stop is pending the thread may still be joinable, but the monitor already counts as
    // not running.
    return thread_.joinable() && !stopping_;
}

bool DevMonitor::onMonitorThread() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

bool DevMonitor::open(Notice notice)
{
    // A notice runs on the monitor thread, so it must not take lifecycle_. A closing thread may
    // hold that lock while it joins this very thread, and waiting on it would never end.
    if (onMonitorThread()) {
        // Inside a notice: the monitor runs unless that notice closed it.
        std::lock_guard lock(mutex_);
        return !stopping_;
    }
    std::lock_guard life(lifecycle_);
    {
        std::lock_guard lock(mutex_);
        // Already running: the call succeeds and the new notice is discarded, so the first client
        // keeps receiving the notices.
        if (thread_.joinable() && !stopping_)
            return true;
    }
    // A monitor closed from its own notice ends before a new one starts.
    reap();
    std::lock_guard lock(mutex_);
    sources_ = makeSources_();
    if (!sources_.backend)
        return false;
    // Non-blocking, so the drain loop in run stops at the first empty read instead of blocking.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        sources_ = {};
        return false;
    }
    notice_ = std::move(notice);
    stopping_ = false;
    suspended_ = false;
    // Runs before the thread starts. Devices already present are queued as arrivals and the
    // eventfd is already signalled, so the thread's first pass delivers them.
    rescan(true, false);
    thread_ = std::thread([this] { run(); });
    return true;
}

void DevMonitor::close()
{
    if (onMonitorThread()) {
        std::lock_guard lock(mutex_);
        // From inside a notice the thread only marks itself to stop. The join waits for the next
        // open or close made from another thread.
        requestStop();
        return;
    }
    std::lock_guard life(lifecycle_);
    {
        std::lock_guard lock(mutex_);
        requestStop();
    }
    reap();
}

void DevMonitor::requestStop()
{
    // Each removal queues a notice. Both those notices and stopping_ are set under one lock, so
    // the pass that sees stopping_ delivers every removal before the thread returns.
    while (!nodes_.empty())
        removeAt(0);
    nextNumber_ = 1;
    if (!thread_.joinable())
        return;
    stopping_ = true;
    wake();
}

void DevMonitor::reap()
{
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            return;
        // The thread is moved out under the lock and joined without it, because run takes mutex_
        // on each pass.
        ending = std::move(thread_);
    }
    ending.join();
    std::lock_guard lock(mutex_);
    ::close(wakeFd_);
    wakeFd_ = -1;
    sources_ = {};
    notice_ = nullptr;
    queued_.clear();
    stopping_ = false;
}

void DevMonitor::suspend()
{
    std::lock_guard lock(mutex_);
    suspended_ = true;
}

void DevMonitor::resume()
{
    std::lock_guard lock(mutex_);
    suspended_ = false;
}

void DevMonitor::run()
{
    for (;;) {
        // The sources live until the thread has ended, so they are read
        // without the lock.
        const int eventsFd = sources_.events ? sources_.events->fd() : -1;
        const int sleepFd = sources_.sleep ? sources_.sleep->fd() : -1;
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {eventsFd, POLLIN, 0}, {sleepFd, POLLIN, 0}};
        ::poll(fds.data(), fds.size(), -1);
        std::uint64_t count = 0;
        while (::read(wakeFd_, &count, sizeof count) > 0) {
        }
        if (fds[2].revents & POLLIN)
            sources_.sleep->process();
        if (fds[1].revents & POLLIN) {
            const std::vector<platform::DeviceChange> changes = sources_.events->readChanges();
            bool arrivals = false;
            bool removals = false;
            for (const platform::DeviceChange& change : changes) {
                arrivals = arrivals || change.event == platform::DBT_DEVICEARRIVAL;
                removals = removals || change.event == platform::DBT_DEVICEREMOVECOMPLETE;
            }
            std::lock_guard lock(mutex_);
            if (arrivals)
                platform::debugOutput("DBT_DEVICEARRIVAL.");
            if (removals)
                platform::debugOutput("DBT_DEVICEREMOVECOMPLETE");
            // A close has already announced every removal; an arrival heard
            // after it would never be followed by its removal.
            if ((arrivals || removals) && !stopping_)
                rescan(arrivals, removals);
        }
        // The notices go out without the lock: a client may call back in.
        std::deque<std::pair<std::uint32_t, std::uint32_t>> notices;
        bool stopping;
        {
            std::lock_guard lock(mutex_);
            notices.swap(queued_);
            stopping = stopping_;
        }
        // notice_ is read without the lock. It is set before the thread starts and cleared only
        // after the thread has been joined.
        for (const auto& [wParam, lParam] : notices)
            if (notice_)
                notice_(wParam, lParam);
        if (stopping)
            return;
    }
}

void DevMonitor::rescan(bool arrivals, bool removals)
{
    const std::vector<platform::HidInterfaceInfo> present = sources_.backend->enumerate();
    auto listed = [&](const std::string& path) {
        for (const platform::HidInterfaceInfo& info : present)
            if (info.path == path && isConfigurationInterface(info))
                return true;
        return false;
    };
    if (removals)
        for (std::size_t i = nodes_.size(); i-- > 0;)
            if (!listed(nodes_[i].path))
                removeAt(i);
    // Removals are handled even while suspended; arrivals wait for the next rescan after resume.
    if (!arrivals || suspended_)
        return;
    for (const platform::HidInterfaceInfo& info : present) {
        if (!isConfigurationInterface(info))
            continue;
        bool known = false;
        for (const Node& node : nodes_)
            known = known || node.path == info.path;
        if (known)
            continue;
        // An interface that cannot be opened is skipped, as a search skips it.
        platform::HidOpenError error;
        if (!sources_.backend->open(info.path, error))
            continue;
        platform::debugOutput("OpenHidDevice Success");
        add(info.path);
    }
}

void DevMonitor::add(const std::string& path)
{
    // Numbers count up from 1 between removals. For example, two devices present at open get 1 and
    // 2.
    const std::uint16_t number = nextNumber_++;
    nodes_.push_back(Node{number, path});
    post(1, number);
}

void DevMonitor::removeAt(std::size_t index)
{
    post(0, nodes_[index].number);
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
    // The next arrival is number 1 again, even while another device holds 1.
    nextNumber_ = 1;
}

void DevMonitor::post(std::uint32_t wParam, std::uint16_t number)
{
    queued_.emplace_back(wParam, number);
    wake();
}

void DevMonitor::wake()
{
    if (wakeFd_ < 0)
        return;
    const std::uint64_t one = 1;
    // Adds one to the eventfd counter, which makes it readable and wakes the thread's poll. The
    // drain loop in run later reads the counter back to zero.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

} // namespace pelmo::device

using pelmo::device::DevMonitor;

extern "C" {

PELMO_API int Open_DevMonitor(uint32_t window, uint32_t value, uint32_t message)
{
    (void)value; // kept by the caller's design for re-opening; nothing here needs it
    // While running, a second open returns 1 without connecting a new poster.
    if (DevMonitor::instance().running())
        return 1;
    auto poster = pelmo::device::X11NoticePoster::open();
    if (!poster)
        return 0;
    // std::function needs a copyable callable, and a lambda that held the unique_ptr could not be
    // copied. The shared_ptr keeps the poster alive as long as the stored notice.
    std::shared_ptr<pelmo::device::X11NoticePoster> shared(std::move(poster));
    return DevMonitor::instance().open([shared, window, message](std::uint32_t wParam, std::uint32_t lParam) {
        shared->post(window, message, wParam, lParam);
    })
               ? 1
               : 0;
}

PELMO_API int Open_DevMonitor_callback(void (*notice)(void* context, uint32_t message, uint32_t wParam,
                                                     uint32_t lParam),
                                       void* context, uint32_t message)
{
    // A null function pointer is refused before the monitor is touched. With the monitor already
    // running, a valid callback is accepted but never called.
    if (notice == nullptr)
        return 0;
    return DevMonitor::instance().open([notice, context, message](std::uint32_t wParam, std::uint32_t lParam) {
        notice(context, message, wParam, lParam);
    })
               ? 1
               : 0;
}

PELMO_API int Close_DevMonitor(void)
{
    // The result is always 1, whether or not a monitor was running.
    DevMonitor::instance().close();
    return 1;
}

} // extern "C"
