#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/link/IDeviceLinkView.h"
#include "ui/core/CUIManager.h"
#include "ui/core/INotifyUI.h"
#include "ui/window/CWindowWnd.h"

namespace pelmo::platform {
class DeviceMonitor;
class OpenWindowList;
class FileDialog;
class MessageBox;
class RawInputSource;
class UrlOpener;
} // namespace pelmo::platform

namespace pelmo::ui {
class CComboUI;
class COptionUI;
class CButtonUI;
class CLabelUI;
} // namespace pelmo::ui

namespace pelmo::app {

class ApplicationsPageController;
class AssignmentController;
class DeviceLink;
class DeviceWorker;
class HotPlugHandler;
struct LinkResult;
class MacroLibrary;
class MacroPageController;
class ProfileBarNames;
class ProfileFileFlow;
class PerformancePageController;
class SensorPageController;
class SettingsFiles;
class SupportPageController;
struct SettingsStore;

// What the main window works with; all of it outlives the window.
struct MainWindowContext {
    SettingsStore& store;
    SettingsFiles& files;
    MacroLibrary& macros;
    DeviceLink& link;
    DeviceWorker& worker;
    platform::MessageBox& messages;
    // Opens the support page's web pages.
    platform::UrlOpener& urls;
    // The folder the skins are in, with its trailing separator.
    std::string programFolder;
    // `languageIndex`, owned by the application.
    std::uint8_t& languageIndex;
    // The file-open and file-save dialogs.
    platform::FileDialog& fileDialog;
    // Opens the system's device monitor for the hot-plug handling; null
    // (with the reason, if the system refused) when there is none.
    std::function<std::unique_ptr<platform::DeviceMonitor>(std::string* error)> openDeviceMonitor = {};
    // The applications page's files, the pelmoctl its autostart entry
    // starts, and the list of the applications with a window open.
    std::string rulesPath = {};
    std::string profileNamesPath = {};
    std::string pelmoctl = {};
    std::function<std::unique_ptr<platform::OpenWindowList>(std::string* error)> openWindows = {};
};

// The program's only main window: the shaped, skinned window with the page
// tabs and the four pages, the language box, the LED switch, master reset
// and quit. It finds its controls by name, filters clicks while a popup is up
// or the mouse is missing, highlights the mouse picture under the pointer,
// and dispatches its controls' notifications and the popups' answers.
// Transfers with the mouse run on the device worker; while one runs the
// window keeps painting and shows the wait cursor and a dimmed Apply. Only
// the page tabs and the language box take clicks then, Apply says why it
// waits, and keys wait too: nothing may edit the store being transferred.
class CPelmoMainWnd final : public ui::CWindowWnd, public ui::INotifyUI, public IDeviceLinkView {
public:
    static constexpr const char* kWindowClass = "MSUIMainFrame";
    static constexpr unsigned kShowInstanceMessage = 1127;  // WM_USER + 103
    static constexpr unsigned kBlinkTimer = 13;
    static constexpr unsigned kLeftWarningTimer = 14;
    static constexpr std::uint32_t kMacroLimitPopup = 0x0800;
    static constexpr std::uint32_t kApplyPopup = 0x1000;
    static constexpr std::uint32_t kMasterResetPopup = 0x2000;
    static constexpr std::uint32_t kExitPopup = 0x4000;
    static constexpr std::uint32_t kNotDetectedPopup = 0x8000;

    explicit CPelmoMainWnd(MainWindowContext context);
    ~CPelmoMainWnd() override;

    // The macro page; none before the window is created.
    MacroPageController* MacroPage() { return macroPage_.get(); }

    ui::CUIManager& Manager() { return manager_; }

    // IDeviceLinkView.
    void refreshProfileView(int profile) override;
    int currentProfile() const override { return currentProfile_; }
    void selectProfileTab(int profile) override;
    [[nodiscard]] bool showLighting(bool on) override;
    void applyLayoutForLanguage() override;

