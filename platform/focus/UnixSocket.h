#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmo::platform {

// The few socket calls the desktops' IPC sources share. Every descriptor is
// close-on-exec.

// A stream connection to the Unix socket at `path`; -1 with `error` set.
int connectUnixSocket(const std::string& path, std::string* error);

// Sends all of `bytes`; false when the peer is gone.
[[nodiscard]] bool sendAll(int fd, std::string_view bytes);

// Appends what waits on `fd` to `buffer`, waiting at most `timeoutMs` for the
// first byte (0: not at all). False when the peer closed the connection or
// `buffer` would grow past `limit`.
[[nodiscard]] bool receiveInto(int fd, std::string& buffer, int timeoutMs, std::size_t limit);

} // namespace pelmo::platform
