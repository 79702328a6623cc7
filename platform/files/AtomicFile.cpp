#include "platform/files/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

const char* kindOf(mode_t mode)
{
    return S_ISDIR(mode)                      ? "a folder"
           : S_ISFIFO(mode)                   ? "a FIFO"
           : S_ISSOCK(mode)                   ? "a socket"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                              : "a special file";
}

// Whether following `path` leads through /proc, as /dev/stdout and /dev/fd/N
// do: such a name stands for a file this process has open, whose owner (a
// shell's "> out" or ">> log") chose where the bytes go. It is written
// through, never replaced.
[[nodiscard]] bool reachedThroughProc(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const std::size_t slash = current.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
        char* resolved = ::realpath(parent.c_str(), nullptr);
        if (!resolved)
            return false;
        const std::string folder = resolved;
        std::free(resolved);
        if (folder == "/proc" || folder.starts_with("/proc/"))
            return true;
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return false;
        char target[4096];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return false;
        target[length] = '\0';
        current = target[0] == '/' ? std::string(target) : folder + "/" + target;
    }
    return false;
}

// Writes to a FIFO, a character device or a file this process has open as it
// is: whoever reads at the other end gets the bytes, and a file is appended
// to, as its opener asked. Opened without blocking, so that a FIFO without a
// reader is refused at once instead of hanging the caller.
[[nodiscard]] bool writeDirectly(const std::string& path, mode_t kind, std::span<const std::uint8_t> bytes, std::string* error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(kind) && error)
            *error = "cannot write " + path + ": it is a FIFO that no program reads from";
        else
            setError(error, "cannot write " + path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISREG(info.st_mode))) {
        ::close(fd);
        if (error)
            *error = "cannot write " + path + ": it changed while it was opened";
        return false;
    }
    bool ok = ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && writeAll(fd, bytes);
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok)
        setError(error, "cannot write " + path, savedErrno);
    return ok;
}

// Whether the owner (or, through the permission bits, anyone) may write an
// existing file. root passes every access check, so for root a file that no
// one may write counts as read-only: its owner meant it to stay as it is.
[[nodiscard]] bool writable(const std::string& path, const struct stat& info)
{
    if (::geteuid() == 0)
        return (info.st_mode & 0222) != 0;
    return ::access(path.c_str(), W_OK) == 0;
}

} // namespace

[[nodiscard]] bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error,
                         Durability durability, NewFileAccess access)
{
    // What stands at the target decides how it is written. A link is
    // followed: the file it points to is replaced, and the link stays.
    std::string target = path;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    struct stat link {};
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (!exists && isLink) {
        if (error)
            *error = "cannot write " + path + ": it is a link to a file that does not exist";
        return false;
    }
    if (exists && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode)
                   || (S_ISREG(existing.st_mode) && isLink && reachedThroughProc(path))))
        return writeDirectly(path, existing.st_mode, bytes, error);
    if (exists && !S_ISREG(existing.st_mode)) {
        if (error)
            *error = "cannot write " + path + ": it is " + kindOf(existing.st_mode) + ", not a regular file";
        return false;
    }
    if (exists && !writable(path, existing)) {
        if (error)
            *error = "cannot write " + path + ": the file is read-only; make it writable to let it be replaced";
        return false;
    }
    if (isLink) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            setError(error, "cannot follow the link " + path, errno);
            return false;
        }
        target = resolved;
        std::free(resolved);
    }

    // The temporary file sits beside the target so the rename never crosses
    // a file system. Its name is short and fixed rather than derived from the
    // target's, so that a target name of any length Linux allows still
    // leaves room for it; mkostemp keeps two writers from sharing one, and
    // creates it for its owner only.
    const std::size_t slash = target.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temporary = prefix + ".pelmo-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file beside " + path, errno);
        return false;
    }

    // Keep the permissions of the file being replaced.
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);
    else if (access == NewFileAccess::Everyone)
        ::fchmod(fd, 0644);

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
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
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
    if (auto kind = specialFileKind(path))
        return path + " is " + *kind + ", not a regular file";
    return std::nullopt;
}

SmallFile readSmallFile(const std::string& path, std::size_t limit, std::string_view what)
{
    SmallFile file;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return file;
    if (auto kind = notARegularFile(path)) {
        file.state = SmallFile::State::NotRegular;
        file.problem = *kind + "; " + std::string(what) + " are read only from a regular file";
        return file;
    }
    auto bytes = readWholeFile(path, limit + 1);
    if (!bytes) {
        file.state = SmallFile::State::Unreadable;
        file.problem = "cannot read " + path + ": " + std::strerror(errno);
        return file;
    }
    file.state = SmallFile::State::Read;
    file.bytes = std::move(*bytes);
    return file;
}

[[nodiscard]] std::optional<std::string> specialFileKind(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    return kindOf(info.st_mode);
}

[[nodiscard]] bool sameFile(const std::string& first, const std::string& second)
{
    struct stat a {}, b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

} // namespace pelmo::platform
