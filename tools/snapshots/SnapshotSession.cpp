/*
 * Runs the desktop program in-process for the snapshots and drives it like a user. start prepares
 * a scratch home with sample rules and the chosen language, and swaps in an emulated HID context
 * whose pauses go to a virtual clock. It then creates the program on a headless display and
 * returns once the main window is initialised and idle. The other methods dereference program_ or
 * display_, so start must succeed first. Each input is followed by settle, so the program has
 * handled it before the next step, reset or save.
 */
#include "SnapshotSession.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "app/popups/CMessageBoxWnd.h"
#include "app/popups/CPopupMessageWnd.h"
#include "app/follow/AppRules.h"
#include "app/settings/DataFolder.h"
#include "app/settings/ProfileNames.h"
#include "platform/focus/OpenWindowList.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "app/shell/CPelmoMainWnd.h"
#include "app/shell/CPelmoMiceApp.h"
#include "app/texts/Languages.h"
#include "app/pages/ControlNames.h"
#include "device/DeviceContext.h"
#include "device/InProcessEntryPoints.h"
#include "platform/dialogs/WindowMessageBox.h"
#include "platform/graphics/PngWriter.h"
#include "platform/graphics/Surface.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "platform/system/InstallLayout.h"
#include "platform/time/Clock.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CListUI.h"
#include "ui/core/CUIManager.h"

