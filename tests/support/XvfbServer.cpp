/*
 * Starts a private Xvfb by fork and exec, reads the display number it picks from a pipe named by
 * -displayfd, and in the destructor stops and reaps it; display_ stays empty whenever a step
 * fails.
 */
#include "XvfbServer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/ExecutableSearch.h"

namespace pelmo::test {

XvfbServer::XvfbServer()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(pipeFds[0]);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        // The child keeps only the pipe's write end and passes its number to Xvfb; if exec fails
        // it ends with 127, which closes the pipe.
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1920x1080x24",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        return;
    }

    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd waiting{pipeFds[0], POLLIN, 0};
    // Each byte must come within 10 seconds; a newline, end of file or failed read ends the
    // number.
    while (::poll(&waiting, 1, 10000) > 0) {
        char c;
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number.push_back(c);
    }
    ::close(pipeFds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

bool XvfbServer::installed() { return !platform::findOnPath("Xvfb").empty(); }

XvfbServer::~XvfbServer()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

} // namespace pelmo::test
