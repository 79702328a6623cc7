/*
 * Runs the PelmoMice program against an emulated mouse on a private Xvfb display and drives its
 * interface through the UI dump file the program writes. The test acts as the window manager:
 * before the program starts, it creates a window with a class hint and names it on the root window
 * as a client and as active. The program's environment points at temporary runtime and
 * configuration folders. The rule the program saves is then read back by pelmoctl, run once to
 * completion with the same configuration folder and without the dump variable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ChildProcess.h"
#include "DumpDriver.h"
#include "XvfbTest.h"
#include "app/pages/ControlNames.h"
#include "tests/platform/TemporaryFolder.h"

// After the program's headers: Xlib's macros (CursorShape) would rename theirs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace pelmo;
using namespace pelmo::test;
namespace n = pelmo::app::names;

namespace {

// The real PelmoMice on a private Xvfb whose window manager the test plays:
// another application's window is open and in front. The rules the program
// writes are read back with pelmoctl from the same configuration folder.
class ApplicationsOnXvfb : public XvfbTest<> {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        // The base may skip when no Xvfb is available or fail to start one, and nothing else is
        // set up in that case.
        if (HasFatalFailure() || IsSkipped())
            return;
        ::chmod(runtime.path().c_str(), 0700);
        // The driver reads dump.json and sends input through the base fixture's input on the Xvfb
        // display.
        driver.emplace(scratch.file("dump.json"), *input, xvfb.display());
        // A separate X connection, through which the test plays the window manager.
        display = XOpenDisplay(xvfb.display().c_str());
        ASSERT_NE(display, nullptr);
    }

    void TearDown() override
    {
        // On failure, a screenshot, the last dump's description and the program's standard error
        // are printed before anything is torn down.
        if (HasFailure() && driver) {
            std::string error;
            if (!driver->saveScreen(PELMO_BUILD_FOLDER "/e2e-Applications-failure.png", &error))
                std::cout << "no picture of the failure: " << error << "\n";
            std::cout << driver->describeLast();
            if (program)
                std::cout << "PelmoMice's standard error:\n" << program->err();
        }
        // Teardown runs in reverse of setup: the program is released, then the X connection is
        // closed, then the display is stopped.
        program.reset();
        if (display)
            XCloseDisplay(display);
        XvfbTest::TearDown();
    }

    std::function<void()> environment(bool withDump) const
    {
        // The strings are captured by value, so the returned function stays usable after the
        // fixture's temporaries are gone.
        const std::string displayName = xvfb.display(), dump = scratch.file("dump.json"),
                          runtimeFolder = runtime.path(), configFolder = config.path();
        return [displayName, dump, runtimeFolder, configFolder, withDump] {
            ::setenv("DISPLAY", displayName.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
            // Only the program under UI control gets PELMO_UI_DUMP. PELMO_DISPLAY and
            // WAYLAND_DISPLAY are cleared so that only DISPLAY names a display.
            if (withDump)
                ::setenv("PELMO_UI_DUMP", dump.c_str(), 1);
            else
                ::unsetenv("PELMO_UI_DUMP");
            ::unsetenv("PELMO_DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        };
    }

    // What a window manager does for a window that opens and comes to the
    // front: it lists the window among its clients and names it active.
    void openInFront(const char* instance, const char* className)
    {
        // The 40x40 window is never mapped. Its class hint supplies the names that must appear in
        // the applications list.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 40, 0, 0, 0);
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(display, window, &hint);
        // Xlib passes format-32 property data as an array of long, so the id is copied into an
        // unsigned long.
        const unsigned long id = window;
        // PropModeReplace with one element makes this window the only listed client and the active
        // one.
        for (const char* property : {"_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"})
            XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), XA_WINDOW,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        // XSync makes the window and properties exist on the server before the program starts.
        XSync(display, False);
    }

    static const DumpedControl* shown(const Dump& dump, std::string_view name)
    {
        return DumpDriver::shownControl(dump, name);
    }

    TemporaryFolder scratch, home, runtime, config;
    std::unique_ptr<RunningProgram> program;
    std::optional<DumpDriver> driver;
    Display* display = nullptr;
};

} // namespace

// Steps: wait for the Applications button; click it until the add combo shows; click the combo
// until it lists Blender; click Blender until rule row 1 reads "Blender".
TEST_F(ApplicationsOnXvfb, TheApplicationInFrontChosenOnThePageBecomesARuleThatPelmoctlLists)
{
    openInFront("blender", "Blender");
    program = std::make_unique<RunningProgram>(
        std::vector<std::string>{PELMO_MICE, "--emulate=" + scratch.file("mouse.state"), "--home", home.path()},
        scratch.path(), environment(true));
    ASSERT_TRUE(driver->waitFor([](const Dump& read) { return shown(read, n::kApplicationsBtn.name) != nullptr; }))
        << program->err();
    ASSERT_TRUE(driver->clickUntil(n::kApplicationsBtn.name,
                                   [](const Dump& read) { return shown(read, n::kAppAddCmb.name) != nullptr; }));
    ASSERT_TRUE(driver->clickUntil(n::kAppAddCmb.name, [](const Dump& read) {
        return DumpDriver::shownText(read, "ComboWnd", "Blender") != nullptr;
    }));
    ASSERT_TRUE(driver->clickUntil(DumpDriver::byText("ComboWnd", "Blender"), [](const Dump& read) {
        const DumpedControl* row = shown(read, std::string(n::kAppRuleNamePrefix) + "1");
        return row && row->text == "Blender";
    }));

    // pelmoctl gets the same configuration folder but no dump. It must list the new rule with 1,
    // followed by the "no match" line with "stay".
    const ProgramOutcome listed = runProgram({PELMOCTL, "apps", "list"}, scratch.path(), environment(false));
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Blender\t1\nno match\tstay\n");
}
