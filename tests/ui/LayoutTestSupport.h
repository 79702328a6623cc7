/*
 * Helpers for layout tests. LayoutWindow creates a real top-level window and, while handling
 * WM_CREATE, binds its CUIManager to the window, builds the control tree with a caller-supplied
 * function, attaches it as the root and registers itself as a notification listener. Every later
 * message goes to the manager first and reaches the CWindowWnd default only when the manager
 * leaves it. Each notification is recorded as its type, sender name and wParam, which count()
 * queries; find() looks controls up by name. inkBounds measures where drawing landed on a surface.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Surface.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/builder/IDialogBuilderCallback.h"

namespace pelmo::test {

// A top-level window at the screen's top-left corner (so screen and client
// coordinates agree) whose tree a CLayoutBuilder builds for its manager when
// the window is created. It records every notification.
class LayoutWindow : public ui::CWindowWnd, public ui::INotifyUI {
public:
    using Build = std::function<ui::CControlUI*(ui::CLayoutBuilder&, ui::CUIManager&)>;

    // One recorded notification; sender holds the control's name, or "-" when there was no sender.
    struct Notification {
        std::string type;
        std::string sender;
        platform::WParam wParam = 0;
    };

    // build_ is set in the initialiser list, ahead of Create, because handling WM_CREATE calls it.
    LayoutWindow(platform::WindowSystem& windows, int width, int height, Build build) : build_(std::move(build))
    {
        // The window sits at 0, 0 so screen and client coordinates agree.
        Create(windows, platform::NoWindow, "layout", platform::WS_POPUP | platform::WS_VISIBLE, 0, 0, 0, width, height);
    }
    // Builds layout text (which begins with "<") or a layout file.
    LayoutWindow(platform::WindowSystem& windows, int width, int height, const std::string& layout,
                 ui::IDialogBuilderCallback* callback = nullptr)
        : LayoutWindow(windows, width, height, [layout, callback](ui::CLayoutBuilder& layoutBuilder, ui::CUIManager& windowManager) {
              // layout and callback are captured by value because build_ outlives the
              // constructor's arguments.
              return layoutBuilder.Create(layout, {}, callback, &windowManager);
          })
    {
    }

    void OnNotification(ui::UINotification& notification) override
    {
        // A null sender is stored as "-" so such notifications can still be counted by sender.
        notifications.push_back(Notification{notification.type,
                                             notification.sender ? notification.sender->GetName() : std::string("-"),
                                             notification.wParam});
    }
    std::size_t count(const std::string& type, const std::string& sender) const
    {
        // Counts the recorded notifications that match both the type and the sender's name.
        return static_cast<std::size_t>(std::count_if(notifications.begin(), notifications.end(),
                                                      [&](const Notification& each) {
                                                          return each.type == type && each.sender == sender;
                                                      }));
    }
    std::size_t count(const std::string& type) const
    {
        return static_cast<std::size_t>(std::count_if(notifications.begin(), notifications.end(),
                                                      [&](const Notification& each) { return each.type == type; }));
    }

    // The named control as the class it is expected to be, or none.
    template <class Control>
    Control* find(const std::string& name)
    {
        // dynamic_cast yields null both when no control has the name and when the control is of
        // another class.
        return dynamic_cast<Control*>(manager.LookupControl(name));
    }

    ui::CUIManager manager;
    ui::CLayoutBuilder builder;
    // The root returned by the build function; it stays null, and nothing is attached, when the
    // build returns none.
    ui::CControlUI* built = nullptr;
    std::vector<Notification> notifications;

protected:
    std::string WindowClassName() const override { return "LayoutTestWnd"; }
    unsigned ClassStyle() const override { return platform::CS_DBLCLKS; }
    platform::LResult HandleWindowMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (message == platform::WM_CREATE) {
            // The manager is bound to the window before the build, since the build function is
            // handed that manager.
            manager.Init(Windows(), GetHWND());
            built = build_(builder, manager);
            if (built)
                manager.AttachRoot(built);
            // Registration happens even when nothing was built, so notifications are still
            // recorded.
            manager.AddNotificationListener(this);
            return 0;
        }
        platform::LResult result = 0;
        // When the manager consumes a message it has filled result, and that value is returned.
        if (manager.HandleWindowMessage(message, wParam, lParam, result))
            return result;
        return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
    }

private:
    Build build_;
};

// The smallest rectangle within `area` of the pixels that differ from
// `background`; empty when there are none.
inline platform::Rect inkBounds(const platform::Surface& surface, const platform::Rect& area,
                                std::uint32_t background)
{
    // The bounds start inverted, with left at area.right and top at area.bottom, so the first
    // differing pixel pulls them in; a lone pixel at (3, 4) gives {3, 4, 4, 5}.
    platform::Rect ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (surface.pixel(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    // If no pixel differed the bounds are still inverted, count as empty and are returned as a
    // default Rect.
    return ink.isEmpty() ? platform::Rect{} : ink;
}

} // namespace pelmo::test
