/*
 * Holds a single-instance lock as an open descriptor with flock on it. forSession() builds the
 * lock path in the session folder, or records a problem that tryAcquire reports later. tryAcquire
 * opens and locks the file once; held() then stays true until release() or destruction closes the
 * descriptor, which drops the lock. A move hands the descriptor over and leaves -1 behind, so only
 * one object closes it.
 */
#include "platform/system/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

#include "platform/system/SessionFolder.h"

namespace pelmo::platform {

SingleInstance::SingleInstance(std::string lockFile) : lockFile_(std::move(lockFile)) {}

SingleInstance::SingleInstance(std::string lockFile, std::string problem)
    : lockFile_(std::move(lockFile))
    , problem_(std::move(problem))
{
}

SingleInstance SingleInstance::forSession(std::string_view program)
{
    // Empty, ".", ".." or a name with a slash would put the lock outside the session folder or
    // onto it, so such names are refused.
    if (program.empty() || program == "." || program == ".." || program.find('/') != std::string_view::npos)
        return SingleInstance({}, "\"" + std::string(program) + "\" is no program name to lock by");
    std::string problem;
    std::optional<std::string> folder = SessionFolder::open(&problem);
    if (!folder)
        return SingleInstance({}, problem);
    // For program "pelmo" this is <session folder>/pelmo.lock.
    return SingleInstance(*folder + "/" + std::string(program) + ".lock");
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : lockFile_(std::move(other.lockFile_))
    , problem_(std::move(other.problem_))
    , fd_(std::exchange(other.fd_, -1))
{
}

SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept
{
    if (this != &other) {
        // The lock this object held is dropped before it takes the other's.
        release();
        lockFile_ = std::move(other.lockFile_);
        problem_ = std::move(other.problem_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SingleInstance::Result SingleInstance::tryAcquire(std::string* error)
{
    // While held, a second call neither reopens nor relocks.
    if (fd_ >= 0)
        return Result::Acquired;
    if (!problem_.empty()) {
        if (error)
            *error = problem_;
        return Result::Failed;
    }
    // Close-on-exec keeps the lock from living on in a program we start
    // (a file chooser, a browser) after this instance has ended.
    const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        if (error)
            *error = "cannot open the instance lock " + lockFile_ + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int locked = 0;
    // Even a non-blocking flock can be interrupted by a signal; only EINTR is retried.
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // errno is saved before close, which may change it.
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK)
            return Result::HeldElsewhere;
        if (error)
            *error = "cannot lock " + lockFile_ + ": " + std::strerror(cause);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstance::release()
{
    // exchange stores -1 before closing, so a second release or the destructor does nothing.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

} // namespace pelmo::platform
