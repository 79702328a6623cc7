/*
 * Wraps the socket calls the IPC sources share: connecting to a Unix stream socket, sending a
 * whole message, and draining what has arrived. Each retries a call interrupted by a signal. None
 * keeps state; the caller owns the descriptor and the buffer.
 */
#include "UnixSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pelmo::platform {

int connectUnixSocket(const std::string& path, std::string* error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL copied below, so a path as long as sun_path or
    // longer is refused.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        if (error)
            *error = "the socket path '" + path + "' is empty or too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (error)
            *error = "cannot connect to " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool receiveInto(int fd, std::string& buffer, int timeoutMs, std::size_t limit)
{
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&wait, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    // A timeout counts as success with nothing appended; a poll error counts as a closed
    // connection.
    if (ready <= 0)
        return ready == 0;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        // Earlier chunks stay in buffer even when this returns false; with a 1 MiB limit and
        // 1,000,000 bytes held, a 65,536-byte chunk is dropped.
        if (got == 0 || buffer.size() + static_cast<std::size_t>(got) > limit)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace pelmo::platform
