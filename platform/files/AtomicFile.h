#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::platform {

// Replaces `path` with `bytes` so that a reader sees either the old file or
// the new one, never a mixture: the data goes to a temporary file in the same
// folder, is flushed to disk, and is renamed over the old file. On failure the
// old file is untouched and `error` (when given) says why.
//
// Only a regular file, or a name nothing has yet, is replaced that way; a
// link to a regular file replaces the file it points to and keeps the link.
// A character device or a FIFO (a terminal, /dev/stdout on a pipe) is
// written directly, since the reader is at the other end, and so is a file
// the process has open reached through /proc (/dev/stdout redirected to a
// file), appended to; a FIFO nobody reads from is refused rather than
// waited on. A folder, a socket, a block
// device and a dangling link are refused, as is a file its owner made
// read-only: a read-only mode is honoured even by root.
//
// User data is always Synced. Scratch state that only has to be whole, not
// survive a power cut (the emulated mouse's), may skip the flushes.
enum class Durability { Synced, Unsynced };
// Who may read a file the write creates; a file being replaced keeps its own
// permissions. Settings and macros (recorded macros can hold typed
// passwords) are the owner's only; pictures are for everyone.
enum class NewFileAccess { OwnerOnly, Everyone };
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr, Durability durability = Durability::Synced,
                                       NewFileAccess access = NewFileAccess::OwnerOnly);

// The whole file, or nothing when it cannot be opened or read. Reads at most
// `limit` bytes, so a huge or endless file cannot exhaust memory. Only regular
// files are read: a FIFO, a device or a folder gives nothing, without waiting
// for a writer.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path,
                                                        std::size_t limit = 64u << 20);

// Why `path` cannot serve as a file to read: it names a folder, a FIFO, a
// device or a socket, whose reading could block forever or never end.
// Nothing when it is a regular file or cannot be looked at (opening it then
// says why).
[[nodiscard]] std::optional<std::string> notARegularFile(const std::string& path);

// A small file of the user's, read whole for a reader that checks it: it is
// Missing (nothing stands at `path`, not even a broken link), NotRegular or
// Unreadable (`problem` says why; `what` names what the file holds, "profile
// names"), or Read, with at most `limit` + 1 bytes so that the reader can
// tell a file larger than it takes.
struct SmallFile {
    enum class State { Missing, NotRegular, Unreadable, Read };
    State state = State::Missing;
    std::string problem;
    std::vector<std::uint8_t> bytes;
};
[[nodiscard]] SmallFile readSmallFile(const std::string& path, std::size_t limit, std::string_view what);

// What kind of file `path` names when it is not a regular one ("a folder",
// "a FIFO", "a socket", "a device", "a special file"); nothing for a regular
// file or one that cannot be looked at. Links are followed.
[[nodiscard]] std::optional<std::string> specialFileKind(const std::string& path);

// Whether the two names reach one and the same file (device and inode, links
// followed), however they are spelt; false when either cannot be looked at.
[[nodiscard]] bool sameFile(const std::string& first, const std::string& second);

} // namespace pelmo::platform
