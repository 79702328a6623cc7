#pragma once

#include <functional>
#include <string>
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

} // namespace pelmo::test
