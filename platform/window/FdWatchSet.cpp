/*
 * Keeps the descriptors a display waits on beside its own, each with one callback, and runs those
 * callbacks when poll() reports them readable. A backend either appends the watches to its own
 * pollfd array, polls, and passes the same array to dispatchReady, or calls dispatchPending, which
 * polls only the watches without waiting.
 */
#include "platform/window/FdWatchSet.h"

#include <poll.h>

#include <algorithm>

namespace pelmo::platform {

void FdWatchSet::watch(int fd, std::function<void()> callback)
{
    // A negative descriptor or an empty callback is ignored, so neither ever enters the list.
    if (fd < 0 || !callback)
        return;
    for (Watch& existing : watches_)
        if (existing.fd == fd) {
            existing.callback = std::move(callback);
            return;
        }
    watches_.push_back(Watch{fd, std::move(callback)});
}

void FdWatchSet::unwatch(int fd)
{
    std::erase_if(watches_, [fd](const Watch& watch) { return watch.fd == fd; });
}

void FdWatchSet::appendTo(std::vector<pollfd>& fds) const
{
    for (const Watch& watch : watches_)
        fds.push_back(pollfd{watch.fd, POLLIN, 0});
}

void FdWatchSet::dispatchReady(const std::vector<pollfd>& fds)
{
    std::vector<int> ready;
    // Hang-up and error count as ready too, so a closed or failed descriptor still reaches its
    // callback.
    for (const pollfd& entry : fds)
        if (entry.revents & (POLLIN | POLLHUP | POLLERR))
            ready.push_back(entry.fd);
    for (int fd : ready) {
        // Looked up again each time: an earlier callback may have removed
        // this watch, and the callback is copied because it may remove itself.
        auto found = std::find_if(watches_.begin(), watches_.end(), [fd](const Watch& watch) { return watch.fd == fd; });
        if (found == watches_.end())
            continue;
        std::function<void()> callback = found->callback;
        callback();
    }
}

void FdWatchSet::dispatchPending()
{
    if (watches_.empty())
        return;
    std::vector<pollfd> fds;
    appendTo(fds);
    if (::poll(fds.data(), fds.size(), 0) > 0)
        dispatchReady(fds);
}

} // namespace pelmo::platform
