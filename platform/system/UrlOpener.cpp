#include "platform/system/UrlOpener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/ExecutableSearch.h"

namespace pelmo::platform {

namespace {

// Only async-signal-safe calls between fork and exec: the program has other
// threads whose locks the child may have copied in a held state.
[[noreturn]] void reportAndExit(int fd, int error, int status)
{
    ssize_t written = 0;
    do
        written = ::write(fd, &error, sizeof error);
    while (written < 0 && errno == EINTR);
    ::_exit(status);
}

[[noreturn]] void runOpener(const char* program, char* const* argv, int statusFd)
{
    // The browser outlives the program's terminal session and reads nothing
    // of the program's input; it inherits none of the program's descriptors
    // (the display connection, the mouse's device node).
    ::setsid();
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing > 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv(program, argv);
    reportAndExit(statusFd, errno, 127);
}

} // namespace

XdgUrlOpener::XdgUrlOpener(std::string program) : program_(std::move(program)) {}

bool XdgUrlOpener::open(const std::string& address, std::string* error)
{
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // xdg-open reads a leading dash as one of its own options.
    if (address.empty() || address.front() == '-')
        return fail("\"" + address + "\" is not a web address");
    const std::string program = program_.empty() ? findOnPath("xdg-open") : program_;
    if (program.empty())
        return fail("xdg-open was not found on PATH; it comes with the package xdg-utils");

    // Everything the children use is made before the fork.
    std::string argument0 = program;
    std::string argument1 = address;
    char* argv[] = {argument0.data(), argument1.data(), nullptr};
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return fail(std::string("cannot make a pipe to start xdg-open: ") + std::strerror(errno));

    const pid_t middle = ::fork();
    if (middle < 0) {
        const int why = errno;
        ::close(status[0]);
        ::close(status[1]);
        return fail(std::string("cannot start xdg-open: ") + std::strerror(why));
    }
    if (middle == 0) {
        ::close(status[0]);
        const pid_t opener = ::fork();
        if (opener < 0)
            reportAndExit(status[1], errno, 1);
        if (opener == 0)
            runOpener(program.c_str(), argv, status[1]);
        ::_exit(0);
    }

    ::close(status[1]);
    int ended = 0;
    while (::waitpid(middle, &ended, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when xdg-open has started (the
    // descriptor closes on exec); a child that failed writes its errno.
    int childError = 0;
    ssize_t got = 0;
    do
        got = ::read(status[0], &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    ::close(status[0]);
    if (got == static_cast<ssize_t>(sizeof childError))
        return fail("cannot run " + program + ": " + std::strerror(childError));
    return true;
}

} // namespace pelmo::platform
