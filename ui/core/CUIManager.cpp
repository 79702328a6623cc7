/*
 * Runs the UI of one native window: the window is bound to this manager through a window property,
 * and the manager keeps the root control tree with its name table, the focus, hover, click and key
 * targets, timers, option groups and paint resources. It turns window messages into control events
 * and notifications. TranslateMessage is installed as the loop's pre-translate hook and gives keys
 * to PreMessageHandling for Tab, shortcuts and system keys, while HandleWindowMessage handles a
 * window's messages after draining queued notifications and offering them to listeners. Controls
 * that leave the tree wait in a deferred list until a posted cleanup message deletes them. An
 * event handler may destroy the manager, so every method that calls out watches alive_ and stops
 * touching members once it has expired.
 */
#include "ui/core/CUIManager.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <cctype>

#include "platform/graphics/Font.h"
#include "platform/graphics/FontSystem.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/painter/CUIPainter.h"
#include "ui/resources/UIResources.h"

namespace pelmo::ui {

using namespace pelmo::platform;

namespace {

// The window property that binds a window to its manager, so that the loop
// finds the manager of a message's window.
constexpr const char* managerProperty = "PelmoUIManager";

// The outline colour drawn round each repainted part while showDirty_ is set, so the parts a paint
// covers can be seen.
constexpr std::uint32_t dirtyOutline = 0xFFFF0000;
// Thick enough to see on the skins' busy pictures, thin enough to leave the
// control's own look.
constexpr int focusMarkWidth = 2;

// The predicate for LookupControl(Point). The flags already narrow the walk to visible, enabled
// controls under the point, and the walk runs top first, so the first control offered is the
// topmost one and becomes the answer.
CControlUI* acceptAny(CControlUI* control, void*) { return control; }

} // namespace

// The repaint handler given to the image cache invalidates the whole client area, and it does
// nothing until Init has bound a window system and a window.
CUIManager::CUIManager()
    : defaultFont_(FontSystem::defaultGuiFontDescription())
{
    resources_.images().SetRepaintHandler([this] {
        if (window_ != NoWindow && windows_)
            windows_->invalidateRect(window_, nullptr, false);
    });
}

// Teardown order matters. alive_ expires first, so any method still on the stack sees the manager
// gone. Deferred controls are deleted and queued notifications dropped before the root. root_ is
// cleared before the tree is deleted, so code running during that deletion never reaches a
// half-destroyed root. Window-side state is released only if Init ran, and the property is removed
// only while it still names this manager.
CUIManager::~CUIManager()
{
    alive_.Expire();
    DestroyDelayedCleanup();
    asyncNotifications_.clear();
    CControlUI* root = std::exchange(root_, nullptr);
    delete root;
    if (windows_) {
        timers_.KillAll(*windows_);
        tooltip_.Destroy(*windows_);
        if (captured_)
            windows_->releaseCapture();
        if (ManagerOf(*windows_, window_) == this)
            windows_->removeProperty(window_, managerProperty);
    }
}

// Every caller of this needs Init to have run. Methods that may run before Init test windows_
// directly instead.
WindowSystem& CUIManager::Windows() const
{
    assert(windows_ && "Init binds the manager to its window system");
    return *windows_;
}

// May be called again to move the manager to another window; the old window's property is removed
// first, but only if it still points here. With NoWindow no property is set, so ManagerOf never
// finds this manager. One pre-translate hook serves all managers, and a hook already installed
// stays.
void CUIManager::Init(WindowSystem& windows, WindowHandle window)
{
    if (windows_ && ManagerOf(*windows_, window_) == this)
        windows_->removeProperty(window_, managerProperty);
    windows_ = &windows;
    window_ = window;
    if (window != NoWindow)
        windows.setProperty(window, managerProperty, reinterpret_cast<std::intptr_t>(this));
    if (!windows.loop().hasPreTranslate())
        windows.loop().setPreTranslate(&CUIManager::TranslateMessage);
}

// Reverses the cast Init made when it stored this manager in the window property. NoWindow answers
// none without asking the window system.
CUIManager* CUIManager::ManagerOf(WindowSystem& windows, WindowHandle window)
{
    if (window == NoWindow)
        return nullptr;
    return reinterpret_cast<CUIManager*>(windows.property(window, managerProperty));
}

// Every pointer into the old tree (focus, hover, click, key) is cleared first. The old root is
// then queued for deferred deletion rather than deleted, since this may run inside one of its own
// handlers. The new tree is bound, marked for a full layout and repainted, so the next Paint
// places it over the client area. A null root is refused and leaves the old root in place.
bool CUIManager::AttachRoot(CControlUI* root)
{
    if (!root)
        return false;
    focus_ = hover_ = click_ = keyControl_ = nullptr;
    HideTooltip();
    if (root_)
        QueueForDeletion(root_);
    root_ = root;
    InitControls(root, nullptr);
    root->SetUpdateNeeded(true);
    updateNeeded_ = true;
    if (window_ != NoWindow)
        Windows().invalidateRect(window_, nullptr, false);
    return true;
}

// A null parent keeps the control's current parent: a tree attached as root keeps none, and a
// subtree re-initialised in place keeps its container. Names are registered only after the control
// is bound.
void CUIManager::InitControls(CControlUI* control, CControlUI* parent)
{
    if (!control)
        return;
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    RegisterNames(control);
}

// Walks the whole subtree, hidden and disabled controls included, container before children. The
// predicate never accepts, so every control is visited. Unnamed controls are skipped, and
// try_emplace keeps the first control registered under a name, so a later duplicate cannot be
// found by name.
void CUIManager::RegisterNames(CControlUI* control)
{
    control->LookupControl(
        [](CControlUI* each, void* data) -> CControlUI* {
            auto* self = static_cast<CUIManager*>(data);
            if (!each->GetName().empty())
                self->names_.try_emplace(each->GetName(), each);
            return nullptr;
        },
        this, UIFIND_ALL | UIFIND_ME_FIRST);
}

// Clears every reference the manager holds to a control that is going away. That covers the input
// targets, the root, its timers and names, and the sender of queued notifications, which then go
// out with no sender. It also covers the after-paint and deferred lists and its option groups.
// Groups left empty are removed, as in LeaveOptionGroup. The tooltip hides only when the hovered
// control goes.
void CUIManager::ReapObjects(CControlUI* control)
{
    if (control == focus_)
        focus_ = nullptr;
    if (control == hover_) {
        hover_ = nullptr;
        HideTooltip();
    }
    if (control == click_)
        click_ = nullptr;
    if (control == keyControl_)
        keyControl_ = nullptr;
    if (control == root_)
        root_ = nullptr;
    if (windows_)
        timers_.KillControl(*windows_, control);
    std::erase_if(names_, [control](const auto& entry) { return entry.second == control; });
    for (UINotification& notification : asyncNotifications_)
        if (notification.sender == control)
            notification.sender = nullptr;
    std::erase(postPaint_, control);
    std::erase(delayedCleanup_, control);
    for (auto& [group, members] : optionGroups_)
        std::erase(members, control);
    std::erase_if(optionGroups_, [](const auto& entry) { return entry.second.empty(); });
}

// Finds only names registered through RegisterNames; a control renamed after registration stays
// under its old key.
CControlUI* CUIManager::LookupControl(std::string_view name) const
{
    auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

// The point is in client coordinates and the search starts from the root; with no root attached
// the answer is none.
CControlUI* CUIManager::LookupControl(Point point) const
{
    if (!root_)
        return nullptr;
    return root_->LookupControl(acceptAny, &point, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Collects every control the predicate accepts, not just the first: the inner predicate always
// answers none, so the walk never stops early. UIFIND_ME_FIRST is always added, so containers come
// before their children; SetNextTabControl uses this order as the Tab order.
std::vector<CControlUI*> CUIManager::LookupControls(FindControlProc proc, void* data, unsigned flags) const
{
    struct Collect {
        FindControlProc proc;
        void* data;
        std::vector<CControlUI*> found;
    } collect{proc, data, {}};
    if (root_)
        root_->LookupControl(
            [](CControlUI* control, void* state) -> CControlUI* {
                auto* collecting = static_cast<Collect*>(state);
                if (collecting->proc(control, collecting->data))
                    collecting->found.push_back(control);
                return nullptr;
            },
            &collect, flags | UIFIND_ME_FIRST);
    return collect.found;
}

// Stamps the event with the last known mouse position and with the key state at this moment, not
// at the time of the message that caused it. Before Init both the timestamp and the key state are
// 0.
UIEvent CUIManager::MakeEvent(UIEventType type, CControlUI* sender, WParam wParam, LParam lParam) const
{
    UIEvent event;
    event.type = type;
    event.sender = sender;
    event.timestamp = windows_ ? windows_->tickCount() : 0;
    event.mouse = mouse_;
    event.keyState = KeyState();
    event.wParam = wParam;
    event.lParam = lParam;
    return event;
}

// A key or button counts as down when keyState answers a negative value; each one found down sets
// its UIKeyState bit.
std::uint16_t CUIManager::KeyState() const
{
    const WindowSystem* windows = windows_;
    if (!windows)
        return 0;
    unsigned state = 0;
    state |= windows->keyState(VK_RBUTTON) < 0 ? UIKeyStateRButton : 0u;
    state |= windows->keyState(VK_LBUTTON) < 0 ? UIKeyStateLButton : 0u;
    state |= windows->keyState(VK_SHIFT) < 0 ? UIKeyStateShift : 0u;
    state |= windows->keyState(VK_CONTROL) < 0 ? UIKeyStateControl : 0u;
    state |= windows->keyState(VK_MENU) < 0 ? UIKeyStateAlt : 0u;
    return static_cast<std::uint16_t>(state);
}

// The event is taken by value, so a handler that changes it does not change the caller's copy. A
// null control is ignored, which lets callers pass a target that may be unset.
void CUIManager::SendEvent(CControlUI* control, UIEvent event)
{
    if (control)
        control->Event(event);
}

// Focus moves in a fixed order. The window takes the system focus if it lacks it. Next, the old
// control hears KillFocus and then killfocus. Only then does the new control take the focus and
// hear SetFocus and setfocus, and only if it belongs to this manager and is visible and enabled;
// otherwise the focus stays empty, so SetFocus(nullptr) just clears it. The mark's old and new
// rectangles are invalidated so the mark follows.
void CUIManager::SetFocus(CControlUI* control)
{
    WindowSystem& windows = Windows();
    if (windows.focus() != window_ && control != focus_)
        windows.setFocus(window_);
    if (control == focus_)
        return;
    if (focusMarkShown_)
        Invalidate(FocusMarkRect());
    const LifeToken::Watcher alive = alive_.Watch();
    if (CControlUI* old = focus_) {
        SendEvent(old, MakeEvent(UIEventType::KillFocus, control));
        if (alive.Expired())
            return;
        DispatchNotification(old, "killfocus");
        if (alive.Expired())
            return;
        // focus_ stays on the old control while it hears KillFocus and killfocus, so its handlers
        // still see it as focused.
        focus_ = nullptr;
    }
    if (control && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
        focus_ = control;
        if (focusMarkShown_)
            Invalidate(FocusMarkRect());
        SendEvent(control, MakeEvent(UIEventType::SetFocus, control));
        if (alive.Expired())
            return;
        DispatchNotification(control, "setfocus");
    }
}

// Gives the focused tab stop clipped by each ancestor's rectangle, so the mark never draws outside
// its containers, and stops early once the result is empty. Example: a control at (10,10)-(110,40)
// in a parent at (0,0)-(80,100) gives (10,10)-(80,40). The answer is empty when no visible tab
// stop has the focus.
Rect CUIManager::FocusMarkRect() const
{
    if (!focus_ || !focus_->IsVisible() || !(focus_->ControlFlags() & UIFLAG_TABSTOP))
        return Rect{};
    Rect rect = focus_->GetPos();
    for (const CControlUI* ancestor = focus_->GetParent(); ancestor && !rect.isEmpty(); ancestor = ancestor->GetParent())
        rect = rect.intersected(ancestor->GetPos());
    return rect;
}

// Only a real change invalidates. Paint draws the mark, so invalidating its rectangle is what
// shows or erases it.
void CUIManager::ShowFocusMark(bool shown)
{
    if (focusMarkShown_ == shown)
        return;
    focusMarkShown_ = shown;
    Invalidate(FocusMarkRect());
}

// Tab order is the order of a container-first walk over visible, enabled tab stops. From the
// focused stop the next index wraps round. With no focused stop in the list, forward starts at the
// first and backward at the last. Example with 3 stops and the focus at index 0: forward gives 1,
// backward gives (0+3-1)%3 = 2. Answers false only when no stop qualifies.
bool CUIManager::SetNextTabControl(bool forward)
{
    // Before the first layout the controls have no place yet: the focus
    // moves once they have.
    if (updateNeeded_ && window_ != NoWindow) {
        // Paint sees this flag after its layout and calls back here; the invalidate makes sure
        // that paint comes.
        focusNeeded_ = true;
        Windows().invalidateRect(window_, nullptr, false);
        return true;
    }
    focusNeeded_ = false;
    std::vector<CControlUI*> stops = LookupControls(
        [](CControlUI* control, void*) -> CControlUI* {
            return (control->ControlFlags() & UIFLAG_TABSTOP) ? control : nullptr;
        },
        nullptr, UIFIND_VISIBLE | UIFIND_ENABLED);
    // A control with no room on screen (a placeholder, or one its container
    // hides) would take the focus out of sight.
    std::erase_if(stops, [this](CControlUI* control) {
        Rect shown = control->GetPos();
        for (const CControlUI* ancestor = control->GetParent(); ancestor && !shown.isEmpty();
             ancestor = ancestor->GetParent())
            shown = shown.intersected(ancestor->GetPos());
        // The focused control is kept even when it is out of sight, so the search can still step
        // on from its place.
        return shown.isEmpty() && control != focus_;
    });
    if (stops.empty())
        return false;
    const auto at = std::find(stops.begin(), stops.end(), focus_);
    std::size_t next;
    if (at == stops.end())
        next = forward ? 0 : stops.size() - 1;
    else if (forward)
        next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
    else
        next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    SetFocus(stops[next]);
    return true;
}

// Fails without a control or a window. The table records which control owns which timer, so
// WM_TIMER can route each tick back to its owner.
bool CUIManager::SetTimer(CControlUI* control, unsigned id, unsigned milliseconds)
{
    if (!control || window_ == NoWindow)
        return false;
    return timers_.Set(Windows(), window_, control, id, milliseconds);
}

bool CUIManager::KillTimer(CControlUI* control, unsigned id) { return timers_.Kill(Windows(), control, id); }

void CUIManager::KillTimer(CControlUI* control) { timers_.KillControl(Windows(), control); }

void CUIManager::KillAllTimers() { timers_.KillAll(Windows()); }

// captured_ lets WM_SETCURSOR keep the cursor unchanged during a drag, and lets the destructor
// release a capture that is still held.
void CUIManager::SetCapture()
{
    Windows().setCapture(window_);
    captured_ = true;
}

void CUIManager::ReleaseCapture()
{
    Windows().releaseCapture();
    captured_ = false;
}

namespace {
// Refuses null and duplicates, so each listener, filter or control is held once; false when
// nothing was added.
template <class T>
bool addOnce(std::vector<T*>& list, T* item)
{
    if (!item || std::find(list.begin(), list.end(), item) != list.end())
        return false;
    list.push_back(item);
    return true;
}
// False when the item was not in the list.
template <class T>
[[nodiscard]] bool removeOnce(std::vector<T*>& list, T* item)
{
    return std::erase(list, item) > 0;
}

// Offers something to each entry of a list of listeners or filters until
// one takes it (`offer` returns true). An entry may add or remove entries,
// so the list is read by index afresh at each step, or destroy the manager
// that owns the list, after which the list is never touched again. True
// when an entry took it.
template <class T, class Offer>
bool offerEach(const std::vector<T*>& list, const LifeToken::Watcher& manager, Offer offer)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool taken = offer(list[i]);
        // Expiry is checked before the list is read again, because the list belonged to the
        // manager that was destroyed.
        if (taken || manager.Expired())
            return taken;
    }
    return false;
}

// Offers a message to filters until one handles it, whose result goes to
// `filtered`. True when one handled it.
[[nodiscard]] bool offerToFilters(const std::vector<IMessageFilterUI*>& filters, const LifeToken::Watcher& manager,
                    unsigned message, WParam wParam, LParam lParam, LResult& filtered)
{
    // Each filter asked overwrites filtered, but callers read it only when a filter handled the
    // message.
    return offerEach(filters, manager, [&](IMessageFilterUI* filter) {
        bool handled = false;
        filtered = filter->FilterMessage(message, wParam, lParam, handled);
        return handled;
    });
}
} // namespace

// Notification listeners receive every notification after the sender's own OnNotify delegates have
// run.
bool CUIManager::AddNotificationListener(INotifyUI* listener) { return addOnce(notifiers_, listener); }
bool CUIManager::RemoveNotificationListener(INotifyUI* listener) { return removeOnce(notifiers_, listener); }
// Prefilters see messages in PreMessageHandling before key navigation; message listeners see them
// in HandleWindowMessage before the built-in handling.
bool CUIManager::AddMessagePrefilter(IMessageFilterUI* filter) { return addOnce(preFilters_, filter); }
bool CUIManager::RemoveMessagePrefilter(IMessageFilterUI* filter) { return removeOnce(preFilters_, filter); }
bool CUIManager::AddMessageListener(IMessageFilterUI* filter) { return addOnce(filters_, filter); }
bool CUIManager::RemoveMessageListener(IMessageFilterUI* filter) { return removeOnce(filters_, filter); }
// After-paint controls draw through PaintAfterTree over the finished tree, in every painted part.
bool CUIManager::AddAfterPaint(CControlUI* control) { return addOnce(postPaint_, control); }
bool CUIManager::RemoveAfterPaint(CControlUI* control) { return removeOnce(postPaint_, control); }

// Takes the control out of its parent at once but keeps it bound to this manager. Deletion waits
// for the posted UIMSG_DELAYED_CLEANUP, so a control may queue itself from its own handler.
// Queuing twice keeps one entry. Without a window no message is posted, and the control waits for
// a later cleanup or the destructor.
void CUIManager::QueueForDeletion(CControlUI* control)
{
    if (!control)
        return;
    control->SetManager(this, nullptr, false);
    if (std::find(delayedCleanup_.begin(), delayedCleanup_.end(), control) == delayedCleanup_.end())
        delayedCleanup_.push_back(control);
    if (window_ != NoWindow)
        Windows().postMessage(window_, UIMSG_DELAYED_CLEANUP, 0, 0);
}

// The list is swapped out first. A destructor that queues more controls then adds to a fresh list,
// handled by its own cleanup message, instead of changing the list being walked.
void CUIManager::DestroyDelayedCleanup()
{
    std::vector<CControlUI*> controls;
    controls.swap(delayedCleanup_);
    for (CControlUI* control : controls)
        delete control;
}

// Builds the notification for the overload below, which fills in the mouse position and the
// timestamp.
void CUIManager::DispatchNotification(CControlUI* sender, std::string_view type, WParam wParam, LParam lParam,
                                      bool async)
{
    UINotification notification;
    notification.type = type;
    notification.sender = sender;
    notification.wParam = wParam;
    notification.lParam = lParam;
    DispatchNotification(notification, async);
}

// A sent notification is delivered before this returns. An async one waits in a queue that
// HandleWindowMessage drains at its start and end. Only the first queued notification posts
// WM_NULL, since one message drains the whole queue.
void CUIManager::DispatchNotification(UINotification& notification, bool async)
{
    notification.mouse = mouse_;
    notification.timestamp = windows_ ? windows_->tickCount() : 0;
    if (async) {
        // A queued notification waits for the next message of the window;
        // the window is sent one so that it never waits for the user.
        if (asyncNotifications_.empty() && window_ != NoWindow)
            Windows().postMessage(window_, WM_NULL, 0, 0);
        asyncNotifications_.push_back(notification);
        return;
    }
    Deliver(notification);
}

// The sender's OnNotify delegates run first, then each listener in turn. The offer always answers
// false, so no listener can keep the notification from the others. Answers false when the manager
// was destroyed on the way, so callers stop.
bool CUIManager::Deliver(UINotification& notification)
{
    const LifeToken::Watcher alive = alive_.Watch();
    if (notification.sender) {
        notification.sender->OnNotify.Invoke(&notification);
        if (alive.Expired())
            return false;
    }
    offerEach(notifiers_, alive, [&notification](INotifyUI* listener) {
        listener->OnNotification(notification);
        return false;
    });
    return !alive.Expired();
}

// Taking the front keeps the queue order. Each notification is removed before delivery, so one
// queued during delivery goes to the back and is still delivered in this loop. The loop stops if a
// delivery destroyed the manager, which also destroyed the queue.
void CUIManager::DeliverQueuedNotifications()
{
    while (!asyncNotifications_.empty()) {
        UINotification notification = asyncNotifications_.front();
        asyncNotifications_.erase(asyncNotifications_.begin());
        if (!Deliver(notification))
            return;
    }
}

// Ignores empty group names and null options. The first join creates the group, and each member
// joins once.
void CUIManager::JoinOptionGroup(std::string_view group, CControlUI* option)
{
    if (group.empty() || !option)
        return;
    auto found = optionGroups_.find(group);
    if (found == optionGroups_.end())
        found = optionGroups_.emplace(std::string(group), std::vector<CControlUI*>{}).first;
    addOnce(found->second, option);
}

// Answers a pointer into the map, valid until the group changes or is removed; none for an unknown
// group.
const std::vector<CControlUI*>* CUIManager::OptionGroupMembers(std::string_view group) const
{
    auto found = optionGroups_.find(group);
    return found == optionGroups_.end() ? nullptr : &found->second;
}

// Removing the last member also removes the group.
void CUIManager::LeaveOptionGroup(std::string_view group, CControlUI* option)
{
    auto found = optionGroups_.find(group);
    if (found == optionGroups_.end())
        return;
    std::erase(found->second, option);
    if (found->second.empty())
        optionGroups_.erase(found);
}

void CUIManager::ClearOptionGroups() { optionGroups_.clear(); }

int CUIManager::RegisterFont(const FontDescription& description) { return resources_.AddFont(description); }

// An index past this manager's fonts falls back to the parent manager, so a child window can use
// the fonts its parent registered. A negative index gives this manager's default font. An index no
// manager in the chain knows gives the default font of the last manager asked.
const Font& CUIManager::GetFont(int index) const
{
    if (index >= 0 && static_cast<std::size_t>(index) < resources_.FontCount())
        return resources_.GetFont(index);
    if (parentManager_ && index >= 0)
        return parentManager_->GetFont(index);
    return resources_.DefaultFont();
}

// Sets both the kept description and the default font the resources paint with.
void CUIManager::SetDefaultFont(const FontDescription& description)
{
    defaultFont_ = description;
    resources_.SetDefaultFont(description);
}

int CUIManager::DefaultFontHeight() const { return resources_.DefaultFont().metrics().height; }

const LoadedImage* CUIManager::CacheImage(std::string_view name, std::string_view type, std::uint32_t mask)
{
    return resources_.images().CacheImage(name, type, mask);
}

const LoadedImage* CUIManager::FindImage(std::string_view name) const
{
    // The cache's lookup needs a non-const object, hence the const_cast in a const method.
    return const_cast<UIPaintResources&>(resources_).images().FindImage(name);
}

const LoadedImage* CUIManager::FindOrLoadImage(std::string_view name, std::string_view type, std::uint32_t mask)
{
    return resources_.images().FindOrLoadImage(name, type, mask);
}

bool CUIManager::DropImage(std::string_view name) { return resources_.images().DropImage(name); }
void CUIManager::DropAllImages() { resources_.images().DropAllImages(); }
void CUIManager::ReloadImages() { resources_.images().ReloadImages(); }

// try_emplace keeps the first list given for an element; later lists for the same element are
// ignored.
void CUIManager::AddDefaultAttributes(std::string_view element, std::string_view list)
{
    defaultAttributes_.try_emplace(std::string(element), std::string(list));
}

// Falls back to the parent manager, so a child window inherits its defaults unless it defines its
// own for that element.
std::optional<std::string> CUIManager::LookupDefaultAttributes(std::string_view element) const
{
    auto found = defaultAttributes_.find(element);
    if (found != defaultAttributes_.end())
        return found->second;
    if (parentManager_)
        return parentManager_->LookupDefaultAttributes(element);
    return std::nullopt;
}

// Resizes the window only while no root is attached; after that the size is only stored.
void CUIManager::SetInitSize(int cx, int cy)
{
    initSize_ = UISize{cx, cy};
    if (!root_ && window_ != NoWindow)
        Windows().setWindowPos(window_, ZOrder::Keep, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Empty rectangles, such as FocusMarkRect when nothing is focused, are skipped.
void CUIManager::Invalidate(const Rect& rect)
{
    if (window_ != NoWindow && !rect.isEmpty())
        Windows().invalidateRect(window_, &rect, false);
}

// The tooltip belongs to the window system, so before Init there is nothing to hide.
void CUIManager::HideTooltip()
{
    if (windows_)
        tooltip_.Hide(*windows_);
}

// Layout runs before drawing. A root that needs an update is placed over the whole client area,
// and the kept background is dropped; otherwise each visible control that needs an update is
// re-placed at its own position. The first layout over a non-empty client area sends windowinit,
// and a pending Tab move runs after layout, once controls have places. Each invalid part then gets
// the tree, the after-paint controls, the focus mark and the dirty outline, in that order.
void CUIManager::Paint()
{
    WindowSystem& windows = Windows();
    const LifeToken::Watcher alive = alive_.Watch();
    if (updateNeeded_) {
        // Cleared before layout, so a layout request made during painting leaves it set; the end
        // of Paint turns that into another invalidate.
        updateNeeded_ = false;
        const Rect client = windows.clientRect(window_);
        if (!client.isEmpty() && root_) {
            if (root_->IsUpdateNeeded()) {
                root_->SetPos(client);
                background_ = Surface();
            } else {
                const std::vector<CControlUI*> pending = LookupControls(
                    [](CControlUI* control, void*) -> CControlUI* {
                        return control->IsUpdateNeeded() ? control : nullptr;
                    },
                    nullptr, UIFIND_VISIBLE);
                for (CControlUI* control : pending)
                    control->SetPos(control->GetPos());
            }
            if (firstLayout_) {
                firstLayout_ = false;
                DispatchNotification(root_, "windowinit");
                if (alive.Expired())
                    return;
            }
        }
    }
    if (focusNeeded_)
        SetNextTabControl();
    if (alive.Expired())
        return;

    PaintStruct paint = windows.beginPaint(window_);
    if (paint.surface && root_) {
        Surface& surface = *paint.surface;
        // The background is captured before any control draws, once per width, and each part then
        // starts from that copy.
        if (keepBackground_ && background_.width() != surface.width()) {
            // The window's first background stays under the controls.
            background_ = Surface(surface.width(), surface.height());
            background_.copyFrom(surface, surface.bounds(), 0, 0);
        }
        // Painters get the mouse position through the resources that each UIDC carries.
        resources_.mouseX = mouse_.x;
        resources_.mouseY = mouse_.y;
        for (const Rect& part : paint.parts) {
            if (keepBackground_)
                surface.copyFrom(background_, part, part.left, part.top);
            UIDC dc{&surface, part, nullptr, &resources_};
            root_->Paint(dc, part);
            // Walks a copy, because PaintAfterTree may add or remove after-paint controls. The
            // clip is reset each time because a control may narrow it.
            for (CControlUI* control : std::vector<CControlUI*>(postPaint_)) {
                dc.clip = part;
                control->PaintAfterTree(dc);
            }
            if (focusMarkShown_) {
                const Rect mark = FocusMarkRect();
                // The mark is stroked only where it falls inside this part.
                dc.clip = part.intersected(mark);
                if (!dc.clip.isEmpty())
                    CUIPainter::StrokeRect(dc, mark, focusMarkWidth, resources_.focusMarkColour);
            }
            if (showDirty_) {
                dc.clip = part;
                CUIPainter::StrokeRect(dc, part, 1, dirtyOutline);
            }
        }
    }
    windows.endPaint(window_, paint);
    if (updateNeeded_)
        windows.invalidateRect(window_, nullptr, false);
}

// Mouse tracking is requested again after each hover or leave has cleared the flag. The old
// hovered control hears MouseLeave and the tooltip hides, then the new one hears MouseEnter. The
// move goes to the pressed control while one is held, otherwise to the hovered one. A point over a
// control of another manager changes nothing.
bool CUIManager::HandleMouseMove(LParam lParam)
{
    WindowSystem& windows = Windows();
    if (!mouseTracking_) {
        windows.trackMouseEvent(window_, TME_HOVER | TME_LEAVE, tooltip_.HoverTime(windows));
        mouseTracking_ = true;
    }
    mouse_ = Point{xFromLParam(lParam), yFromLParam(lParam)};
    CControlUI* newHover = LookupControl(mouse_);
    if (newHover && newHover->GetManager() != this)
        return true;
    const LifeToken::Watcher alive = alive_.Watch();
    if (newHover != hover_ && hover_) {
        // hover_ is cleared before MouseLeave goes out, so the handler already sees no hovered
        // control.
        CControlUI* old = std::exchange(hover_, nullptr);
        SendEvent(old, MakeEvent(UIEventType::MouseLeave, old));
        if (alive.Expired())
            return true;
        HideTooltip();
    }
    if (newHover != hover_ && newHover) {
        hover_ = newHover;
        SendEvent(newHover, MakeEvent(UIEventType::MouseEnter, newHover));
        if (alive.Expired())
            return true;
    }
    if (click_)
        SendEvent(click_, MakeEvent(UIEventType::MouseMove, click_, 0, lParam));
    else if (newHover && newHover == hover_)
        SendEvent(newHover, MakeEvent(UIEventType::MouseMove, newHover, 0, lParam));
    return true;
}

// A window without a handle is left entirely to the caller. Queued notifications go out first,
// then listeners may take the message, and only then does the built-in switch run.
bool CUIManager::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam, LResult& result)
{
    if (window_ == NoWindow)
        return false;
    const LifeToken::Watcher alive = alive_.Watch();
    DeliverQueuedNotifications();
    if (alive.Expired())
        return false;
    LResult filtered = 0;
    // Listeners are asked before any built-in handling, so they can take even WM_PAINT away from
    // the manager.
    const bool taken = offerToFilters(filters_, alive, message, wParam, lParam, filtered);
    if (alive.Expired())
        return true;
    if (taken) {
        result = filtered;
        return true;
    }

    WindowSystem& windows = Windows();
    bool handled = false;
    result = 0;
    auto pointAt = [lParam] { return Point{xFromLParam(lParam), yFromLParam(lParam)}; };
    switch (message) {
    case UIMSG_DELAYED_CLEANUP:
        DestroyDelayedCleanup();
        handled = true;
        break;
    // Before the window closes, each input target is let go in order: the hovered control hears
    // MouseLeave, a pressed control hears ButtonUp, and the focus is cleared. The owner window
    // then takes the focus back, and handled stays false.
    case WM_CLOSE: {
        if (CControlUI* hovered = hover_)
            SendEvent(hovered, MakeEvent(UIEventType::MouseLeave, hovered));
        if (alive.Expired())
            return false;
        if (CControlUI* clicked = std::exchange(click_, nullptr))
            SendEvent(clicked, MakeEvent(UIEventType::ButtonUp, clicked));
        if (alive.Expired())
            return false;
        SetFocus(nullptr);
        if (alive.Expired())
            return false;
        if (const WindowHandle owner = windows.owner(window_); owner != NoWindow)
            windows.setFocus(owner);
        break;
    }
    // Answering 1 marks the background as erased, so nothing is erased under the controls before
    // they paint.
    case WM_ERASEBKGND:
        result = 1;
        handled = true;
        break;
    case WM_PAINT:
        Paint();
        handled = true;
        break;
    // The target surface arrives in wParam. Only the tree is painted into it, without after-paint
    // controls, the focus mark or the kept background.
    case WM_PRINTCLIENT:
        if (auto* target = reinterpret_cast<Surface*>(wParam); target && root_) {
            UIDC dc{target, target->bounds(), nullptr, &resources_};
            root_->Paint(dc, target->bounds());
            handled = true;
        }
        break;
    // A limit of zero or less leaves the system's own track size for that axis.
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<MinMaxInfo*>(lParam)) {
            if (minInfo_.cx > 0)
                info->minTrackSize.x = minInfo_.cx;
            if (minInfo_.cy > 0)
                info->minTrackSize.y = minInfo_.cy;
            if (maxInfo_.cx > 0)
                info->maxTrackSize.x = maxInfo_.cx;
            if (maxInfo_.cy > 0)
                info->maxTrackSize.y = maxInfo_.cy;
        }
        break;
    // The focused control hears the new size first. The root only asks for layout here; Paint then
    // places it over the new client area.
    case WM_SIZE:
        if (focus_)
            SendEvent(focus_, MakeEvent(UIEventType::WindowSize, focus_));
        if (alive.Expired())
            return false;
        if (root_)
            root_->RequestLayout();
        break;
    // Only timers in this manager's table are handled. The control gets the id it asked for, not
    // the window timer id.
    case WM_TIMER:
        if (const UITimerTable::Record* record = timers_.Find(window_, wParam)) {
            SendEvent(record->control, MakeEvent(UIEventType::Timer, record->control, record->id));
            handled = true;
        }
        break;
    // A hover ends the tracking, so the next mouse move requests it again. The tooltip shows over
    // the control under the point.
    case WM_MOUSEHOVER: {
        mouseTracking_ = false;
        const Point point = pointAt();
        CControlUI* control = LookupControl(point);
        if (!control)
            break;
        if (hover_)
            SendEvent(hover_, MakeEvent(UIEventType::MouseHover, hover_, wParam, lParam));
        if (alive.Expired())
            return true;
        if (const std::string tip = control->GetToolTip(); !tip.empty()) {
            tooltip_.Show(windows, window_, control->GetPos(), tip);
        }
        handled = true;
        break;
    }
    // The synthetic move at (-1,-1) lies outside the client area, so the hit test finds nothing
    // and the hovered control hears MouseLeave.
    case WM_MOUSELEAVE:
        HideTooltip();
        // After a hover the tracking flag is down until the pointer moves
        // again, yet a hovered control must still hear that it was left.
        if (mouseTracking_ || hover_)
            windows.sendMessage(window_, WM_MOUSEMOVE, 0, makeLParam(-1, -1));
        // Cleared after the synthetic move, because the pointer has left and the next real move
        // must request tracking again.
        mouseTracking_ = false;
        break;
    case WM_MOUSEMOVE:
        handled = HandleMouseMove(lParam);
        break;
    // A press focuses the window and hides the focus mark, since keyboard navigation ends here.
    // The control hit becomes the click target and takes capture, so its moves and its release
    // come back to it even off its rectangle. A double click does not move the focus, and controls
    // of another manager are left alone.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        ShowFocusMark(false);
        windows.setFocus(window_);
        mouse_ = pointAt();
        CControlUI* control = LookupControl(mouse_);
        if (!control || control->GetManager() != this)
            break;
        click_ = control;
        if (message != WM_LBUTTONDBLCLK)
            control->SetFocus();
        if (alive.Expired())
            return true;
        // Capture is taken only after SetFocus, which may destroy the manager.
        SetCapture();
        const UIEventType type = message == WM_LBUTTONDOWN   ? UIEventType::ButtonDown
                                 : message == WM_RBUTTONDOWN ? UIEventType::RButtonDown
                                                             : UIEventType::DblClick;
        SendEvent(control, MakeEvent(type, control, wParam, lParam));
        handled = true;
        break;
    }
    // Only the pressed control gets the release, wherever the pointer is; a release without a
    // press is ignored.
    case WM_LBUTTONUP: {
        mouse_ = pointAt();
        CControlUI* control = std::exchange(click_, nullptr);
        if (!control)
            break;
        ReleaseCapture();
        SendEvent(control, MakeEvent(UIEventType::ButtonUp, control, wParam, lParam));
        handled = true;
        break;
    }
    // The point arrives in screen coordinates. The menu event goes to the control the right button
    // pressed, and that control's pointer travels in lParam.
    case WM_CONTEXTMENU: {
        mouse_ = windows.screenToClient(window_, pointAt());
        CControlUI* control = std::exchange(click_, nullptr);
        if (!control)
            break;
        ReleaseCapture();
        SendEvent(control, MakeEvent(UIEventType::ContextMenu, control, wParam,
                                     reinterpret_cast<LParam>(control)));
        handled = true;
        break;
    }
    // The point arrives in screen coordinates. The sign of the delta becomes the low word of
    // wParam: a delta of -120 sends 1, a delta of 120 sends 0. The synthetic move afterwards
    // updates the hover, since scrolling may have brought another control under the pointer.
    case WM_MOUSEWHEEL: {
        mouse_ = windows.screenToClient(window_, pointAt());
        CControlUI* control = LookupControl(mouse_);
        if (!control || control->GetManager() != this)
            break;
        const int delta = static_cast<std::int16_t>(highWord(wParam));
        SendEvent(control, MakeEvent(UIEventType::ScrollWheel, control, makeWParam(delta < 0 ? 1 : 0, 0), lParam));
        if (alive.Expired())
            return true;
        windows.sendMessage(window_, WM_MOUSEMOVE, 0, makeLParam(mouse_.x, mouse_.y));
        handled = true;
        break;
    }
    // The control that gets KeyDown is remembered, so its KeyUp reaches it even if the focus moves
    // in between.
    case WM_KEYDOWN:
        if (CControlUI* focused = focus_) {
            UIEvent event = MakeEvent(UIEventType::KeyDown, focused, wParam, lParam);
            event.key = static_cast<char16_t>(wParam);
            keyControl_ = focused;
            SendEvent(focused, event);
            handled = true;
        }
        break;
    case WM_KEYUP:
        if (CControlUI* control = std::exchange(keyControl_, nullptr)) {
            UIEvent event = MakeEvent(UIEventType::KeyUp, control, wParam, lParam);
            event.key = static_cast<char16_t>(wParam);
            SendEvent(control, event);
            handled = true;
        }
        break;
    case WM_CHAR:
        if (CControlUI* focused = focus_) {
            UIEvent event = MakeEvent(UIEventType::Char, focused, wParam, lParam);
            event.key = static_cast<char16_t>(wParam);
            SendEvent(focused, event);
            handled = true;
        }
        break;
    // Only the client area is handled. While captured the cursor stays as it is. Otherwise only
    // controls flagged UIFLAG_SETCURSOR choose a cursor, and result 1 marks it as set.
    case WM_SETCURSOR: {
        if (lowWord(static_cast<std::uintptr_t>(lParam)) != static_cast<unsigned>(HTCLIENT))
            break;
        if (captured_) {
            result = 1;
            handled = true;
            break;
        }
        const Point point = windows.screenToClient(window_, windows.cursorPos());
        CControlUI* control = LookupControl(point);
        if (!control || !(control->ControlFlags() & UIFLAG_SETCURSOR))
            break;
        SendEvent(control, MakeEvent(UIEventType::SetCursor, control, wParam, lParam));
        result = 1;
        handled = true;
        break;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Native child windows handle their own commands and colours.
        const auto child = static_cast<WindowHandle>(static_cast<std::uint32_t>(lParam));
        if (lParam == 0 || !windows.isWindow(child))
            break;
        // The message goes back to the child with OCM_BASE added, and the child's answer becomes
        // the result.
        result = windows.sendMessage(child, OCM_BASE + message, wParam, lParam);
        handled = true;
        break;
    }
    default:
        break;
    }
    // Notifications queued by the handling above go out before returning, unless the manager is
    // gone.
    if (!alive.Expired())
        DeliverQueuedNotifications();
    return handled;
}

// Prefilters come first. Then, unless the navigationHeld_ callback says navigation is held, the
// manager handles its own keys: Tab moves the focus and shows the mark, and Alt with a character
// focuses and activates the first control whose shortcut matches. System keys reach the focused
// control without being consumed. True consumes the message.
bool CUIManager::PreMessageHandling(const WindowMessage& message, LResult& result)
{
    const LifeToken::Watcher alive = alive_.Watch();
    LResult filtered = 0;
    const bool taken = offerToFilters(preFilters_, alive, message.message, message.wParam, message.lParam, filtered);
    if (alive.Expired())
        return taken;
    if (taken) {
        result = filtered;
        return true;
    }
    if (navigationHeld_ && navigationHeld_())
        return false;
    switch (message.message) {
    case WM_KEYDOWN:
        // A rich edit that wants the Tab key would keep it; no such control
        // exists, so Tab always moves the focus.
        if (message.wParam == VK_TAB) {
            // keyState at 0 or above means Shift is up, which moves forward; Shift held moves
            // backward.
            SetNextTabControl(Windows().keyState(VK_SHIFT) >= 0);
            if (!alive.Expired())
                ShowFocusMark(true);
            return true;
        }
        break;
    // The match ignores case, since both sides go through toupper: Alt+s finds a control whose
    // shortcut is 's' or 'S'. The first match in Tab order wins.
    case WM_SYSCHAR: {
        struct Shortcut {
            char character;
        } wanted{static_cast<char>(std::toupper(static_cast<int>(message.wParam & 0xFF)))};
        const std::vector<CControlUI*> matches = LookupControls(
            [](CControlUI* control, void* data) -> CControlUI* {
                const char shortcut = static_cast<char>(std::toupper(static_cast<unsigned char>(control->GetShortcut())));
                return shortcut != 0 && shortcut == static_cast<Shortcut*>(data)->character ? control : nullptr;
            },
            &wanted, UIFIND_VISIBLE | UIFIND_ENABLED);
        if (matches.empty())
            break;
        matches.front()->SetFocus();
        if (!alive.Expired())
            matches.front()->Activate();
        return true;
    }
    // The focused control hears system keys, but they stay unconsumed.
    case WM_SYSKEYDOWN:
        if (CControlUI* focused = focus_) {
            UIEvent event = MakeEvent(UIEventType::SysKey, focused, message.wParam, message.lParam);
            event.key = static_cast<char16_t>(message.wParam);
            SendEvent(focused, event);
        }
        break;
    default:
        break;
    }
    return false;
}

// The loop's hook for every message. The manager of the message's own window gets the message
// first; a child window's message then goes to the manager of its parent.
bool CUIManager::TranslateMessage(WindowSystem& windows, const WindowMessage& message)
{
    if (message.window == NoWindow)
        return false;
    // A child window without a manager of its own (a native edit box) has
    // its keys handled by the manager of the window it sits in.
    LResult result = 0;
    if (CUIManager* own = ManagerOf(windows, message.window); own && own->PreMessageHandling(message, result))
        return true;
    if ((windows.style(message.window) & WS_CHILD) == 0)
        return false;
    CUIManager* outer = ManagerOf(windows, windows.parent(message.window));
    return outer && outer->PreMessageHandling(message, result);
}

// Installs the pre-translate hook if no Init has done so yet, then runs the loop and answers what
// run answers.
int CUIManager::RunMessageLoop(WindowSystem& windows)
{
    if (!windows.loop().hasPreTranslate())
        windows.loop().setPreTranslate(&CUIManager::TranslateMessage);
    return windows.loop().run();
}

// These settings are static and kept by UIResources, not by any one manager.
void CUIManager::SetSkinFolder(std::string_view path) { UIResources::SetSkinFolder(path); }
void CUIManager::SetSkinArchive(std::string_view name) { UIResources::SetSkinArchive(name); }
void CUIManager::SetLayoutModule(const ResourceModule* module) { UIResources::SetLayoutModule(module); }
void CUIManager::SetProgramModule(const ResourceModule* module) { UIResources::SetProgramModule(module); }
std::string CUIManager::GetModuleFolder() { return UIResources::GetModuleFolder(); }

} // namespace pelmo::ui