    int currentPage() const { return currentPage_; }
    int sensorMode() const { return sensorMode_; }
    [[nodiscard]] bool notDetected() const { return notDetected_; }
    std::uint32_t popupFlags() const { return popupFlags_; }
    [[nodiscard]] bool popupOpen() const { return popupOpen_; }
    [[nodiscard]] bool assignMenuOpen() const { return assignMenuOpen_; }
    [[nodiscard]] bool leftWarningShown() const { return leftWarningShown_; }
    // A transfer with the mouse is running on the worker.
    [[nodiscard]] bool busy() const { return busy_; }
    // The window has been shown and has started asking for the mouse.
    [[nodiscard]] bool initialised() const { return initialised_; }
    // The profile bar's Load, Save and Cancel; there once the window is.
    ProfileFileFlow& profileFiles() { return *profileFiles_; }
    HotPlugHandler& HotPlug() { return *hotPlug_; }
    const SupportPageController* supportPage() const { return supportPage_.get(); }
    const ApplicationsPageController* applicationsPage() const { return applicationsPage_.get(); }
    const ProfileBarNames* profileBarNames() const { return profileBarNames_.get(); }

protected:
    std::string WindowClassName() const override { return kWindowClass; }
    unsigned ClassStyle() const override;
    platform::LResult HandleWindowMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;
    void OnNotification(ui::UINotification& notification) override;

private:
    void OnCreate();
    void SetUpControls();
    void SetLanguageFont();
    void FillLanguageBox();
    platform::LResult HitTest(platform::LParam lParam) const;
    // True when the message is swallowed.
    [[nodiscard]] bool PreFilter(unsigned message, platform::LParam lParam);
    // The pre-filter while a macro records.
    [[nodiscard]] bool SwallowWhileRecording(unsigned message, platform::LParam lParam);
    // The pre-filter of a press while a transfer runs.
    [[nodiscard]] bool SwallowWhileBusy(unsigned message, platform::LParam lParam);
    void HighlightMousePicture(platform::LParam lParam);
    void EndLeftWarning();

    void OnWindowInit();
    void OnClick(ui::CControlUI& sender);
    void OnSelectChanged(ui::CControlUI& sender);
    void OnLightsSwitched(const LinkResult& result, bool on, std::uint8_t before);
    void OnLanguageSelected(ui::CComboUI& box);
    // Keeps the language in config.ini; the user hears of the first failure.
    void SaveLanguage(std::uint8_t language);
    // True when the type was a popup's answer.
    bool OnPopupAnswer(std::string_view type);
    void OpenPopup(int kind, std::uint32_t flag, ui::CControlUI& owner, platform::Point at);
    // The window manager asks the window to close.
    void RequestClose();
    // Shows the not-detected popup unless it shows already.
    void OpenNotDetectedPopup();
    // A mouse that is there but that this user may not open: a notice says
    // why and how to fix it. Any other failed open says nothing here.
    void TellMouseNotOpened(const LinkResult& opened);
    void RequestApply();
    void ConfirmedApply();
    void ConfirmedMasterReset();
    // True when everything reached the mouse and the files and nothing
    // had to be told.
    bool SaveAfterTransfer(const LinkResult& result, std::string_view what);
    // The user hears that an apply, or a master reset, reached the mouse and
    // the files.
    void TellApplied();
    void ReportFailure(const LinkResult& result, std::string_view what);
    // After an apply that may have left profiles partly written: the apply
    // confirmation again, whose OK applies what the window shows.
    void OfferApplyAgain();

    // From the submission of a transfer to the end of its completion the
    // window shows it is busy.
    void BeginTransfer();
    void EndTransfer();
    void ShowBusy(bool busy);

    template <typename Control>
    Control* Find(std::string_view name) const;

    MainWindowContext context_;
    ui::CUIManager manager_;
    std::unique_ptr<ProfileFileFlow> profileFiles_;
    std::unique_ptr<HotPlugHandler> hotPlug_;
    std::unique_ptr<platform::RawInputSource> rawInput_;
    std::unique_ptr<MacroPageController> macroPage_;
    std::unique_ptr<SensorPageController> sensorPage_;
    std::unique_ptr<PerformancePageController> performancePage_;
    std::unique_ptr<SupportPageController> supportPage_;
    std::unique_ptr<ApplicationsPageController> applicationsPage_;
    std::unique_ptr<ProfileBarNames> profileBarNames_;

    std::uint8_t currentProfile_ = 0;
    std::uint8_t currentButton_ = 0;
    std::uint8_t currentPage_ = 0;
    std::uint8_t sensorMode_ = 0;
    bool notDetected_ = false;
    bool assignMenuOpen_ = false;
    std::uint32_t popupFlags_ = 0;
    bool leftWarningShown_ = false;
    bool popupOpen_ = false;
    bool deviceOpen_ = false;
    bool busy_ = false;
    bool initialised_ = false;
    bool languageNotSavedTold_ = false;

    std::unique_ptr<AssignmentController> assignment_;
};

} // namespace pelmo::app
