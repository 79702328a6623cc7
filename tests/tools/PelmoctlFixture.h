#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::test {

// A file's whole content; empty when it cannot be read.
inline std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// pelmoctl run as a user runs it, with a data folder and an emulated mouse
// of the test's own.
class PelmoctlFixture : public ::testing::Test {
protected:
    // Runs pelmoctl with the test's data folder and emulated mouse, in a
    // session of its own (no desktop, its own runtime folder). `inChild`,
    // when set, adjusts the process further before pelmoctl starts.
    ProgramOutcome run(std::vector<std::string> args, bool withMouse = true)
    {
        std::vector<std::string> argv = {PELMOCTL, "--quiet", "--home", home.path()};
        if (withMouse)
            argv.push_back("--emulate=" + statePath());
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, home.path(), [this] {
            ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
            // No desktop either: which one the tests run in must not matter.
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "SWAYSOCK"})
                ::unsetenv(name);
            ::unsetenv("PELMO_DEVICE");
            ::unsetenv("PELMO_TRACE");
            if (inChild)
                inChild();
        });
    }

    std::string statePath() const { return home.file("mouse.state"); }
    emulator::MouseState mouse() const { return *platform::EmulatedHidBackend::loadState(statePath()); }

    TemporaryFolder home;
    std::function<void()> inChild;
};

} // namespace pelmo::test
