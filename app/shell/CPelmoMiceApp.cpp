/*
 * Sets up and runs the application. The constructor fills in a URL opener and an open-window
 * lister when the given services lack them. InitInstance must run first: it keeps the window
 * system, claims the single instance, picks the skin folder from the saved language, binds the
 * device library, starts the device worker and watches its descriptor, then creates the main
 * window. Run enters the message loop. Snapshot drives the loop until the window has connected and
 * gone idle, then writes the window's part of the composed screen as a PNG.
 */
#include "app/shell/CPelmoMiceApp.h"

#include "ProgramLayouts.h"
#include "app/follow/AppRules.h"
#include "app/shell/CPelmoMainWnd.h"
#include "app/texts/Languages.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/focus/OpenWindowList.h"
#include "platform/graphics/PngWriter.h"
#include "platform/graphics/Surface.h"
#include "platform/system/InstallLayout.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11InstanceNotice.h"
#include "ui/core/CUIManager.h"
#include "ui/dialogs/DesktopFileDialog.h"
#include "ui/resources/UIResources.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace pelmo::app {

using namespace pelmo::platform;

namespace {

constexpr const char* kWindowTitle = " Vantrel Pelmo Mouse Utility ";

// The pelmoctl installed beside the program, which the follower's autostart
// entry then starts; empty (the one on PATH) when there is none.
std::string pelmoctlBesideProgram()
{
    const std::string path = InstallLayout::current().executableFolder() + "pelmoctl";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

} // namespace

// session_ reads the options from options_, since the parameter has already been moved into it.
CPelmoMiceApp::CPelmoMiceApp(CommandLine options, SessionServices services, std::unique_ptr<platform::Clock> pauses)
    : options_(std::move(options))
    , resourceFolder_(platform::InstallLayout::current().resourceFolder())
    , session_(SessionOptions{options_.emulate, options_.trace, options_.home}, std::move(services.pointer),
               std::move(pauses))
    , urls_(services.urls ? std::move(services.urls) : std::make_unique<XdgUrlOpener>())
    , openWindows_(services.openWindows ? std::move(services.openWindows)
                                        : [](std::string* why) { return OpenWindowList::forSession(why); })
{
}

CPelmoMiceApp::~CPelmoMiceApp()
{
    // The watch callback calls into worker_, so the descriptor must leave the loop before the
    // worker goes.
    if (windows_ && worker_ && worker_->fd() >= 0)
        windows_->backend().unwatchFd(worker_->fd());
    // The window goes first because its context holds a reference to the worker.
    mainWnd_.reset();
    worker_.reset();
}

bool CPelmoMiceApp::KeepToOneInstance(MessageBox& messages)
{
    instance_.emplace(SingleInstance::forSession(kInstanceName));
    std::string error;
    switch (instance_->tryAcquire(&error)) {
    case SingleInstance::Result::Acquired:
        return true;
    case SingleInstance::Result::Failed:
        // Without a usable session folder the program still serves the
        // user; it only cannot tell a second start that it runs.
        std::fprintf(stderr, "PelmoMice: %s; a second start of the program will not find this one\n", error.c_str());
        return true;
    case SingleInstance::Result::HeldElsewhere:
        break;
    }
    // Set only when another process holds the instance; a failed check still lets this one run.
    anotherInstance_ = true;
    // The running instance brings its window to the front. Without a window
    // to find (it is still starting, or runs without a screen) the user is
    // told where to look instead.
    if (dynamic_cast<X11Display*>(&windows_->backend())
        && X11InstanceNotice::send(CPelmoMainWnd::kWindowClass) == X11InstanceNotice::Result::Sent)
        return false;
    messages.show("Notice by App", kAlreadyRunningText, MessageIcon::Information);
    return false;
}

bool CPelmoMiceApp::InitInstance(std::unique_ptr<WindowSystem> windows, MessageBox& messages,
                                 const DeviceLibrary::Resolver* entryPoints, std::unique_ptr<DeviceMonitor> monitor)
{
    windows_ = std::move(windows);
    dump_ = ui::AutomationDump::FromEnvironment(*windows_);
    // False means another instance runs; nothing has been created yet.
    if (!KeepToOneInstance(messages))
        return false;
    std::string error;
    // A failed data folder is only reported, and start-up goes on.
    if (!session_.data.createFolders(&error))
        messages.show("Notice by App", "The data folder cannot be used: " + error, MessageIcon::Error);

    // The language must be read first because the skin folder is chosen per language.
    languageIndex_ = session_.files.readLanguage();
    ui::UIResources::SetSkinFolder(resourceFolder_ + std::string(languageInfo(languageIndex_).skinFolder));
    module_ = std::make_unique<ui::ResourceModule>(platform::InstallLayout::current().executableFolder() + "PelmoMice", embedded::ProgramLayouts());
    ui::UIResources::SetProgramModule(module_.get());

    // Given entry points (in process) are bound directly; otherwise a failure to bind the device
    // library ends start-up.
    if (entryPoints)
        session_.library.bindEntryPoints(*entryPoints, messages);
    else if (!session_.library.bindDeviceLibrary(messages))
        return false;

    worker_ = std::make_unique<DeviceWorker>();
    // Finished transfers are handed over on the loop's thread, and only when the worker has a
    // valid descriptor.
    if (worker_->fd() >= 0)
        windows_->backend().watchFd(worker_->fd(), [this] { worker_->deliverFinished(); });

    fileDialog_ = std::make_unique<ui::DesktopFileDialog>(*windows_);
    givenMonitor_ = std::move(monitor);
    const bool inProcess = entryPoints != nullptr;
    // In process, the given monitor is moved out on the first call, so any later call returns
    // null.
    auto openMonitor = [this, inProcess](std::string* why) -> std::unique_ptr<DeviceMonitor> {
        if (inProcess)
            return std::move(givenMonitor_);
        return DeviceMonitor::forEnvironment(why);
    };
    mainWnd_ = std::make_unique<CPelmoMainWnd>(MainWindowContext{
        *session_.store, session_.files, session_.macros, session_.link, *worker_, messages, *urls_,
        resourceFolder_, languageIndex_, *fileDialog_, openMonitor, AppRules::defaultPath(),
        session_.data.profileNamesPath(), pelmoctlBesideProgram(), openWindows_});
    // Creation fails as a whole when no window comes back; the client size is 1025 by 701.
    if (mainWnd_->Create(*windows_, NoWindow, kWindowTitle, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 1025, 701)
        == NoWindow) {
        messages.show("Notice by App", "The main window cannot be created.", MessageIcon::Error);
        return false;
    }
    mainWnd_->CentreOnOwner();
    return true;
}

int CPelmoMiceApp::Run() { return ui::CUIManager::RunMessageLoop(*windows_); }

bool CPelmoMiceApp::Snapshot(const std::string& path, std::uint64_t timeoutMs, std::string* error)
{
    // The first frame starts the connect; the picture waits for its end.
    windows_->loop().runUntil([this] { return mainWnd_->initialised() && !mainWnd_->busy(); }, timeoutMs);
    // Lets paints still pending after the connect finish before the screen is composed.
    windows_->loop().runUntilIdle();
    const Rect area = windows_->windowRect(mainWnd_->GetHWND());
    const Surface screen = windows_->composeScreen();
    // The window's rectangle is cut out of the whole composed screen and placed at the picture's
    // origin.
    Surface picture(area.width(), area.height());
    picture.copyFrom(screen, area, 0, 0);
    return PngWriter::write(picture, path, error);
}

} // namespace pelmo::app