namespace pelmo::tools {

using namespace pelmo::platform;
namespace n = pelmo::app::names;

namespace {

// How long the program may take to show what the mouse holds.
constexpr std::uint64_t kStartTimeoutMs = 30000;

// The same few applications on every run, whatever the desktop shows.
class SampleOpenWindows final : public OpenWindowList {
public:
    std::vector<std::string> applications() override { return {"Blender", "firefox", "Gimp", "org.kde.krita"}; }
};

// A few rules and names, so that the applications page shows its rows.
bool writeSampleRules(const app::DataFolder& folder, std::string* error)
{
    app::AppRules rules;
    app::ProfileNames names;
    // taken is true only when every add and setName call returns false. The && chain stops at the
    // first call that returns true, so the later calls are not made.
    const bool taken = !rules.add("Gimp", 2) && !rules.add("steam", 3) && !rules.add("firefox", 1)
                       && !names.setName(2, "Drawing") && !names.setName(3, "Games");
    rules.setNoMatchProfile(1);
    if (!taken || !rules.write(app::AppRules::defaultPath()) || !names.write(folder.profileNamesPath())) {
        *error = "cannot write the sample rules: " + rules.lastError() + names.lastError();
        return false;
    }
    return true;
}

} // namespace

SnapshotSession::SnapshotSession(std::uint8_t languageIndex, std::string home)
    : languageIndex_(languageIndex), home_(std::move(home))
{
}

SnapshotSession::~SnapshotSession() = default;

bool SnapshotSession::start(std::string* error)
{
    // Without its skin the program still runs, unskinned, and every picture
    // would show bare controls on white: refuse instead.
    const std::string skin = InstallLayout::current().resourceFolder() + std::string(app::languageInfo(languageIndex_).skinFolder);
    if (!std::filesystem::is_directory(skin)) {
        *error = "the skin " + skin + " is missing; build the pelmo_skins target first";
        return false;
    }
    // The language the program starts in is the one its settings file names.
    const app::DataFolder folder = app::DataFolder::forThisProgram(home_);
    // The data folder must exist before the profile names and the language are written into it.
    if (!folder.createFolders(error))
        return false;
    // The program's instance lock goes into a login session of its own, so a
    // PelmoMice the user runs is neither found nor disturbed.
    const std::string session = home_ + "/session";
    ::mkdir(session.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
    // The rules and the follower's autostart entry stay in the scratch home
    // too.
    ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
    // Runs after XDG_CONFIG_HOME is set, so the rules written to AppRules::defaultPath stay out of
    // the user's own configuration.
    if (!writeSampleRules(folder, error))
        return false;
    std::unique_ptr<app::SettingsStore> store = app::SettingsStore::create();
    if (!app::SettingsFiles(*store, folder).writeLanguage(languageIndex_)) {
        *error = "cannot write the language into " + folder.configPath();
        return false;
    }

    // The emulated mouse in memory; its pauses take no time.
    auto libraryPauses = std::make_unique<VirtualClock>();
    // The pointer is taken before the clock moves into the context, which owns it from then on.
    // pausedMs reads the clock through it.
    libraryPauses_ = libraryPauses.get();
    // Replaced before the program exists, so the program starts against the emulated backend.
    device::replaceHidContext(
        std::make_unique<HidContext>(std::make_unique<EmulatedHidBackend>(), std::move(libraryPauses)));

    auto backend = std::make_unique<HeadlessDisplay>();
    // Kept raw before WindowSystem takes ownership, because clicks and key presses go through it.
    display_ = backend.get();
    display_->useRealClock();
    auto windows = std::make_unique<WindowSystem>(std::move(backend));
    app::CommandLine options;
    options.home = home_;
    auto linkPauses = std::make_unique<VirtualClock>();
    linkPauses_ = linkPauses.get();
    app::SessionServices services;
    services.openWindows = [](std::string*) { return std::make_unique<SampleOpenWindows>(); };
    program_ = std::make_unique<app::CPelmoMiceApp>(options, std::move(services), std::move(linkPauses));
    const auto entries = device::inProcessEntryPoints();
    // Maps a device library symbol name to its in-process entry point, or to nullptr for an
    // unknown name.
    const app::DeviceLibrary::Resolver resolve = [&entries](const char* name) -> void* {
        auto found = entries.find(name);
        return found == entries.end() ? nullptr : found->second;
    };
    if (!program_->InitInstance(std::move(windows), messages_, &resolve)) {
        *error = "the program did not start";
        return false;
    }
    app::CPelmoMainWnd& window = program_->MainWindow();
    // Runs the event loop until the main window is initialised and no longer busy, and gives up
    // after kStartTimeoutMs.
    if (!program_->Windows().loop().runUntil([&] { return window.initialised() && !window.busy(); },
                                             kStartTimeoutMs)) {
        *error = "the program did not finish reading the emulated mouse in time";
        return false;
    }
    // Handles what is still queued once the window is ready, so the first picture shows a finished
    // page.
    settle();
    return true;
}

std::uint64_t SnapshotSession::pausedMs() const
{
    // Sums both virtual clocks. A clock that start has not installed counts as 0, so 1200 ms in
    // the library and 300 ms on the link give 1500.
    return (libraryPauses_ ? libraryPauses_->nowMs() : 0) + (linkPauses_ ? linkPauses_->nowMs() : 0);
}

// Every action calls this, so its effects are handled and drawn before the next action.
void SnapshotSession::settle() { program_->Windows().loop().runUntilIdle(); }

bool SnapshotSession::click(std::string_view name)
{
    return clickControl(program_->MainWindow().Manager().LookupControl(name));
}

bool SnapshotSession::clickItem(std::string_view listName, int index)
{
    auto* list = dynamic_cast<ui::CListUI*>(program_->MainWindow().Manager().LookupControl(listName));
    // False when the control is not a CListUI or index is not below its item count.
    return list && index < list->GetCount() && clickControl(list->GetItemAt(index));
}

bool SnapshotSession::setText(std::string_view name, std::string_view text)
{
    ui::CControlUI* control = program_->MainWindow().Manager().LookupControl(name);
    if (!control)
        return false;
    // Sets the text directly, with no key events, then settles so what the change sets off is
    // handled.
    control->SetText(std::string(text));
    settle();
    return true;
}

bool SnapshotSession::clickControl(ui::CControlUI* control)
{
    // A hidden control counts as missing, so a scene fails instead of clicking where nothing is
    // shown.
    if (!control || !control->IsVisible())
        return false;
    const Rect at = control->GetPos();
    // Clicks the centre in client coordinates, rounded down, turned into screen coordinates. A
    // control at left 10, right 31, top 4 and bottom 20 is clicked at client (20, 12).
    const Point screen = program_->Windows().clientToScreen(
        program_->MainWindow().GetHWND(), Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    display_->click(screen.x, screen.y);
    settle();
    return true;
}

void SnapshotSession::pressKey(unsigned virtualKey)
{
    display_->pressKey(virtualKey);
    settle();
}

bool SnapshotSession::openPopup(int kind)
{
    ui::CControlUI* owner = program_->MainWindow().Manager().LookupControl(n::kQuitBtn.name);
    auto* popup = new app::CPopupMessageWnd(popupOpen_, kind);
    // The popup is deleted here when the quit button is missing or Init fails. After a successful
    // Init it is not deleted here.
    if (!owner || !popup->Init(owner, 0, 0)) {
        delete popup;
        return false;
    }
    settle();
    return true;
}

bool SnapshotSession::openMessageBox(int kind)
{
    ui::CControlUI* owner = program_->MainWindow().Manager().LookupControl(n::kQuitBtn.name);
    auto* box = new app::CMessageBoxWnd(popupOpen_, kind);
    if (!owner || !box->Init(owner, 0, 0)) {
        delete box;
        return false;
    }
    settle();
    return true;
}

void SnapshotSession::showNotice(std::string_view caption, std::string_view text, MessageIcon icon,
                                 const std::function<void()>& whileShown)
{
    WindowSystem& windows = program_->Windows();
    WindowMessageBox box(windows, program_->MainWindow().GetHWND());
    // Runs once the box is shown. It drains the loop so the box is drawn, runs whileShown, then
    // closes the box.
    box.setWhenShown([&](WindowHandle shown) {
        windows.loop().runUntilIdle();
        whileShown();
        windows.sendMessage(shown, WM_CLOSE);
    });
    box.show(caption, text, icon);
    settle();
}

bool SnapshotSession::reset()
{
    WindowSystem& windows = program_->Windows();
    const WindowHandle main = program_->MainWindow().GetHWND();
    // Confirmations are cancelled, so the main window forgets them too.
    for (int round = 0; round < 4; ++round) {
        bool open = false;
        for (WindowHandle each : windows.topLevelWindows())
            open = open || (each != main && windows.isVisible(each) && windows.className(each) == "PopupWnd");
        if (!open)
            break;
        pressKey(VK_ESCAPE);
    }
    // Any other window still visible, a popup that ignored Escape included, is sent WM_CLOSE.
    for (WindowHandle each : windows.topLevelWindows())
        if (each != main && windows.isWindow(each) && windows.isVisible(each))
            windows.sendMessage(each, WM_CLOSE);
    settle();
    // Goes back to the first page, the optical sensor tab and the first profile. The && chain
    // stops at the first control that is missing or hidden.
    return click(n::kMainControlBtn.name) && click(n::kSensorOpticalBtn.name) && click(n::kProfileOptions[0].name);
}

bool SnapshotSession::save(const std::string& path, std::string* error)
{
    settle();
    WindowSystem& windows = program_->Windows();
    // The main window's area in screen coordinates is copied from the composed screen to the
    // picture's origin. A window at (100, 50) sized 800×600 gives an 800×600 PNG.
    const Rect area = windows.windowRect(program_->MainWindow().GetHWND());
    // Outside the window's outline the picture stays transparent, so the
    // bevelled corners and the title tab read on any page background.
    const Surface screen = windows.composeScreen(0x00000000);
    Surface picture(area.width(), area.height());
    picture.copyFrom(screen, area, 0, 0);
    return PngWriter::write(picture, path, error);
}

} // namespace pelmo::tools
