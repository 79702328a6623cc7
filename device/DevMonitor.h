#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/SleepWatch.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/hid/HidBackend.h"

namespace pelmo::device {

// What the device monitor sees the system through: the HID interfaces, the
// arrivals and removals (none when nothing can plug or unplug), and the
// system's sleep (none without a system bus).
struct MonitorSources {
    std::unique_ptr<platform::HidBackend> backend;
    std::unique_ptr<platform::DeviceMonitor> events;
    std::unique_ptr<SleepWatch> sleep;
};

// The library's device monitor: a thread that keeps a list of the mouse's
// configuration interfaces, each with a small device number, and tells the
// client of each arrival (wParam 1) and removal (wParam 0) with the number
// as lParam. Notices are queued and delivered on the monitor thread, never
// from inside the caller of open or close. One lock guards the list, the
// counter and the queue, since the caller's thread searches and removes while
// the monitor thread handles the system's events.
//
// Open and close may come from any thread, at once and repeatedly: a second
// lock makes one of them wait for the other, so only one monitor thread ever
// runs and its sources are never replaced under it. A client's notice may
// call back in: open there answers whether the monitor still runs, and close
// there only asks the thread to end; the thread is joined by the next open,
// close or the end of the process, since a thread cannot join itself.
//
// The list holds each interface's path rather than an open handle: Linux
// reports a removal by the node, so no handle is needed to hear of it, and a
// handle held open would lock the emulated mouse away from the client's own
// transfers.
class DevMonitor {
public:
    using Notice = std::function<void(std::uint32_t wParam, std::uint32_t lParam)>;

    static DevMonitor& instance();
    ~DevMonitor();

    // Where `open` gets its sources from; the system's by default.
    void setSources(std::function<MonitorSources()> make);

    // Starts the monitor and announces every interface present; true when it
    // runs. A monitor already running stays as it is and keeps its client.
    [[nodiscard]] bool open(Notice notice);
    // Announces the removal of every listed interface, ends the thread once
    // the notices are delivered, and numbers from 1 again. Returns once the
    // thread has ended, except when called from the monitor's own notice.
    void close();
    [[nodiscard]] bool running() const;

    // The system goes to sleep or wakes up: arrivals while asleep are ignored.
    void suspend();
    void resume();

private:
    DevMonitor();
    struct Node {
        std::uint16_t number = 0;
        std::string path;
    };

    void run();
    // Whether the caller is the monitor thread, inside a client's notice.
    [[nodiscard]] bool onMonitorThread() const;
    // Removes every listed interface and asks the thread to end; the lock is held.
    void requestStop();
    // Joins a thread that was asked to end and lets go of its sources; the
    // lifecycle lock is held, the state lock is not.
    void reap();
    // Brings the list in line with what the backend lists; the lock is held.
    void rescan(bool arrivals, bool removals);
    void add(const std::string& path);
    void removeAt(std::size_t index);
    void post(std::uint32_t wParam, std::uint16_t number);
    void wake();

    // Held for the whole of an open or a close from outside the monitor thread.
    std::mutex lifecycle_;
    mutable std::mutex mutex_;
    std::function<MonitorSources()> makeSources_;
    MonitorSources sources_;
    Notice notice_;
    std::vector<Node> nodes_;
    std::uint16_t nextNumber_ = 1;
    bool suspended_ = false;
    bool stopping_ = false;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> queued_;
    int wakeFd_ = -1;
    std::thread thread_;
};

} // namespace pelmo::device
