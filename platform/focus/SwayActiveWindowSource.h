#pragma once

#include <memory>
#include <string>

#include "platform/focus/ActiveWindowSource.h"

namespace pelmo::platform {

// sway's and i3's IPC socket: the window in front from the tree when it
// connects, then from the "window" events whose change is "focus". A
// Wayland window is named by its app_id, an X11 one by its WM_CLASS; both
// by their process's executable.
class SwayActiveWindowSource final : public ActiveWindowSource {
public:
    // Connects to the socket at `socketPath`, asks for the tree and
    // subscribes to window events; null with `error` set. `desktop` names
    // the desktop in the log.
    static std::unique_ptr<SwayActiveWindowSource> connect(const std::string& socketPath, const std::string& desktop,
                                                           std::string* error);
    ~SwayActiveWindowSource() override;
    SwayActiveWindowSource(const SwayActiveWindowSource&) = delete;
    SwayActiveWindowSource& operator=(const SwayActiveWindowSource&) = delete;

    std::string name() const override { return desktop_; }
    int fd() const override { return fd_; }
    std::optional<ActiveWindow> readChanges() override;
    std::optional<ActiveWindow> initialWindow() override { return initial_; }
    bool closed() const override { return closed_; }

private:
    SwayActiveWindowSource(int fd, std::string desktop);

    int fd_;
    std::string desktop_;
    std::string buffer_;
    bool closed_ = false;
    std::optional<ActiveWindow> initial_;
};

} // namespace pelmo::platform
