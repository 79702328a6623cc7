#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pelmo::test {

// How a program run to its end went: its exit status (-1 when a signal ended
// it) and what it wrote.
struct ProgramOutcome {
    int status = -1;
    std::string out, err;
};

// Runs `argv` (argv[0] is the program's path) in a child process whose
// standard output and error go to files in `scratchFolder`. `prepare` runs in
// the child just before the program starts, to change its environment or
// limits. A program that has not ended after `timeoutSeconds` is stopped, so
// a hang fails the test instead of stalling the suite.
ProgramOutcome runProgram(std::vector<std::string> argv, const std::string& scratchFolder,
                          const std::function<void()>& prepare = {}, unsigned timeoutSeconds = 60);

// A program started in the background, for tests that talk to it while it
// runs. Its standard output and error go to files in `scratchFolder`;
// `prepare` runs in the child before the program starts. The program is
// stopped (SIGKILL) when the object goes away while it still runs.
class RunningProgram {
public:
    RunningProgram(std::vector<std::string> argv, const std::string& scratchFolder,
                   const std::function<void()>& prepare = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits up to `timeoutMs` for the program to end; its exit status (-1
    // when a signal ended it), or none while it still runs.
    std::optional<int> waitForExit(unsigned timeoutMs);
    // What it wrote so far.
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outPath_, errPath_;
};

} // namespace pelmo::test
