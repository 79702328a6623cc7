#include "app/link/DeviceWorker.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/debug/DebugOutput.h"

namespace pelmo::app {

DeviceWorker::DeviceWorker()
    : eventFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (eventFd_ < 0)
        platform::debugOutput("the device worker has no event descriptor; its results wait for the next poll");
    thread_ = std::thread([this] { run(); });
}

DeviceWorker::~DeviceWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    wake_.notify_one();
    thread_.join();
    if (eventFd_ >= 0)
        ::close(eventFd_);
}

void DeviceWorker::submitJob(Job job)
{
    ++outstanding_;
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DeviceWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_)
            return;
        Job job = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        job.transfer();
        lock.lock();
        finished_.push_back(std::move(job));
        signalFinished();
    }
}

void DeviceWorker::signalFinished()
{
    if (eventFd_ < 0)
        return;
    const std::uint64_t one = 1;
    while (::write(eventFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void DeviceWorker::clearSignal()
{
    if (eventFd_ < 0)
        return;
    std::uint64_t count;
    while (::read(eventFd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

std::size_t DeviceWorker::deliverFinished()
{
    // The worker signals under the lock as it adds a finished job, so
    // clearing the signal and taking the jobs under the same lock keeps the
    // two in step: every job taken had its signal cleared, and a job that
    // finishes later signals again.
    std::deque<Job> ready;
    {
        std::lock_guard lock(mutex_);
        clearSignal();
        // A call from inside a completion (a modal box runs the loop) leaves
        // the jobs to the delivery under way, but a signal left set would
        // wake the loop again at once, for as long as the box stays open.
        if (delivering_)
            return 0;
        ready.swap(finished_);
    }
    delivering_ = true;
    for (Job& job : ready) {
        --outstanding_;
        job.completion();
    }
    delivering_ = false;
    // Jobs that finished while a completion held the loop had their signal
    // cleared by the calls above: they are announced again, so the loop
    // delivers them now.
    {
        std::lock_guard lock(mutex_);
        if (!finished_.empty())
            signalFinished();
    }
    return ready.size();
}

} // namespace pelmo::app
