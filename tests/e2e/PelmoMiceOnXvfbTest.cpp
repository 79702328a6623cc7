#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <thread>

#include "ChildProcess.h"
#include "DumpReader.h"
#include "XTestInput.h"
#include "XvfbServer.h"
#include "app/pages/ControlNames.h"
#include "platform/graphics/PngWriter.h"
#include "platform/x11/X11Display.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::test;
namespace n = pelmo::app::names;

namespace {

// The real PelmoMice on a private Xvfb against the emulated mouse, driven as
// a script would: controls are found through the automation dump and clicked
// with XTest, and the dump is read back to see what changed.
class PelmoMiceOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb.running())
            GTEST_SKIP() << "Xvfb is not available";
        ::chmod(runtime.path().c_str(), 0700);
        input = std::make_unique<XTestInput>(xvfb.display());
        ASSERT_TRUE(input->ready());
    }

    // Starts the program with its own dump file.
    std::unique_ptr<RunningProgram> start(const std::string& dumpName)
    {
        const std::string display = xvfb.display(), dump = scratch.file(dumpName),
                          runtimeFolder = runtime.path();
        return std::make_unique<RunningProgram>(
            std::vector<std::string>{PELMO_MICE, "--emulate=" + scratch.file("mouse.state"), "--home", home.path()},
            scratch.path(), [display, dump, runtimeFolder] {
                ::setenv("DISPLAY", display.c_str(), 1);
                ::setenv("PELMO_UI_DUMP", dump.c_str(), 1);
                ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
                ::unsetenv("PELMO_DISPLAY");
            });
    }

    // Reads the dump until `done` accepts it or `timeoutMs` pass; the last
    // dump read (none when there was never one).
    std::optional<Dump> waitForDump(const std::string& dumpName, const std::function<bool(const Dump&)>& done,
                                    unsigned timeoutMs = 15000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::optional<Dump> last;
        do {
            if (std::optional<Dump> read = readDump(scratch.file(dumpName))) {
                last = std::move(read);
                if (done(*last))
                    return last;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return last;
    }

    // Clicks a shown control found through the dump until `done` accepts the
    // dump: the program ignores clicks while it is still reading the mouse.
    bool clickUntil(std::string_view name, const std::function<bool(const Dump&)>& done)
    {
        for (int attempt = 0; attempt < 30; ++attempt) {
            const std::optional<Dump> now = readDump(scratch.file("dump.json"));
            const DumpedControl* target = now ? now->control(name) : nullptr;
            if (target && target->visible && target->enabled)
                input->click(target->centreX(), target->centreY());
            const std::optional<Dump> after = waitForDump("dump.json", done, 500);
            if (after && done(*after))
                return true;
        }
        return false;
    }

    static bool visible(const Dump& dump, std::string_view name)
    {
        const DumpedControl* control = dump.control(name);
        return control && control->visible;
    }
    static bool selected(const Dump& dump, std::string_view name)
    {
        const DumpedControl* control = dump.control(name);
        return control && control->selected;
    }

    XvfbServer xvfb;
    TemporaryFolder scratch, home, runtime;
    std::unique_ptr<XTestInput> input;
};

} // namespace

TEST_F(PelmoMiceOnXvfb, ClicksFoundThroughTheDumpSwitchPagesAndProfilesAndTheExitPopupEndsTheProgram)
{
    std::unique_ptr<RunningProgram> program = start("dump.json");
    std::optional<Dump> dump = waitForDump("dump.json", [](const Dump& read) {
        const DumpedWindow* main = read.window("MSUIMainFrame");
        return main && main->visible && visible(read, n::kPerformanceBtn.name);
    });
    ASSERT_TRUE(dump) << program->err();
    const DumpedWindow* main = dump->window("MSUIMainFrame");
    ASSERT_TRUE(main && main->visible) << program->err();
    EXPECT_EQ(dump->pid, program->pid());
    EXPECT_EQ((std::array{main->width, main->height}), (std::array{1025, 701}));
    EXPECT_TRUE(visible(*dump, n::kAssignmentButtons[0].name));
    EXPECT_FALSE(visible(*dump, n::kPerfProfileOptions[0].name));

    // Another page: its controls appear, the first page's go.
    ASSERT_TRUE(clickUntil(n::kPerformanceBtn.name, [](const Dump& read) {
        return visible(read, n::kPerfProfileOptions[0].name) && !visible(read, n::kAssignmentButtons[0].name);
    })) << program->err();
    ASSERT_TRUE(clickUntil(n::kMainControlBtn.name,
                           [](const Dump& read) { return visible(read, n::kAssignmentButtons[0].name); }));

    // The profile tabs select one profile at a time.
    ASSERT_TRUE(clickUntil(n::kProfileOptions[2].name, [](const Dump& read) {
        return selected(read, n::kProfileOptions[2].name) && !selected(read, n::kProfileOptions[0].name);
    }));

    // The screen as the user would see it, for whoever looks at a failure.
    if (std::unique_ptr<platform::X11Display> screen = platform::X11Display::open(xvfb.display())) {
        std::string error;
        EXPECT_TRUE(platform::PngWriter::write(screen->grabScreen(), PELMO_BUILD_FOLDER "/e2e-PelmoMice.png", &error))
            << error;
    }

    // Quit asks first; its OK ends the program.
    ASSERT_TRUE(clickUntil(n::kQuitBtn.name, [](const Dump& read) {
        return read.shown("PopupWnd") == 1 && visible(read, n::kPopupOkBtn.name);
    }));
    dump = readDump(scratch.file("dump.json"));
    const DumpedControl* ok = dump->control(n::kPopupOkBtn.name);
    ASSERT_NE(ok, nullptr);
    input->click(ok->centreX(), ok->centreY());
    EXPECT_EQ(program->waitForExit(10000), 0) << program->err();
}

TEST_F(PelmoMiceOnXvfb, ASecondStartHandsOverToTheFirstInsteadOfOpeningAnotherWindow)
{
    std::unique_ptr<RunningProgram> first = start("dump.json");
    ASSERT_TRUE(waitForDump("dump.json", [](const Dump& read) { return read.shown("MSUIMainFrame") == 1; }));

    std::unique_ptr<RunningProgram> second = start("second.json");
    // The second start hands over to the first and ends.
    EXPECT_EQ(second->waitForExit(10000), 0) << second->err();
    EXPECT_TRUE(first->running());
    const std::optional<Dump> secondDump = readDump(scratch.file("second.json"));
    EXPECT_TRUE(!secondDump || secondDump->shown("MSUIMainFrame") == 0);
    const std::optional<Dump> firstDump = readDump(scratch.file("dump.json"));
    ASSERT_TRUE(firstDump);
    EXPECT_EQ(firstDump->shown("MSUIMainFrame"), 1);
}
