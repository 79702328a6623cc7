#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/WindowTypes.h"

namespace pelmo::platform {
class DeviceMonitor;
class MessageBox;
class WindowSystem;
} // namespace pelmo::platform

namespace pelmo::app {

class DeviceLink;
class DeviceWorker;
class IDeviceLinkView;
struct LinkResult;

// What the hot-plug handling works with: the link and its worker, and the
// main window's state it reads and changes. All of it outlives the handler.
struct HotPlugContext {
    DeviceLink& link;
    DeviceWorker& worker;
    IDeviceLinkView& view;
    platform::WindowSystem& windows;
    platform::MessageBox& messages;
    platform::WindowHandle mainWindow;
    // The main window's `notDetected`, `popupFlags`, `popupOpen` and `deviceOpen`.
    bool& notDetected;
    std::uint32_t& popupFlags;
    bool& popupOpen;
    bool& deviceOpen;
    // Shows the not-detected popup, unless it shows already, and sets its
    // bit of `popupFlags`.
    std::function<void()> openNotDetectedPopup;
    // The window shows a transfer running (true) or ended (false).
    std::function<void(bool)> showBusy;
    // The system's device monitor; null with an error when it refuses one,
    // null without one when there is nothing to monitor.
    std::function<std::unique_ptr<platform::DeviceMonitor>(std::string* error)> openMonitor;
    // The mouse arrived but could not be opened, even after the retries: the
    // window tells the user why, where it can say more than the popup.
    std::function<void(const LinkResult&)> tellNotOpened;
};

// Whether the mouse is there, from the main window: on each arrival or
// removal the system announces (WM_DEVICECHANGE) it checks the interface
// path, then on a removal checks by reopening whether another interface of
// the mouse is still there, and otherwise shows the not-detected state; on an
// arrival it reopens the mouse, waits for the firmware, closes the program's
// notices and runs the connect flow. The transfers run on the device worker,
// so the window keeps painting during the firmware wait.
//
// Udev brings the mouse's interfaces up one after another, and a node may
// arrive before its permissions are set: an arrival that fails is tried again
// on a timer of the main window, a few times in a short while, and an
// arrival heard while an attempt runs is remembered and tried once that
// attempt has failed. The window's loop never waits for any of it.
class HotPlugHandler {
public:
    // The main window's timer that tries a failed arrival again, how long it
    // waits and how many times it tries.
    static constexpr std::uintptr_t kArrivalRetryTimer = 31;
    static constexpr unsigned kArrivalRetryMs = 250;
    static constexpr int kArrivalRetries = 8;

    explicit HotPlugHandler(HotPlugContext context);
    ~HotPlugHandler();
    HotPlugHandler(const HotPlugHandler&) = delete;
    HotPlugHandler& operator=(const HotPlugHandler&) = delete;

    // Starts listening for device broadcasts; a refusal is told to the user
    // once and the program goes on without them.
    void registerDeviceNotifications();
    // The handler of WM_DEVICECHANGE; returns 0.
    platform::LResult onDeviceChange(platform::WParam event, platform::LParam broadcast);
    // Closes every notice window and popup of the program.
    void closeNoticeWindows();
    // The main window's WM_TIMER; any timer but the handler's is left alone.
    void onTimer(std::uintptr_t id);

    // An arrival is being brought up (reopen, firmware wait, connect).
    [[nodiscard]] bool arriving() const { return arriving_; }

    // The fields an interface path names the device by: "HID", "251F", "1002".
    struct InterfaceIdentity {
        std::string enumerator;
        std::string vendor;
        std::string product;
    };
    static InterfaceIdentity identify(std::string_view interfacePath);
    [[nodiscard]] static bool isMouse(std::string_view interfacePath);

private:
    void deliverChanges();
    void onRemoval();
    void onArrival();
    // One attempt to open the mouse after an arrival, then the connect.
    void tryArrival();
    void arrivalFailed(const LinkResult& failed);

    HotPlugContext context_;
    std::unique_ptr<platform::DeviceMonitor> monitor_;
    bool arriving_ = false;
    // An arrival was heard while an attempt ran.
    bool arrivalMissed_ = false;
    int retriesLeft_ = 0;
};

} // namespace pelmo::app
