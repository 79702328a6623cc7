#pragma once

#include <functional>
#include <memory>

namespace pelmo::platform {
class SharedLibrary;
}

namespace pelmo::device {

// The system going to sleep and waking up, from logind's PrepareForSleep
// signal on the system bus. libsystemd is loaded when the monitor starts, so
// the library does not depend on it; without it, or without a system bus,
// there is no watch and the monitor never sleeps.
class SleepWatch {
public:
    // `changed(true)` before the system sleeps, `changed(false)` after it
    // woke; called from `process`. Null when there is nothing to watch.
    static std::unique_ptr<SleepWatch> open(std::function<void(bool sleeping)> changed);
    ~SleepWatch();
    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;

    // Readable when the bus has something for `process`.
    int fd() const;
    void process();

private:
    struct Bus;
    explicit SleepWatch(std::unique_ptr<Bus> bus);
    std::unique_ptr<Bus> bus_;
};

} // namespace pelmo::device
