/*
 * Starts a program in a forked child with its standard output and error sent to files, and reports
 * how it ended. spawn does the fork, the redirection, the caller's prepare hook, an alarm that
 * ends the child, and execv. runProgram blocks on that child and then reads both files back.
 * RunningProgram keeps the pid, polls it without blocking and keeps the exit status once the child
 * is reaped. Output is read from the files, so a running program's text so far can be seen at any
 * time.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pelmo::test {

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts `argv` in a child whose output goes to the two files; it is ended
// with SIGALRM after `timeoutSeconds`.
pid_t spawn(std::vector<std::string> argv, const std::string& outPath, const std::string& errPath,
            const std::function<void()>& prepare, unsigned timeoutSeconds)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (prepare)
            prepare();
        // The alarm outlives exec.
        ::alarm(timeoutSeconds);
        std::vector<char*> raw;
        for (std::string& arg : argv)
            raw.push_back(arg.data());
        // execv needs the array to end with a null pointer, and raw[0] is used as the path as
        // given, with no PATH search. If exec fails, the child leaves with _exit(127), so it runs
        // none of the exit handlers it copied from the parent.
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    return pid;
}

// A child ended by a signal, including the alarm's SIGALRM, gives -1 here.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

} // namespace

ProgramOutcome runProgram(std::vector<std::string> argv, const std::string& scratchFolder,
                          const std::function<void()>& prepare, unsigned timeoutSeconds)
{
    const std::string outPath = scratchFolder + "/stdout", errPath = scratchFolder + "/stderr";
    const pid_t pid = spawn(std::move(argv), outPath, errPath, prepare, timeoutSeconds);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {exitStatus(status), slurp(outPath), slurp(errPath)};
}

RunningProgram::RunningProgram(std::vector<std::string> argv, const std::string& scratchFolder,
                               const std::function<void()>& prepare)
    : outPath_(scratchFolder + "/stdout"), errPath_(scratchFolder + "/stderr")
{
    // A program left running by a failed test still ends.
    pid_ = spawn(std::move(argv), outPath_, errPath_, prepare, 120);
}

RunningProgram::~RunningProgram()
{
    // Only a child that has not been reaped is killed. Once waitForExit has stored a status, the
    // pid may already belong to another process.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool RunningProgram::running() { return !waitForExit(0); }

std::optional<int> RunningProgram::waitForExit(unsigned timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!status_ && pid_ > 0) {
        int status = 0;
        // WNOHANG returns 0 while the child runs, so the loop polls every 10 ms until the
        // deadline. A timeoutMs of 0 makes exactly one check, which is what running() relies on. A
        // negative result (no such child) ends the wait with no status.
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_)
            status_ = exitStatus(status);
        else if (ended < 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

std::string RunningProgram::out() const { return slurp(outPath_); }

std::string RunningProgram::err() const { return slurp(errPath_); }

} // namespace pelmo::test
