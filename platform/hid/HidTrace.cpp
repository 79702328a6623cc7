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

constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;

std::string openProblem(const std::string& path, int errorNumber)
{
    return "cannot write the protocol trace to " + path + ": " + std::strerror(errorNumber);
}

} // namespace

HidTrace::HidTrace(const std::string& path)
{
    fd_ = ::open(path.c_str(), kOpenFlags, 0644);
    if (fd_ < 0) {
        problem_ = openProblem(path, errno) + "; tracing is off";
        debugOutput(problem_);
    }
}

std::optional<std::string> HidTrace::problemWith(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return std::nullopt;
    const int fd = ::open(path.c_str(), kOpenFlags | O_NONBLOCK, 0644);
    if (fd < 0)
        return openProblem(path, errno);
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
