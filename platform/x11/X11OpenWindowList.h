#pragma once

#include <memory>
#include <string>

#include "platform/focus/OpenWindowList.h"

namespace pelmo::platform {

// The X server's open windows: the window manager lists its client windows
// in the root window's _NET_CLIENT_LIST. The list has a connection of its
// own, opened for as long as the list lives.
class X11OpenWindowList final : public OpenWindowList {
public:
    // Connects to `display` (empty: $DISPLAY); null with `error` set.
    static std::unique_ptr<X11OpenWindowList> connect(const std::string& display, std::string* error);
    ~X11OpenWindowList() override;
    X11OpenWindowList(const X11OpenWindowList&) = delete;
    X11OpenWindowList& operator=(const X11OpenWindowList&) = delete;

    std::vector<std::string> applications() override;

private:
    struct State;
    explicit X11OpenWindowList(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace pelmo::platform
