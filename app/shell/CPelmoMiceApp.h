#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/link/DeviceLibrary.h"
#include "app/link/DeviceWorker.h"
#include "app/link/ProgramSession.h"
#include "app/shell/CommandLine.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/UrlOpener.h"
#include "ui/resources/ResourceModule.h"
#include "ui/window/AutomationDump.h"
#include "ui/window/UIApplication.h"

namespace pelmo::platform {
class FileDialog;
class OpenWindowList;
class MessageBox;
class WindowSystem;
} // namespace pelmo::platform

namespace pelmo::app {

class CPelmoMainWnd;

// What the program uses of the user's desktop session. Each left empty is
// the session's own; a test gives its stand-ins.
struct SessionServices {
    std::unique_ptr<platform::PointerSettings> pointer;
    std::unique_ptr<platform::UrlOpener> urls;
    // Lists the applications with a window open for the applications page;
    // unset asks the desktop (platform::OpenWindowList::forSession).
    std::function<std::unique_ptr<platform::OpenWindowList>(std::string* error)> openWindows = {};
};

// The program: its start-up in order (one instance per session, data
// folders, language, skin folder, the device library, the main window), the
// one message loop, and the
// lifetime of everything the main window works with. Nothing is saved at
// exit. A test gives it a window system, a message box and, instead of the
// library file, entry points bound in-process.
class CPelmoMiceApp {
public:
    // `pauses` takes the device link's protocol pauses in place of the real
    // clock (a benchmark that measures everything but the pauses).
    explicit CPelmoMiceApp(CommandLine options, SessionServices services = {},
                           std::unique_ptr<platform::Clock> pauses = nullptr);
    ~CPelmoMiceApp();
    CPelmoMiceApp(const CPelmoMiceApp&) = delete;
    CPelmoMiceApp& operator=(const CPelmoMiceApp&) = delete;

    // Everything up to the shown main window; false (after saying why)
    // when the program cannot go on, and when another instance runs in this
    // session (which is then brought to the front, or the user is told).
    // `messages` outlives the application.
    // A test that binds the entry points in-process gives the device
    // monitor too; without one its program hears of no device changes.
    [[nodiscard]] bool InitInstance(std::unique_ptr<platform::WindowSystem> windows, platform::MessageBox& messages,
                      const DeviceLibrary::Resolver* entryPoints = nullptr,
                      std::unique_ptr<platform::DeviceMonitor> monitor = nullptr);
    // The message loop, until the program is asked to quit; its exit code.
    int Run();
    // Runs the loop until the window has shown what the mouse holds (or at
    // most `timeoutMs`), then saves a picture of the window; false after
    // saying why.
    [[nodiscard]] bool Snapshot(const std::string& path, std::uint64_t timeoutMs, std::string* error);

    platform::WindowSystem& Windows() { return *windows_; }
    CPelmoMainWnd& MainWindow() { return *mainWnd_; }
    DeviceWorker& Worker() { return *worker_; }
    SettingsStore& Store() { return *session_.store; }
    const DataFolder& Data() const { return session_.data; }
    std::uint8_t LanguageIndex() const { return languageIndex_; }
    // InitInstance stopped because another instance holds the session.
    [[nodiscard]] bool AnotherInstanceRuns() const { return anotherInstance_; }

    // The name the session's instance lock goes by.
    static constexpr const char* kInstanceName = "PelmoMice";
    // What a second start says when the running instance has no window to
    // bring to the front.
    static constexpr const char* kAlreadyRunningText =
        "AP have been opened, please load it from the right-bottom corner ! ";

private:
    // False when another instance holds the session.
    [[nodiscard]] bool KeepToOneInstance(platform::MessageBox& messages);

    CommandLine options_;
    // Held for the whole run; none until InitInstance has asked.
    std::optional<platform::SingleInstance> instance_;
    bool anotherInstance_ = false;
    // The folder holding the skin folders: beside the program, or the installed tree's.
    std::string resourceFolder_;
    ProgramSession session_;
    std::unique_ptr<platform::UrlOpener> urls_;
    std::function<std::unique_ptr<platform::OpenWindowList>(std::string* error)> openWindows_;
    ui::UIApplication ui_;
    std::unique_ptr<ui::ResourceModule> module_;
    std::uint8_t languageIndex_ = 0;
    std::unique_ptr<platform::WindowSystem> windows_;
    std::unique_ptr<platform::FileDialog> fileDialog_;
    // The monitor a test gave, until the main window takes it.
    std::unique_ptr<platform::DeviceMonitor> givenMonitor_;
    // PELMO_UI_DUMP's description of the windows; it goes before the
    // window system whose loop runs it.
    std::unique_ptr<ui::AutomationDump> dump_;
    // The worker goes before the window and the store its completions use.
    std::unique_ptr<DeviceWorker> worker_;
    std::unique_ptr<CPelmoMainWnd> mainWnd_;
};

} // namespace pelmo::app
