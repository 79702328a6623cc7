#pragma once

#include <functional>
#include <vector>

struct pollfd;

namespace pelmo::platform {

// The extra file descriptors a display waits on beside its own (a device
// monitor, raw input, a worker's "done"), with what to call on the UI thread
// when one becomes readable. Each display backend keeps one.
class FdWatchSet {
public:
    // Replaces the callback when `fd` is watched already.
    void watch(int fd, std::function<void()> callback);
    void unwatch(int fd);
    [[nodiscard]] bool empty() const { return watches_.empty(); }

    // Appends one pollfd (POLLIN) per watched descriptor.
    void appendTo(std::vector<pollfd>& fds) const;
    // Calls the callback of each readable descriptor among `fds`. A callback
    // may watch or unwatch descriptors, its own included.
    void dispatchReady(const std::vector<pollfd>& fds);
    // Polls the watched descriptors without waiting and dispatches the ready
    // ones.
    void dispatchPending();

private:
    struct Watch {
        int fd;
        std::function<void()> callback;
    };
    std::vector<Watch> watches_;
};

} // namespace pelmo::platform
