#include "platform/hid/HidTrace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/debug/DebugOutput.h"

namespace pelmo::platform {

namespace {

// A trace is a regular file, appended to. A final link is not followed (one
// planted where a trace is written would send it elsewhere, O_CREAT
// included), and the open does not wait: a FIFO with no reader would
// otherwise stop the thread that opens it.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

std::string openProblem(const std::string& path, const std::string& why)
{
    return "cannot write the protocol trace to " + path + ": " + why;
}

const char* kindOf(mode_t mode)
{
    return S_ISDIR(mode)    ? "a folder"
           : S_ISLNK(mode)  ? "a symbolic link"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                            : "a special file";
}

std::string kindProblem(const std::string& path, mode_t mode)
{
    return openProblem(path, std::string("it is ") + kindOf(mode)
                                 + (S_ISLNK(mode) ? "; name the file itself" : ", not a regular file"));
}

// The trace file, open for appending, or -1 with the reason in `problem`.
// What stands there is looked at before it is opened, since opening a
// device can itself act; the open descriptor is checked again.
int openTrace(const std::string& path, std::string& problem)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        problem = kindProblem(path, info.st_mode);
        return -1;
    }
    const int fd = ::open(path.c_str(), kOpenFlags, 0600);
    if (fd < 0) {
        const int openError = errno;
        if ((openError == ELOOP || openError == ENXIO) && ::lstat(path.c_str(), &info) == 0)
            problem = kindProblem(path, info.st_mode);
        else
            problem = openProblem(path, std::strerror(openError));
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = kindProblem(path, info.st_mode);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

HidTrace::HidTrace(const std::string& path)
{
    fd_ = openTrace(path, problem_);
    if (fd_ < 0) {
        problem_ += "; tracing is off";
        debugOutput(problem_);
    }
}

std::optional<std::string> HidTrace::problemWith(const std::string& path)
{
    std::string problem;
    const int fd = openTrace(path, problem);
    if (fd < 0)
        return problem;
    ::close(fd);
    return std::nullopt;
}

std::unique_ptr<HidTrace> HidTrace::fromEnvironment()
{
    const char* path = std::getenv("PELMO_TRACE");
    if (!path || !*path)
        return nullptr;
    return std::make_unique<HidTrace>(path);
}

HidTrace::~HidTrace()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void HidTrace::line(std::string_view text)
{
    if (fd_ < 0)
        return;
    std::string buffer(text);
    buffer.push_back('\n');
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t written = ::write(fd_, buffer.data() + done, buffer.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

void HidTrace::transfer(std::string_view verb, const std::uint8_t* bytes, std::size_t length)
{
    if (fd_ < 0)
        return;
    line(std::string(verb) + " " + std::to_string(length) + " " + hex(bytes, length));
}

void HidTrace::pause(std::uint32_t milliseconds)
{
    line("SLEEP " + std::to_string(milliseconds));
}

std::string HidTrace::hex(const std::uint8_t* bytes, std::size_t length)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 3);
    for (std::size_t i = 0; i < length; ++i) {
        if (i)
            text.push_back(' ');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

} // namespace pelmo::platform
