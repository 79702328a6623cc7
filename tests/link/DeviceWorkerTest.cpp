// The device worker: jobs in order, results handed back only on the thread
// that delivers them, the descriptor a message loop sleeps on, a clean stop,
// and the link's flows run through it against the emulated mouse.

#include "LinkTestSupport.h"

#include <cstring>
#include <future>

#include "device/DeviceContext.h"
#include "emulator/EmulatedMouse.h"
#include "app/settings/StoreDefaults.h"

namespace pelmo::test {
namespace {

using app::DeviceWorker;
using app::LinkResult;

bool readable(int fd, int timeoutMs)
{
    pollfd descriptor{fd, POLLIN, 0};
    return ::poll(&descriptor, 1, timeoutMs) == 1 && (descriptor.revents & POLLIN);
}

TEST(DeviceWorker, RunsJobsInOrderAndHandsTheResultsBackOnlyOnTheDeliveringThread)
{
    DeviceWorker worker;
    ASSERT_GE(worker.fd(), 0);
    EXPECT_FALSE(readable(worker.fd(), 0));

    std::vector<int> completed;
    std::set<std::thread::id> transferThreads, completionThreads;
    std::mutex mutex;
    for (int i = 0; i < 3; ++i)
        worker.submit<int>(
            [i, &transferThreads, &mutex] {
                std::lock_guard lock(mutex);
                transferThreads.insert(std::this_thread::get_id());
                return i;
            },
            [&](int& value) {
                completionThreads.insert(std::this_thread::get_id());
                completed.push_back(value);
            });
    EXPECT_EQ(worker.pending(), 3u);

    // The descriptor wakes a sleeping poll; nothing is handed back until the
    // user-interface thread asks.
    ASSERT_TRUE(readable(worker.fd(), 10000));
    EXPECT_TRUE(completed.empty());
    bool all = false;
    worker.submit<int>([] { return 3; }, [&](int& value) {
        completed.push_back(value);
        all = true;
    });
    ASSERT_TRUE(deliverUntil(worker, all));

    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(completionThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    ASSERT_EQ(transferThreads.size(), 1u);
    EXPECT_NE(*transferThreads.begin(), std::this_thread::get_id());
    EXPECT_EQ(worker.pending(), 0u);
    EXPECT_FALSE(readable(worker.fd(), 0)) << "the descriptor stays readable with nothing to deliver";
}

TEST(DeviceWorker, ACompletionMaySubmitTheNextStepOfAFlow)
{
    DeviceWorker worker;
    std::vector<std::string> steps;
    bool finished = false;
    worker.submit<int>([] { return 1; }, [&](int& first) {
        steps.push_back("first " + std::to_string(first));
        worker.submit<int>([] { return 2; }, [&](int& second) {
            steps.push_back("second " + std::to_string(second));
            finished = true;
        });
        // Delivering from inside a completion would run later jobs ahead of
        // the rest of this batch; it does nothing.
        EXPECT_EQ(worker.deliverFinished(), 0u);
    });
    ASSERT_TRUE(deliverUntil(worker, finished));
    EXPECT_EQ(steps, (std::vector<std::string>{"first 1", "second 2"}));
}

// A completion that opens a modal box runs the message loop inside the
// delivery; a job that finishes meanwhile wakes that loop. The nested
// delivery must quiet the descriptor (a readable one makes poll return at
// once, for as long as the box stays open) and the job must still be
// delivered once the box is closed.
TEST(DeviceWorker, AJobThatFinishesWhileACompletionHoldsTheLoopIsDeliveredAfterItWithoutWakingTheLoopMeanwhile)
{
    DeviceWorker worker;
    std::vector<std::string> steps;
    bool secondDone = false;
    std::promise<void> secondTransferred;
    worker.submit<int>([] { return 1; }, [&](int&) {
        steps.push_back("first");
        worker.submit<int>(
            [&] {
                secondTransferred.set_value();
                return 2;
            },
            [&](int&) {
                steps.push_back("second");
                secondDone = true;
            });
        // The box's loop: woken by the finished job, it delivers.
        secondTransferred.get_future().wait();
        ASSERT_TRUE(readable(worker.fd(), 10000));
        EXPECT_EQ(worker.deliverFinished(), 0u);
        EXPECT_FALSE(readable(worker.fd(), 0)) << "the loop would spin until the box closes";
        EXPECT_EQ(steps, std::vector<std::string>{"first"});
    });
    ASSERT_TRUE(deliverUntil(worker, secondDone));
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(worker.pending(), 0u);
    EXPECT_FALSE(readable(worker.fd(), 0));
}

// Sets a promise when it is destroyed.
class ReleaseOnDestruction {
public:
    explicit ReleaseOnDestruction(std::promise<void>& release) : release_(release) {}
    ~ReleaseOnDestruction() { release_.set_value(); }
    ReleaseOnDestruction(const ReleaseOnDestruction&) = delete;
    ReleaseOnDestruction& operator=(const ReleaseOnDestruction&) = delete;

private:
    std::promise<void>& release_;
};

TEST(DeviceWorker, StoppingLetsTheRunningTransferFinishAndDropsTheJobsBehindIt)
{
    std::promise<void> started, release;
    bool firstFinished = false, secondRan = false, completionRan = false;
    {
        DeviceWorker worker;
        worker.submit<int>(
            [&] {
                started.set_value();
                release.get_future().wait();
                firstFinished = true;
                return 1;
            },
            [&](int&) { completionRan = true; });
        // The second job holds what lets the first one end: only dropping it
        // unblocks the worker, so the first can finish only if the second is
        // dropped unrun.
        auto releaser = std::make_shared<ReleaseOnDestruction>(release);
        worker.submit<int>(
            [&secondRan, releaser] {
                secondRan = true;
                return 2;
            },
            [&](int&) { completionRan = true; });
        releaser.reset();
        started.get_future().wait();
    }
    EXPECT_TRUE(firstFinished);
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(completionRan);
}

// --- the link's flows through the worker ----------------------------------------

// What a flow left behind: the trace, the mouse and what the program holds.
struct Outcome {
    std::vector<TraceRecord> trace;
    emulator::MouseState mouse;
    std::vector<std::uint8_t> store;
    std::vector<int> refreshed, selected;
    platform::PointerValues pointer;
    LinkResult result;
};

struct Flow {
    const char* name;
    void (*prepare)(DeviceLinkTest&);
    LinkResult (*direct)(DeviceLinkTest&);
    void (*throughWorker)(DeviceLinkTest&, DeviceWorker&, app::DeviceLink::Completion);
};

void PrintTo(const Flow& flow, std::ostream* out)
{
    *out << flow.name;
}

class WorkerFlowTest : public DeviceLinkTest, public ::testing::WithParamInterface<Flow> {
public:
    Outcome runFlow(bool throughWorker)
    {
        mouseState() = emulator::EmulatedMouse::factoryState();
        std::memset(app::storeBytes(*store).data(), 0, sizeof(app::SettingsStore));
        link = std::make_unique<app::DeviceLink>(*store, library, files, macros, pointer, *clock);
        EXPECT_TRUE(pointer.write(platform::PointerValues{}, nullptr));
        view = RecordingView();
        GetParam().prepare(*this);
        resetTrace();

        Outcome outcome;
        if (throughWorker) {
            DeviceWorker worker;
            bool finished = false;
            GetParam().throughWorker(*this, worker, [&](const LinkResult& result) {
                outcome.result = result;
                finished = true;
            });
            EXPECT_TRUE(deliverUntil(worker, finished));
        } else {
            outcome.result = GetParam().direct(*this);
        }
        outcome.trace = trace();
        outcome.mouse = mouseState();
        outcome.store.assign(app::storeBytes(*store).begin(), app::storeBytes(*store).end());
        outcome.refreshed = view.refreshed;
        outcome.selected = view.selected;
        outcome.pointer = pointer.read();
        return outcome;
    }
};

TEST_P(WorkerFlowTest, SendsTheMouseWhatTheDirectFormSendsAndTouchesTheViewOnlyOnItsOwnThread)
{
    const Outcome direct = runFlow(false);
    const Outcome worked = runFlow(true);
    EXPECT_TRUE(direct.result.ok()) << direct.result.describe();
    EXPECT_TRUE(worked.result.ok()) << worked.result.describe();

    ASSERT_EQ(worked.trace.size(), direct.trace.size());
    for (std::size_t i = 0; i < direct.trace.size(); ++i) {
        EXPECT_EQ(worked.trace[i].verb, direct.trace[i].verb) << "line " << i;
        EXPECT_EQ(worked.trace[i].argument, direct.trace[i].argument) << "line " << i;
        EXPECT_EQ(worked.trace[i].bytes, direct.trace[i].bytes) << "line " << i;
    }
    EXPECT_EQ(std::memcmp(&worked.mouse, &direct.mouse, sizeof(emulator::MouseState)), 0);
    EXPECT_TRUE(worked.store == direct.store) << "the store differs";
    EXPECT_EQ(worked.refreshed, direct.refreshed);
    EXPECT_EQ(worked.selected, direct.selected);
    EXPECT_EQ(worked.pointer, direct.pointer);
    EXPECT_EQ(view.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

void editedSettings(DeviceLinkTest& t)
{
    app::restoreDefaults(*t.store, *t.link);
    t.store->activeProfile = 3;
    t.store->profiles[1].pollingRateHz = 125;
    t.store->profiles[2].wheelLevel = 4;
}

const Flow kFlows[] = {
    {"apply", editedSettings, [](DeviceLinkTest& t) { return t.link->applyAllToMouse(t.view); },
     [](DeviceLinkTest& t, DeviceWorker& w, app::DeviceLink::Completion done) {
         t.link->applyAllToMouse(w, t.view, std::move(done));
     }},
    {"connect without a settings file", [](DeviceLinkTest&) {},
     [](DeviceLinkTest& t) { return t.link->connectMouse(t.view); },
     [](DeviceLinkTest& t, DeviceWorker& w, app::DeviceLink::Completion done) {
         t.link->connectMouse(w, t.view, std::move(done));
     }},
    {"master reset: the factory settings, then apply", editedSettings,
     [](DeviceLinkTest& t) {
         app::restoreDefaults(*t.store, *t.link);
         t.link->setCurrentProfileNumber(1);
         return t.link->applyAllToMouse(t.view);
     },
     [](DeviceLinkTest& t, DeviceWorker& w, app::DeviceLink::Completion done) {
         t.link->restoreDefaults(w, [&t, &w, done](const LinkResult&) {
             t.link->setCurrentProfileNumber(1);
             t.link->applyAllToMouse(w, t.view, done);
         });
     }},
    {"arrival: wait for the firmware, then connect",
     [](DeviceLinkTest& t) {
         app::restoreDefaults(*t.store, *t.link);
         ASSERT_TRUE(t.files.writeAllProfiles());
         t.faults().notReadyVersionReads = 3;
     },
     [](DeviceLinkTest& t) {
         static_cast<void>(t.link->waitForFirmware());
         return t.link->connectMouse(t.view);
     },
     [](DeviceLinkTest& t, DeviceWorker& w, app::DeviceLink::Completion done) {
         t.link->waitForFirmware(w, [&t, &w, done](const LinkResult&) { t.link->connectMouse(w, t.view, done); });
     }},
};
INSTANTIATE_TEST_SUITE_P(Flows, WorkerFlowTest, ::testing::ValuesIn(kFlows),
                         [](const auto& param) { return std::to_string(param.index); });

TEST_F(DeviceLinkTest, AnEditWhileTheWorkerAppliesDoesNotReachThePointerSettingsOfThatApply)
{
    app::restoreDefaults(*store, *link);
    store->activeProfile = 1;
    store->profiles[0].wheelLevel = 4;
    DeviceWorker worker;
    bool finished = false;
    link->applyAllToMouse(worker, view, [&](const LinkResult& result) {
        EXPECT_TRUE(result.ok()) << result.describe();
        finished = true;
    });
    store->profiles[0].wheelLevel = 9; // the user goes on editing; the worker never reads the store
    ASSERT_TRUE(deliverUntil(worker, finished));
    EXPECT_EQ(pointer.read().wheelScrollLines, 4u);
}

// A session that refuses the pointer settings does not undo an apply the
// mouse took, but the caller learns why, so the user can be told.
TEST_F(DeviceLinkTest, AnApplyWhosePointerSettingsTheSessionRefusesSucceedsAndSaysWhy)
{
    struct RefusingPointerSettings final : platform::PointerSettings {
        platform::PointerValues read() override { return {}; }
        bool write(const platform::PointerValues&, std::string* error) override
        {
            if (error)
                *error = "the X server is gone";
            return false;
        }
    } refusing;
    app::DeviceLink refusedLink(*store, library, files, macros, refusing, *clock);
    app::restoreDefaults(*store, refusedLink);
    DeviceWorker worker;
    bool finished = false;
    LinkResult result;
    refusedLink.applyAllToMouse(worker, view, [&](const LinkResult& r) {
        result = r;
        finished = true;
    });
    ASSERT_TRUE(deliverUntil(worker, finished));
    EXPECT_TRUE(result.ok()) << result.describe();
    EXPECT_EQ(result.sessionError, "the X server is gone");

    finished = false;
    link->applyAllToMouse(worker, view, [&](const LinkResult& r) {
        result = r;
        finished = true;
    });
    ASSERT_TRUE(deliverUntil(worker, finished));
    EXPECT_TRUE(result.sessionError.empty()) << result.sessionError;
}

// A desktop without a place for some settings takes the rest; the apply
// succeeds and names what the desktop ignores, and outside any desktop
// session there is nothing to name.
TEST_F(DeviceLinkTest, AnApplyNamesThePointerSettingsTheDesktopDoesNotTake)
{
    app::restoreDefaults(*store, *link);
    DeviceWorker worker;
    auto apply = [&] {
        bool finished = false;
        LinkResult result;
        link->applyAllToMouse(worker, view, [&](const LinkResult& r) {
            result = r;
            finished = true;
        });
        EXPECT_TRUE(deliverUntil(worker, finished));
        EXPECT_TRUE(result.ok()) << result.describe();
        EXPECT_TRUE(result.sessionError.empty()) << result.sessionError;
        return result.sessionUntaken;
    };
    EXPECT_EQ(apply(), "");
    pointer.setDesktop("GNOME on Wayland",
                       {{platform::PointerSetting::WheelLines, "GNOME has no setting for the lines a wheel notch scrolls"}});
    EXPECT_EQ(apply(), "this desktop does not take the wheel lines (GNOME has no setting for the lines a wheel notch "
                       "scrolls)");
}

// With the real clock an apply takes over two seconds of pauses; the thread
// that submitted it stays free to run its timers all the while.
TEST_F(DeviceLinkTest, AnApplyThroughTheWorkerLeavesTheSubmittingThreadFree)
{
    device::replaceHidContext(std::make_unique<platform::HidContext>(std::make_unique<platform::EmulatedHidBackend>(),
                                                                     std::make_unique<platform::RealClock>()));
    platform::RealClock realClock;
    platform::TracedClock linkClock(realClock, nullptr);
    app::DeviceLink realLink(*store, library, files, macros, pointer, linkClock);
    app::restoreDefaults(*store, realLink);

    DeviceWorker worker;
    bool finished = false;
    LinkResult result;
    const auto start = std::chrono::steady_clock::now();
    realLink.applyAllToMouse(worker, view, [&](const LinkResult& r) {
        result = r;
        finished = true;
    });
    int ticks = 0;
    while (!finished && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (readable(worker.fd(), 10))
            worker.deliverFinished();
        else
            ++ticks; // a timer of the message loop
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(finished);
    EXPECT_TRUE(result.ok()) << result.describe();
    EXPECT_GE(elapsed, std::chrono::milliseconds(2250)); // five writes with their pauses, the selection
    EXPECT_GE(ticks, 20);
}

} // namespace
} // namespace pelmo::test
