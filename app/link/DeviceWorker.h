#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace pelmo::app {

// One thread that runs the device link's transfers away from the
// user-interface thread. The user-interface thread submits a job as two
// halves: the transfer, which runs on the worker, and the completion, which
// gets the transfer's result back on the user-interface thread when that
// thread calls `deliverFinished`. Jobs run one at a time in the order they
// were submitted, and their completions run in the same order.
//
// The worker knows nothing of windows: a message loop watches `fd()`, which
// becomes readable when a finished job waits for delivery, and then calls
// `deliverFinished`. A transfer must touch nothing that the user-interface
// thread uses (the settings store, pages, files); it gets its inputs by value
// and hands its result back by value.
//
// Submitting and delivering belong to the thread that created the worker.
// Destroying the worker lets the running transfer finish (a transfer cannot be
// interrupted halfway without leaving the mouse in doubt), drops the queued
// jobs without running them, and drops every completion not yet delivered:
// destroy the worker before whatever its completions refer to.
class DeviceWorker {
public:
    DeviceWorker();
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    template <typename Result>
    void submit(std::function<Result()> transfer, std::function<void(Result&)> completion)
    {
        auto slot = std::make_shared<std::optional<Result>>();
        submitJob({[transfer = std::move(transfer), slot] { slot->emplace(transfer()); },
                   [completion = std::move(completion), slot] { completion(**slot); }});
    }

    // Readable (poll's POLLIN) while a finished job waits for delivery; -1
    // when the system gave the worker no descriptor, and the loop must then
    // call `deliverFinished` on its own.
    int fd() const { return eventFd_; }

    // Runs the completions of the jobs finished so far, in submission order,
    // on the calling thread; returns how many ran. A completion may submit
    // further jobs. A call made from inside a completion delivers nothing:
    // what finished by then is delivered once the outer call has ended.
    std::size_t deliverFinished();

    // Jobs submitted whose completions have not run yet.
    std::size_t pending() const { return outstanding_; }

private:
    struct Job {
        std::function<void()> transfer;
        std::function<void()> completion;
    };

    void submitJob(Job job);
    void run();
    void signalFinished();
    void clearSignal();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queued_;   // waiting for the worker
    std::deque<Job> finished_; // transferred, waiting for delivery
    bool stopping_ = false;
    // Touched by the user-interface thread only.
    std::size_t outstanding_ = 0;
    bool delivering_ = false;
    int eventFd_ = -1;
    std::thread thread_;
};

} // namespace pelmo::app
