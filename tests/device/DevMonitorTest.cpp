/*
 * Drives the DevMonitor singleton through its exported open and close calls, against a fake system
 * the test changes while the monitor runs. System keeps the plugged mouse paths and a queue of
 * changes, and signals each change through an eventfd. ListedBackend enumerates interfaces from
 * those paths, and ListedEvents drains the eventfd and hands over the queued changes. The monitor
 * calls the client back with wParam 1 for an arrival or 0 for a removal, and lParam as the
 * interface's number. Client collects these notices under a mutex for the tests to wait on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "device/DevMonitor.h"
#include "pelmo_api.h"

using namespace pelmo;
using namespace pelmo::platform;

namespace {

// The message the monitor is opened with; every notice must carry it, and a mismatch is recorded
// in wrongMessage.
constexpr std::uint32_t kMessage = 0x0401;

// The interfaces the system lists, changed by the test while the monitor runs.
struct System {
    std::mutex mutex;
    std::vector<std::string> mice;
    // Non-blocking, so the drain loop in readChanges stops once the counter is empty instead of
    // waiting.
    int eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::vector<DeviceChange> pending;

    ~System() { ::close(eventFd); }
    void plug(const std::string& path) { change(path, true); }
    void unplug(const std::string& path) { change(path, false); }

private:
    void change(const std::string& path, bool plugged)
    {
        {
            std::lock_guard lock(mutex);
            if (plugged)
                mice.push_back(path);
            else
                std::erase(mice, path);
            // The change is queued under the same lock as the list, so a monitor woken by the
            // eventfd finds the list and the queue in agreement.
            pending.push_back({plugged ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, {DBT_DEVTYP_DEVICEINTERFACE, path}});
        }
        const std::uint64_t one = 1;
        // Each write adds one to the eventfd counter and makes the descriptor readable, which
        // wakes the monitor.
        [[maybe_unused]] ssize_t written = ::write(eventFd, &one, sizeof one);
    }
};

class OpenedHandle final : public HidHandle {
public:
    bool setFeature(const std::uint8_t*, std::size_t) override { return false; }
    bool getFeature(std::uint8_t*, std::size_t) override { return false; }
};

// Each mouse shows its pointer collection, which never matches, and its
// configuration collection.
class ListedBackend final : public HidBackend {
public:
    explicit ListedBackend(System& system) : system_(system) {}
    std::vector<HidInterfaceInfo> enumerate() override
    {
        std::lock_guard lock(system_.mutex);
        std::vector<HidInterfaceInfo> listed;
        for (const std::string& path : system_.mice) {
            // Both entries share the same vendor and product numbers, so only their paths and
            // usage pages tell them apart.
            listed.push_back({path + "/pointer", 0x251F, 0x1002, {{0x0001, 0x0002}}});
            listed.push_back({path, 0x251F, 0x1002, {{0xFF01, 0x0002}}});
        }
        return listed;
    }
    std::unique_ptr<HidHandle> open(const std::string&, HidOpenError&) override
    {
        // Every open succeeds, so each matching interface is counted; its feature reports all
        // fail.
        return std::make_unique<OpenedHandle>();
    }

private:
    System& system_;
};

class ListedEvents final : public DeviceMonitor {
public:
    explicit ListedEvents(System& system) : system_(system) {}
    int fd() const override { return system_.eventFd; }
    std::vector<DeviceChange> readChanges() override
    {
        std::uint64_t count = 0;
        // Reading until the counter is empty rearms the descriptor, and the exchange hands over
        // the queue and leaves it empty, so each change is delivered once.
        while (::read(system_.eventFd, &count, sizeof count) > 0) {
        }
        std::lock_guard lock(system_.mutex);
        return std::exchange(system_.pending, {});
    }

private:
    System& system_;
};

// The notices the client received, in order: wParam and lParam.
struct Client {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> notices;
    bool wrongMessage = false;

    static void receive(void* context, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
    {
        auto& client = *static_cast<Client*>(context);
        std::lock_guard lock(client.mutex);
        // Once set, the flag stays set, so one wrong message anywhere fails the final check.
        client.wrongMessage = client.wrongMessage || message != kMessage;
        client.notices.emplace_back(wParam, lParam);
        client.arrived.notify_all();
    }
    // The notices once there are `count` of them (or after a second), plus
    // any that follow within a short while.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> after(std::size_t count)
    {
        std::unique_lock lock(mutex);
        // The first wait gives up after a second. The second wait catches notices beyond `count`
        // for 50 ms, so a test expecting exactly N fails if more arrive. With count 0, only the 50
        // ms wait applies.
        arrived.wait_for(lock, std::chrono::seconds(1), [&] { return notices.size() >= count; });
        arrived.wait_for(lock, std::chrono::milliseconds(50), [&] { return notices.size() > count; });
        return std::exchange(notices, {});
    }
};

using Notices = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

class DeviceMonitorExport : public ::testing::Test {
public:
    void SetUp() override
    {
        // The factory runs whenever the monitor starts, giving each session a fresh backend and
        // event source over the same System.
        device::DevMonitor::instance().setSources([this] {
            return device::MonitorSources{std::make_unique<ListedBackend>(system),
                                          std::make_unique<ListedEvents>(system), nullptr};
        });
    }
    // Closing here keeps a monitor left running by a failed test from carrying over into the next
    // one.
    void TearDown() override { Close_DevMonitor(); }

    System system;
    Client client;
};

} // namespace

TEST_F(DeviceMonitorExport, NumbersInterfacesFromOneAndFromOneAgainAfterAnyRemoval)
{
    system.plug("mouse-a");
    // The mouse plugged before the open is announced as an arrival numbered 1.
    ASSERT_EQ(Open_DevMonitor_callback(&Client::receive, &client, kMessage), 1);
    EXPECT_EQ(client.after(1), (Notices{{1, 1}}));
    // A second open changes nothing.
    EXPECT_EQ(Open_DevMonitor_callback(&Client::receive, &client, kMessage), 1);
    EXPECT_EQ(client.after(0), Notices{});

    system.plug("mouse-b");
    EXPECT_EQ(client.after(1), (Notices{{1, 2}}));
    system.unplug("mouse-a");
    // The removal carries the number mouse-a held.
    EXPECT_EQ(client.after(1), (Notices{{0, 1}}));
    system.plug("mouse-c");
    EXPECT_EQ(client.after(1), (Notices{{1, 1}})); // while mouse-b still holds 2

    EXPECT_EQ(Close_DevMonitor(), 1);
    // Closing announces a removal for each remaining interface: mouse-b's 2 first, then mouse-c's
    // 1.
    EXPECT_EQ(client.after(2), (Notices{{0, 2}, {0, 1}}));
    // A second close still answers 1 and announces nothing.
    EXPECT_EQ(Close_DevMonitor(), 1);
    EXPECT_EQ(client.after(0), Notices{});
    EXPECT_FALSE(client.wrongMessage);
}

TEST_F(DeviceMonitorExport, ArrivalsWhileTheSystemSleepsAreIgnored)
{
    ASSERT_EQ(Open_DevMonitor_callback(&Client::receive, &client, kMessage), 1);
    device::DevMonitor::instance().suspend();
    system.plug("mouse-a");
    // While suspended, the monitor sends no notice for the new mouse.
    EXPECT_EQ(client.after(0), Notices{});
    device::DevMonitor::instance().resume();
    system.plug("mouse-b");
    // After resume, the next change brings both mice, so mouse-a is announced along with mouse-b.
    EXPECT_EQ(client.after(2), (Notices{{1, 1}, {1, 2}}));
}

TEST_F(DeviceMonitorExport, RefusesACallbackOfNone)
{
    EXPECT_EQ(Open_DevMonitor_callback(nullptr, &client, kMessage), 0);
    // A null callback answers 0 and no monitor thread is started.
    EXPECT_FALSE(device::DevMonitor::instance().running());
}

namespace {

// A client that answers its first arrival by closing the monitor from inside
// the notice, and asks whether the monitor still runs on the way.
struct ClosingClient {
    Client seen;
    // Stays -1 until the open inside the notice has run.
    std::atomic<int> openInside{-1};
    std::atomic<bool> closed{false};

    static void receive(void* context, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
    {
        auto& client = *static_cast<ClosingClient*>(context);
        // The exchange lets only the first arrival close and reopen; the removal the close
        // announces, and anything later, pass straight through.
        if (wParam == 1 && !client.closed.exchange(true)) {
            Close_DevMonitor();
            client.openInside = Open_DevMonitor_callback(&ClosingClient::receive, context, message);
        }
        // Every notice is recorded, including the arrival that triggered the close.
        Client::receive(&client.seen, message, wParam, lParam);
    }
};

// Counts notices from any number of monitor sessions, and how many monitor
// threads were inside a notice at once.
struct CountingClient {
    std::atomic<int> arrivals{0};
    std::atomic<int> removals{0};
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};

    static void receive(void* context, std::uint32_t, std::uint32_t wParam, std::uint32_t)
    {
        auto& client = *static_cast<CountingClient*>(context);
        // The count of callbacks running right now. The loop raises mostInside only while this
        // count is higher, and retries when another thread changed it in between.
        const int now = ++client.inside;
        int most = client.mostInside;
        while (now > most && !client.mostInside.compare_exchange_weak(most, now)) {
        }
        // Yielding while counted widens the window in which a second monitor thread, if one ran,
        // would overlap.
        std::this_thread::yield();
        (wParam == 1 ? client.arrivals : client.removals)++;
        --client.inside;
    }
};

} // namespace

TEST_F(DeviceMonitorExport, ACloseFromInsideANoticeEndsTheMonitorWithoutWaitingForItself)
{
    system.plug("mouse-a");
    ClosingClient closing;
    ASSERT_EQ(Open_DevMonitor_callback(&ClosingClient::receive, &closing, kMessage), 1);
    // The arrival, then the removal the close announces.
    EXPECT_EQ(closing.seen.after(2), (Notices{{1, 1}, {0, 1}}));
    EXPECT_EQ(closing.openInside, 0) << "an open inside the notice that closed the monitor says it no longer runs";
    EXPECT_FALSE(device::DevMonitor::instance().running());

    // The next open waits for the old thread and starts afresh.
    ASSERT_EQ(Open_DevMonitor_callback(&Client::receive, &client, kMessage), 1);
    EXPECT_EQ(client.after(1), (Notices{{1, 1}}));
    EXPECT_TRUE(device::DevMonitor::instance().running());
    EXPECT_EQ(Close_DevMonitor(), 1);
    EXPECT_EQ(client.after(1), (Notices{{0, 1}}));
}

TEST_F(DeviceMonitorExport, ThreadsOpeningAndClosingAtOnceRunOneMonitorAtATimeAndPairEveryArrival)
{
    system.plug("mouse-a");
    CountingClient counting;
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread alternates opening and closing, and neighbouring threads start on
                // opposite steps, so opens and closes keep crossing.
                if ((round + t) % 2 == 0)
                    EXPECT_EQ(Open_DevMonitor_callback(&CountingClient::receive, &counting, kMessage), 1);
                else
                    EXPECT_EQ(Close_DevMonitor(), 1);
            }
            ++done;
        });
    // Plugging and unplugging meanwhile keeps the monitor threads reading.
    std::thread plugging([&] {
        for (int round = 0; done < kThreads; ++round) {
            // Even rounds plug mouse-b and odd rounds unplug it, one change every 200 µs.
            round % 2 ? system.unplug("mouse-b") : system.plug("mouse-b");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // A monitor that deadlocks would hang the suite; it fails here instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done < kThreads) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "open and close from %d threads did not finish within a minute\n", kThreads);
            // _Exit ends the process without running destructors or joining threads, which would
            // block on a hung monitor.
            std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (std::thread& thread : threads)
        thread.join();
    plugging.join();
    EXPECT_EQ(Close_DevMonitor(), 1);
    EXPECT_FALSE(device::DevMonitor::instance().running());
    // Never more than one callback at a time means no two monitor threads delivered notices
    // together.
    EXPECT_EQ(counting.mostInside, 1);
    EXPECT_GT(counting.arrivals, 0);
    // Each close announces removals for what remains, so after the final close every arrival has
    // its removal.
    EXPECT_EQ(counting.arrivals, counting.removals);
}
