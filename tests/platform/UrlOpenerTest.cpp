#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "platform/system/UrlOpener.h"
#include "ScopedVariable.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::platform;

namespace {

// A stand-in for xdg-open in a folder of its own, which is all of PATH: it
// writes how many arguments it got and each of them, one a line, to "args"
// beside itself (whole, through a rename). PATH holds nothing else, so the
// script names every other program by its full path.
struct FakeLauncher {
    FakeLauncher()
    {
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + folder.file("args.part")
                                   + "'\n/bin/mv '" + folder.file("args.part") + "' '" + folder.file("args") + "'\n";
        std::ofstream(folder.file("xdg-open")) << script;
        ::chmod(folder.file("xdg-open").c_str(), 0755);
    }
    // What the launcher wrote, once it has run (at most five seconds).
    std::string arguments() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(folder.file("args")) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ostringstream text;
        text << std::ifstream(folder.file("args")).rdbuf();
        return text.str();
    }

    test::TemporaryFolder folder;
    test::ScopedVariable path{"PATH", folder.path()};
};

// True when a child of this process has ended and was never reaped.
bool zombieChildLeft()
{
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

} // namespace

TEST(XdgUrlOpener, HandsTheAddressOverAsOneArgumentWithoutAShellAndLeavesNoZombie)
{
    FakeLauncher launcher;
    const std::string address = "https://example.org/a b;touch '" + launcher.folder.file("owned") + "'$(id)`id`\"";
    XdgUrlOpener opener;
    std::string error;
    ASSERT_TRUE(opener.open(address, &error)) << error;
    EXPECT_EQ(launcher.arguments(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(launcher.folder.file("owned")));
    EXPECT_FALSE(zombieChildLeft());
}

TEST(XdgUrlOpener, SaysWhyWhenThereIsNothingToRun)
{
    test::TemporaryFolder empty;
    test::ScopedVariable path("PATH", empty.path());
    std::string error;
    EXPECT_FALSE(XdgUrlOpener().open("https://example.org/", &error));
    EXPECT_NE(error.find("xdg-utils"), std::string::npos) << error;

    EXPECT_FALSE(XdgUrlOpener(empty.file("xdg-open")).open("https://example.org/", &error));
    EXPECT_NE(error.find("cannot run " + empty.file("xdg-open")), std::string::npos) << error;
    EXPECT_FALSE(zombieChildLeft());

    // xdg-open would take a leading dash for one of its options.
    FakeLauncher launcher;
    EXPECT_FALSE(XdgUrlOpener().open("--help", &error));
    EXPECT_FALSE(std::filesystem::exists(launcher.folder.file("args")));
}
