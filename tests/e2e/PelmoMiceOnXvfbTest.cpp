#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "DumpDriver.h"
#include "XvfbTest.h"
#include "app/pages/ControlNames.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::test;
namespace n = pelmo::app::names;

namespace {

// The real PelmoMice on a private Xvfb against the emulated mouse, driven as
// a script would: controls are found through the automation dump and clicked
// with XTest, and the dump is read back to see what changed.
class PelmoMiceOnXvfb : public XvfbTest<> {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        ::chmod(runtime.path().c_str(), 0700);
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
    // The program's dump, driven with the server's input.
    DumpDriver driver(const std::string& dumpName) { return DumpDriver(scratch.file(dumpName), *input, xvfb.display()); }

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

    TemporaryFolder scratch, home, runtime;
};

} // namespace

TEST_F(PelmoMiceOnXvfb, ClicksFoundThroughTheDumpSwitchPagesAndProfilesAndTheExitPopupEndsTheProgram)
{
    std::unique_ptr<RunningProgram> program = start("dump.json");
    DumpDriver screen = driver("dump.json");
    screen.waitFor([](const Dump& read) {
        const DumpedWindow* main = read.window("MSUIMainFrame");
        return main && main->visible && visible(read, n::kPerformanceBtn.name);
    });
    std::optional<Dump> dump = screen.last();
    ASSERT_TRUE(dump) << program->err();
    const DumpedWindow* main = dump->window("MSUIMainFrame");
    ASSERT_TRUE(main && main->visible) << program->err();
    EXPECT_EQ(dump->pid, program->pid());
    EXPECT_EQ((std::array{main->width, main->height}), (std::array{1025, 701}));
    EXPECT_TRUE(visible(*dump, n::kAssignmentButtons[0].name));
    EXPECT_FALSE(visible(*dump, n::kPerfProfileOptions[0].name));

    // Another page: its controls appear, the first page's go.
    ASSERT_TRUE(screen.clickUntil(n::kPerformanceBtn.name, [](const Dump& read) {
        return visible(read, n::kPerfProfileOptions[0].name) && !visible(read, n::kAssignmentButtons[0].name);
    })) << program->err();
    ASSERT_TRUE(screen.clickUntil(n::kMainControlBtn.name,
                           [](const Dump& read) { return visible(read, n::kAssignmentButtons[0].name); }));

    // The profile tabs select one profile at a time.
    ASSERT_TRUE(screen.clickUntil(n::kProfileOptions[2].name, [](const Dump& read) {
        return selected(read, n::kProfileOptions[2].name) && !selected(read, n::kProfileOptions[0].name);
    }));

    // The screen as the user would see it, for whoever looks at a failure.
    std::string error;
    EXPECT_TRUE(screen.saveScreen(PELMO_BUILD_FOLDER "/e2e-PelmoMice.png", &error)) << error;

    // Quit asks first; its OK ends the program.
    ASSERT_TRUE(screen.clickUntil(n::kQuitBtn.name, [](const Dump& read) {
        return read.shown("PopupWnd") == 1 && visible(read, n::kPopupOkBtn.name);
    }));
    dump = readDump(scratch.file("dump.json"));
    const DumpedControl* ok = dump->control(n::kPopupOkBtn.name);
    ASSERT_NE(ok, nullptr);
    screen.click(ok->centreX(), ok->centreY());
    EXPECT_EQ(program->waitForExit(10000), 0) << program->err();
}

TEST_F(PelmoMiceOnXvfb, ASecondStartHandsOverToTheFirstInsteadOfOpeningAnotherWindow)
{
    std::unique_ptr<RunningProgram> first = start("dump.json");
    ASSERT_TRUE(driver("dump.json").waitFor([](const Dump& read) { return read.shown("MSUIMainFrame") == 1; }));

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

// No window manager runs here, so nothing but the program itself closes its
// menus: Escape steps back from the sub-menu the pointer opened, while the
// pointer stays on its row, and a press on the desktop closes the menu.
TEST_F(PelmoMiceOnXvfb, TheAssignmentMenuStepsBackOnEscapeAndClosesOnAPressOutsideTheWindow)
{
    constexpr unsigned kEscapeKey = 0x1B;
    std::unique_ptr<RunningProgram> program = start("dump.json");
    DumpDriver screen = driver("dump.json");
    ASSERT_TRUE(screen.waitFor([](const Dump& read) { return visible(read, n::kAssignmentButtons[3].name); }))
        << program->err();
    auto menus = [](int count) { return [count](const Dump& read) { return read.shown("MenuUI") == count; }; };
    ASSERT_TRUE(screen.clickUntil(n::kAssignmentButtons[3].name, menus(1)));
    const DumpedControl* row = nullptr;
    for (const DumpedWindow& window : screen.last()->windows)
        if (window.visible && window.className == "MenuUI")
            for (const DumpedControl& control : window.controls)
                if (control.visible && control.text.find("Mouse Function") != std::string::npos)
                    row = &control;
    ASSERT_NE(row, nullptr) << screen.describeLast();
    ASSERT_TRUE(input->motion(row->centreX(), row->centreY()));
    ASSERT_TRUE(screen.waitFor(menus(2)));

    // The key held a moment, as a person holds it.
    ASSERT_TRUE(input->key(kEscapeKey, true));
    ASSERT_TRUE(screen.waitFor(menus(1)));
    ASSERT_TRUE(input->key(kEscapeKey, false));
    EXPECT_TRUE(screen.tapUntil(kEscapeKey, menus(0))) << screen.describeLast();

    ASSERT_TRUE(screen.clickUntil(n::kAssignmentButtons[3].name, menus(1)));
    const DumpedWindow* main = screen.last()->window("MSUIMainFrame");
    ASSERT_NE(main, nullptr);
    ASSERT_GT(main->x, 10);
    ASSERT_TRUE(screen.click(main->x / 2, main->y / 2));
    EXPECT_TRUE(screen.waitFor(menus(0), 5000)) << screen.describeLast();
}
