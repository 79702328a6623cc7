#pragma once

// The desktop program in-process for tests: its application on a headless
// display with the real clock, the device library's entry points bound
// in-process to an emulated mouse, a data folder of its own, and the
// messages the program showed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/pages/ControlNames.h"
#include "app/shell/CPelmoMainWnd.h"
#include "app/shell/CPelmoMiceApp.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowSystem.h"
#include "ScopedVariable.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::test {

class ProgramTest : public EmulatedMouseTest {
public:
    // The program goes before the emulated mouse it may still be talking to.
    void TearDown() override
    {
        program.reset();
        EmulatedMouseTest::TearDown();
    }

    // Starts the program; false when it did not get as far as its window.
    bool start() { return start(nullptr); }
    // The same, with `services` in place of the session's own where given.
    bool start(app::SessionServices services) { return start(nullptr, std::move(services)); }
    // The same, with a device monitor that tells the program of arrivals
    // and removals.
    bool start(std::unique_ptr<platform::DeviceMonitor> monitor, app::SessionServices services = {})
    {
        auto backend = std::make_unique<platform::HeadlessDisplay>();
        display = backend.get();
        display->useRealClock();
        auto windows = std::make_unique<platform::WindowSystem>(std::move(backend));
        app::CommandLine options;
        options.home = home.path();
        program = std::make_unique<app::CPelmoMiceApp>(options, std::move(services));
        const app::DeviceLibrary::Resolver entries = resolverOf(inProcessEntryPoints());
        return program->InitInstance(std::move(windows), messageBox ? *messageBox : messages, &entries,
                                     std::move(monitor));
    }
    // Starts the program on a window system of the test's choosing (an X
    // server); false when it did not get as far as its window.
    bool startOn(std::unique_ptr<platform::WindowSystem> windows)
    {
        app::CommandLine options;
        options.home = home.path();
        program = std::make_unique<app::CPelmoMiceApp>(options);
        const app::DeviceLibrary::Resolver entries = resolverOf(inProcessEntryPoints());
        return program->InitInstance(std::move(windows), messages, &entries);
    }
    // Runs the program until it has finished talking to the mouse.
    bool settle(std::uint64_t timeoutMs = 20000)
    {
        return windows().loop().runUntil([this] { return window().initialised() && !window().busy(); }, timeoutMs);
    }

    platform::WindowSystem& windows() { return program->Windows(); }
    app::CPelmoMainWnd& window() { return program->MainWindow(); }
    ui::CControlUI* control(std::string_view name) { return window().Manager().LookupControl(name); }
    // Clicks the middle of a control, as a user would.
    void click(std::string_view name)
    {
        ui::CControlUI* target = control(name);
        ASSERT_TRUE(target) << name;
        const platform::Rect at = target->GetPos();
        const platform::Point screen = windows().clientToScreen(
            window().GetHWND(), platform::Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
        display->click(screen.x, screen.y);
    }
    // The texts of the messages shown so far, oldest first.
    std::vector<std::string> told() const
    {
        std::vector<std::string> texts;
        for (const platform::ShownMessage& each : messages.shown)
            texts.push_back(each.text);
        return texts;
    }
    // What the program says when an apply or a master reset has reached
    // the mouse and the files, in English.
    static std::string applied()
    {
        return std::string(app::text(app::MainWindowTextTable, app::MainWindowText::ApplyDone, 0));
    }

    // The shown windows of a class.
    int shown(std::string_view className)
    {
        int count = 0;
        for (platform::WindowHandle each : windows().topLevelWindows())
            if (windows().className(each) == className && windows().isVisible(each))
                ++count;
        return count;
    }

    // A login session of the test's own: the program's instance lock in
    // one test never keeps another test's program from starting.
    TemporaryFolder session;
    ScopedVariable sessionVariable{"XDG_RUNTIME_DIR", session.path()};
    // Outside any desktop: the program under test must not change the
    // pointer settings of the desktop the tests happen to run in.
    ScopedVariable desktopVariable{"XDG_CURRENT_DESKTOP", std::nullopt};
    ScopedVariable waylandVariable{"WAYLAND_DISPLAY", std::nullopt};
    ScopedVariable swayVariable{"SWAYSOCK", std::nullopt};
    TemporaryFolder home;
    platform::RecordingMessageBox messages;
    // What the program shows its messages through when set; else `messages`.
    platform::MessageBox* messageBox = nullptr;
    platform::HeadlessDisplay* display = nullptr;
    std::unique_ptr<app::CPelmoMiceApp> program;
};

} // namespace pelmo::test
