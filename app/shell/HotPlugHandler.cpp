/*
 * Tracks the mouse's comings and goings for the main window. The backend watches the device
 * monitor's descriptor, each change read from it is sent to the main window as WM_DEVICECHANGE,
 * and the window hands the change back to onDeviceChange. Removals and arrivals reopen the mouse
 * on the device worker and carry on in completion callbacks; an arrival chains the reopen, the
 * firmware wait and the connect. arriving_, arrivalMissed_ and retriesLeft_ decide whether a
 * failed open is tried again at once, on the retry timer, or not until the next arrival.
 */
#include "app/shell/HotPlugHandler.h"

#include <algorithm>
#include <cctype>

#include "app/link/DeviceLink.h"
#include "app/link/DeviceWorker.h"
#include "app/shell/ConnectNotice.h"
#include "platform/devices/DeviceMonitor.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/window/DisplayBackend.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::app {

using namespace pelmo::platform;

namespace {

// Titles and class names are read up to this many characters.
constexpr std::size_t kNameLimit = 100;

[[nodiscard]] bool sameText(std::string_view text, std::string_view wanted)
{
    // The comparison ignores case and needs the whole text to match, after the text is cut to
    // kNameLimit characters: "NOTICE BY APP" matches "Notice by App", but "Notice by App 2" does
    // not.
    text = text.substr(0, kNameLimit);
    return text.size() == wanted.size()
           && std::equal(text.begin(), text.end(), wanted.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
              });
}

std::string fourAfter(std::string_view text, std::string_view marker)
{
    // Returns up to four characters after the first occurrence of the marker (fewer at the end of
    // the text), and an empty string when the marker is absent.
    const std::size_t at = text.find(marker);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + marker.size(), 4));
}

} // namespace

HotPlugHandler::HotPlugHandler(HotPlugContext context) : context_(std::move(context)) {}

HotPlugHandler::~HotPlugHandler()
{
    // The backend's callback and the timer both lead back to this handler, so both are removed
    // before it goes.
    context_.windows.killTimer(context_.mainWindow, kArrivalRetryTimer);
    if (monitor_ && monitor_->fd() >= 0)
        context_.windows.backend().unwatchFd(monitor_->fd());
}

void HotPlugHandler::registerDeviceNotifications()
{
    // Opens at most one monitor. Without an openMonitor function the program hears of no device
    // changes.
    if (monitor_ || !context_.openMonitor)
        return;
    std::string error;
    monitor_ = context_.openMonitor(&error);
    if (!monitor_) {
        // A null monitor with no error means there is nothing to monitor, and nothing is shown.
        if (!error.empty())
            context_.messages.show("Notice by App", "Can't register device notification: " + error,
                                   MessageIcon::Warning);
        return;
    }
    context_.windows.backend().watchFd(monitor_->fd(), [this] { deliverChanges(); });
}

void HotPlugHandler::deliverChanges()
{
    // The message carries the address of an element of the vector that readChanges returned, which
    // lives only as long as this loop.
    for (DeviceChange& change : monitor_->readChanges())
        context_.windows.sendMessage(context_.mainWindow, WM_DEVICECHANGE, change.event,
                                     reinterpret_cast<LParam>(&change.broadcast));
}

HotPlugHandler::InterfaceIdentity HotPlugHandler::identify(std::string_view interfacePath)
{
    // "\\?\" goes, then everything from the last "#" (the interface class).
    std::string path(interfacePath.size() > 4 ? interfacePath.substr(4) : std::string_view());
    // For "\\?\hid#vid_251f&pid_1002&mi_01#7&ab&0&0000#{class}", dropping 4 characters and cutting
    // at the last '#' leaves "hid#vid_251f&pid_1002&mi_01#7&ab&0&0000". Uppercasing and turning
    // '#' into '\' then gives the enumerator "HID", vendor "251F" and product "1002". Paths of 4
    // characters or fewer give empty fields.
    if (const std::size_t last = path.rfind('#'); last != std::string::npos)
        path.resize(last);
    for (char& c : path)
        c = c == '#' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    InterfaceIdentity identity;
    identity.enumerator = path.substr(0, path.find('\\'));
    identity.vendor = fourAfter(path, "VID_");
    identity.product = fourAfter(path, "PID_");
    return identity;
}

bool HotPlugHandler::isMouse(std::string_view interfacePath)
{
    const InterfaceIdentity identity = identify(interfacePath);
    return identity.enumerator == "HID" && identity.vendor == "251F" && identity.product == "1002";
}

