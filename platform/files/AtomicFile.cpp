#include "platform/files/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Prefault.h"

namespace pelmo::platform {

namespace {

void setError(std::string* error, const std::string& what, int errorNumber)
{
    if (error)
        *error = what + ": " + std::strerror(errorNumber);
}

[[nodiscard]] bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

[[nodiscard]] bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error,
                         Durability durability)
{
    // The temporary file sits beside the target so the rename never crosses
    // a file system. Its name is short and fixed rather than derived from the
    // target's, so that a target name of any length Linux allows still
    // leaves room for it; mkostemp keeps two writers from sharing one.
    const std::size_t slash = path.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string temporary = prefix + ".pelmo-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file beside " + path, errno);
        return false;
    }

    // Keep the permissions of the file being replaced, else the usual 0644.
    struct stat existing {};
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

    bool ok = writeAll(fd, bytes);
    int savedErrno = errno;
    if (ok && durability == Durability::Synced && ::fsync(fd) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        setError(error, "cannot write " + path, savedErrno);
        return false;
    }

    if (durability == Durability::Unsynced)
        return true;

    // Make the rename itself durable.
    const std::string folder = prefix.empty() ? std::string(".") : prefix;
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

[[nodiscard]] std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t limit)
{
    // Looked at before opening, since opening a device can itself act; and
    // again on the open descriptor (opened without blocking, so a FIFO that
    // slipped in meanwhile does not wait for a writer).
    const auto refuse = [](const struct stat& info) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return refuse(info);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(info);
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // The file says how long it is: read straight into a buffer of that size
    // (the skins' pictures are megabytes, read at every start). A file that
    // is longer than it said, or one that says 0 as /proc's do, gets more
    // room as it goes.
    std::vector<std::uint8_t> bytes;
    const std::size_t claimed = std::min(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)), limit);
    bytes.reserve(claimed);
    prefaultForWriting(bytes.data(), claimed);
    bytes.resize(claimed);
    const auto readSome = [fd](std::uint8_t* into, std::size_t size) {
        ssize_t got;
        do
            got = ::read(fd, into, size);
        while (got < 0 && errno == EINTR);
        return got;
    };
    std::size_t filled = 0;
    for (;;) {
        // A full buffer is usually the whole file: a small read says so
        // before the buffer is doubled (and zeroed, and copied) for nothing.
        std::uint8_t probe[4096];
        const bool full = filled == bytes.size();
        if (full && filled == limit)
            break;
        const ssize_t got = full ? readSome(probe, std::min(sizeof probe, limit - filled))
                                 : readSome(bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        if (full) {
            bytes.resize(std::min(limit, std::max(filled * 2, filled + std::size_t{65536})));
            std::copy_n(probe, got, bytes.begin() + static_cast<std::ptrdiff_t>(filled));
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    ::close(fd);
    return bytes;
}

[[nodiscard]] std::optional<std::string> notARegularFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    const char* kind = S_ISDIR(info.st_mode)    ? "a folder"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                        : "a special file";
    return path + " is " + kind + ", not a regular file";
}

} // namespace pelmo::platform
