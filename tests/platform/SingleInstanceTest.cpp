/*
 * Checks SingleInstance, a file lock that lets one holder run at a time. tryAcquire() answers
 * Acquired, HeldElsewhere or Failed, release() and the destructor give the lock up, and moving an
 * instance hands a held lock over. The lock excludes even a second object in the same process,
 * ends with the process that held it and is not kept by programs it starts. forSession() puts the
 * lock in a 0700 folder under XDG_RUNTIME_DIR. A bad program name or an unusable folder shows only
 * when tryAcquire() reports Failed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/SingleInstance.h"
#include "ScopedVariable.h"
#include "tests/platform/TemporaryFolder.h"

// The process environment, handed unchanged to the spawned program.
extern char** environ;

using namespace pelmo;
using platform::SingleInstance;
using Result = platform::SingleInstance::Result;

namespace {

unsigned modeOf(const std::string& path)
{
    struct stat info {};
    // Keeps the setuid, setgid and sticky bits beside the permissions, so any of them set fails
    // the checks. A path that cannot be stat'ed gives 0, which fails them too.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
}

} // namespace

TEST(SingleInstance, ASecondLockOnTheSameFileFailsUntilTheFirstIsReleased)
{
    test::TemporaryFolder folder;
    SingleInstance first(folder.file("PelmoMice.lock"));
    SingleInstance second(folder.file("PelmoMice.lock"));
    EXPECT_EQ(first.tryAcquire(), Result::Acquired);
    EXPECT_EQ(second.tryAcquire(), Result::HeldElsewhere);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(first.tryAcquire(), Result::Acquired);  // holding it already
    first.release();
    EXPECT_EQ(second.tryAcquire(), Result::Acquired);
    {
        SingleInstance moved = std::move(second);
        EXPECT_TRUE(moved.held());
        EXPECT_EQ(first.tryAcquire(), Result::HeldElsewhere);
    }
    EXPECT_EQ(first.tryAcquire(), Result::Acquired);  // the destructor released it
}

TEST(SingleInstance, TheLockGoesWithTheProcessThatHeldIt)
{
    test::TemporaryFolder folder;
    const std::string lockFile = folder.file("PelmoMice.lock");
    int ready[2];
    int finish[2];
    // Two pipes order the processes. The child reports through ready whether it got the lock, then
    // blocks on finish until the parent has seen the lock taken.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance mine(lockFile);
        const char held = mine.tryAcquire() == Result::Acquired ? 'y' : 'n';
        [[maybe_unused]] ssize_t written = ::write(ready[1], &held, 1);
        char go = 0;
        [[maybe_unused]] ssize_t got = ::read(finish[0], &go, 1);
        ::_exit(0);  // no destructor runs: the process's end alone frees the lock
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    SingleInstance mine(lockFile);
    EXPECT_EQ(mine.tryAcquire(), Result::HeldElsewhere);
    ASSERT_EQ(::write(finish[1], "x", 1), 1);
    int status = 0;
    // Only once the child is reaped is its exit, and so the lock's release, certain.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(mine.tryAcquire(), Result::Acquired);
    for (int fd : {ready[0], ready[1], finish[0], finish[1]})
        ::close(fd);
}

TEST(SingleInstance, AProgramStartedWhileHoldingTheLockDoesNotKeepIt)
{
    test::TemporaryFolder folder;
    const std::string lockFile = folder.file("PelmoMice.lock");
    SingleInstance mine(lockFile);
    ASSERT_EQ(mine.tryAcquire(), Result::Acquired);
    pid_t child = -1;
    char sleep[] = "sleep";
    char seconds[] = "30";
    char* arguments[] = {sleep, seconds, nullptr};
    // The child starts while the lock is held. After release() a new instance must still get the
    // lock, so the lock must not live on in the still running child.
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ), 0);
    mine.release();
    SingleInstance next(lockFile);
    EXPECT_EQ(next.tryAcquire(), Result::Acquired);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(SingleInstance, TheSessionLockLivesInAPrivateFolderOfTheRuntimeFolder)
{
    test::TemporaryFolder runtime;
    test::ScopedVariable environment("XDG_RUNTIME_DIR", runtime.path());
    SingleInstance instance = SingleInstance::forSession("PelmoMice");
    EXPECT_EQ(instance.lockFile(), runtime.path() + "/pelmo/PelmoMice.lock");
    EXPECT_EQ(instance.tryAcquire(), Result::Acquired);
    EXPECT_EQ(modeOf(runtime.path() + "/pelmo"), 0700u);
    EXPECT_EQ(modeOf(instance.lockFile()), 0600u);

    // The names are empty, leave the folder or name a subfolder, and each must be refused with the
    // same message.
    for (const char* name : {"", "..", "a/b"}) {
        std::string error;
        EXPECT_EQ(SingleInstance::forSession(name).tryAcquire(&error), Result::Failed) << name;
        EXPECT_NE(error.find("no program name"), std::string::npos) << error;
    }
}

TEST(SingleInstance, AFolderThatCannotBeUsedIsReportedAndNothingIsLocked)
{
    test::TemporaryFolder runtime;
    // The runtime folder names a file: no folder can be made inside it.
    const std::string file = runtime.file("not-a-folder");
    // creat() makes an empty file, and closing its descriptor at once checks both calls in one
    // assertion, since close(-1) fails.
    ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
    test::ScopedVariable environment("XDG_RUNTIME_DIR", file);
    std::string error;
    EXPECT_EQ(SingleInstance::forSession("PelmoMice").tryAcquire(&error), Result::Failed);
    EXPECT_NE(error.find(file + "/pelmo"), std::string::npos) << error;
}