LResult HotPlugHandler::onDeviceChange(WParam event, LParam broadcast)
{
    // Only arrivals and completed removals with a broadcast attached are handled; every path
    // returns 0.
    if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || broadcast == 0)
        return 0;
    const auto& header = *reinterpret_cast<const DeviceBroadcast*>(broadcast);
    // The name is read only for device interface broadcasts.
    if (header.deviceType != DBT_DEVTYP_DEVICEINTERFACE || !isMouse(header.name))
        return 0;
    if (event == DBT_DEVICEREMOVECOMPLETE)
        onRemoval();
    else
        onArrival();
    return 0;
}

void HotPlugHandler::onRemoval()
{
    // The mouse has more than one interface: it is gone only when none opens.
    context_.link.reconnectMouse(context_.worker, [this](const LinkResult& opened) {
        // deviceOpen follows every reopen. If the reopen succeeds, another interface of the mouse
        // is still there and nothing else changes.
        context_.deviceOpen = opened.ok();
        if (opened.ok())
            return;
        context_.notDetected = true;
        context_.openNotDetectedPopup();
    });
}

void HotPlugHandler::onArrival()
{
    // A second interface of a mouse that is connected changes nothing.
    if (!context_.notDetected)
        return;
    if (arriving_) {
        // This may be the interface whose node opens: kept for when the
        // attempt under way fails.
        arrivalMissed_ = true;
        return;
    }
    arriving_ = true;
    // Each fresh arrival gets 8 retries 250 ms apart, about two seconds in all, after its first
    // attempt.
    retriesLeft_ = kArrivalRetries;
    tryArrival();
}

void HotPlugHandler::tryArrival()
{
    // Cleared before every attempt, so only arrivals heard during this attempt cause an immediate
    // retry.
    arrivalMissed_ = false;
    context_.link.reconnectMouse(context_.worker, [this](const LinkResult& opened) {
        context_.deviceOpen = opened.ok();
        if (!opened.ok()) {
            arrivalFailed(opened);
            return;
        }
        context_.notDetected = false;
        context_.showBusy(true);
        // A mouse that has just arrived may answer "not ready" for a while;
        // whatever it answers in the end, the connect flow follows.
        context_.link.waitForFirmware(context_.worker, [this](const LinkResult&) {
            // The not-detected popup and any notices are closed and popupFlags cleared before the
            // connect runs.
            closeNoticeWindows();
            context_.popupFlags = 0;
            context_.link.connectMouse(context_.worker, context_.view, [this](const LinkResult&) {
                // arriving_ is cleared only when the connect has finished, whatever its result.
                arriving_ = false;
                context_.showBusy(false);
                if (auto notice = connectNotice(context_.link.lastConnect()))
                    context_.messages.show("Notice by App", notice->text, notice->icon);
            });
        });
    });
}

void HotPlugHandler::arrivalFailed(const LinkResult& failed)
{
    // A missed arrival is tried at once and uses no retry.
    if (arrivalMissed_) {
        tryArrival();
        return;
    }
    // With 8 retries, the ninth failed attempt is the one that gives up.
    if (retriesLeft_ > 0) {
        --retriesLeft_;
        context_.windows.setTimer(context_.mainWindow, kArrivalRetryTimer, kArrivalRetryMs);
        return;
    }
    // The popup stays; the next arrival tries again.
    arriving_ = false;
    // tellNotOpened may be left empty, and then nothing is shown.
    if (context_.tellNotOpened)
        context_.tellNotOpened(failed);
}

void HotPlugHandler::onTimer(std::uintptr_t id)
{
    if (id != kArrivalRetryTimer)
        return;
    // The timer is killed as soon as it fires, so each failure leads to one retry at most.
    context_.windows.killTimer(context_.mainWindow, kArrivalRetryTimer);
    // When the mouse came back some other way, or the arrival was given up meanwhile, no retry is
    // made.
    if (arriving_ && context_.notDetected)
        tryArrival();
    else
        arriving_ = false;
}

void HotPlugHandler::closeNoticeWindows()
{
    for (WindowHandle window : context_.windows.topLevelWindows()) {
        // A handle in the list may no longer be a window by the time it is reached, for example
        // one closed earlier in this loop.
        if (!context_.windows.isWindow(window))
            continue;
        const std::string title = context_.windows.title(window);
        // A window matches by either notice title or by the PopupWnd class name; closing any of
        // them marks the popup as no longer open.
        if (sameText(title, "Notice by Application") || sameText(title, "Notice by App")
            || sameText(context_.windows.className(window), "PopupWnd")) {
            context_.popupOpen = false;
            context_.windows.sendMessage(window, WM_CLOSE);
        }
    }
}

} // namespace pelmo::app
