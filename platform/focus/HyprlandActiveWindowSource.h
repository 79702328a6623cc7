#pragma once

#include <memory>
#include <string>

#include "platform/focus/ActiveWindowSource.h"

namespace pelmo::platform {

// Hyprland's event socket (.socket2.sock): one line per event, the window
// in front from "activewindow>>CLASS,TITLE". The window in front when it
// connects comes from the request socket (.socket.sock, "j/activewindow"),
// which also gives its process.
class HyprlandActiveWindowSource final : public ActiveWindowSource {
public:
    // `folder` holds the instance's two sockets; null with `error` set when
    // the event socket cannot be reached.
    static std::unique_ptr<HyprlandActiveWindowSource> connect(const std::string& folder, std::string* error);
    ~HyprlandActiveWindowSource() override;
    HyprlandActiveWindowSource(const HyprlandActiveWindowSource&) = delete;
    HyprlandActiveWindowSource& operator=(const HyprlandActiveWindowSource&) = delete;

    std::string name() const override { return "Hyprland"; }
    int fd() const override { return fd_; }
    std::optional<ActiveWindow> readChanges() override;
    std::optional<ActiveWindow> initialWindow() override { return initial_; }
    bool closed() const override { return closed_; }

    // The folder of the instance the environment names
    // ($XDG_RUNTIME_DIR/hypr/SIGNATURE, or /tmp/hypr/SIGNATURE where an older
    // Hyprland keeps it); empty when $HYPRLAND_INSTANCE_SIGNATURE is unset.
    static std::string instanceFolder();

private:
    explicit HyprlandActiveWindowSource(int fd);

    int fd_;
    std::string buffer_;
    bool closed_ = false;
    std::optional<ActiveWindow> initial_;
};

} // namespace pelmo::platform
