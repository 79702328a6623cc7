#pragma once

#include <memory>
#include <string>

#include "platform/focus/ActiveWindowSource.h"

namespace pelmo::platform {

// The X server's window in front: the window manager names it in the root
// window's _NET_ACTIVE_WINDOW, whose changes arrive as PropertyNotify; the
// window's WM_CLASS gives its instance and class, _NET_WM_PID its process.
// The source has a connection of its own.
class X11ActiveWindowSource final : public ActiveWindowSource {
public:
    // Connects to `display` (empty: $DISPLAY); null with `error` set.
    static std::unique_ptr<X11ActiveWindowSource> connect(const std::string& display, std::string* error);
    ~X11ActiveWindowSource() override;
    X11ActiveWindowSource(const X11ActiveWindowSource&) = delete;
    X11ActiveWindowSource& operator=(const X11ActiveWindowSource&) = delete;

    std::string name() const override { return "X11"; }
    int fd() const override;
    std::optional<ActiveWindow> readChanges() override;
    std::optional<ActiveWindow> initialWindow() override;
    bool closed() const override { return false; }

private:
    struct State;
    explicit X11ActiveWindowSource(std::unique_ptr<State> state);
    ActiveWindow activeWindow() const;

    std::unique_ptr<State> state_;
};

} // namespace pelmo::platform
