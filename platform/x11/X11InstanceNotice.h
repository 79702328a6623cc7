#pragma once

#include <string>
#include <string_view>

#include "platform/window/WindowMessages.h"

namespace pelmo::platform {

// What a second start of the program tells the running one: the private
// window message WM_USER + 103 for the running main window, carried across
// the X server as a client message. The second instance sends it through a
// connection of its own; the running instance's X11Display posts the
// message to the window it arrived at. Only this message travels this way:
// whatever the client message carries, no other message, and no wParam or
// lParam another client could choose, reaches a window.
class X11InstanceNotice {
public:
    // The message the running window receives, with wParam 0 and lParam 0.
    static constexpr unsigned message = WM_USER + 103;
    // The client message's type.
    static constexpr const char* atomName = "_PELMO_INSTANCE_NOTICE";

    enum class [[nodiscard]] Result { Sent, NotFound, NoDisplay };

    // Finds the first top-level window, from the top of the stack down,
    // whose WM_CLASS class equals `windowClass` without regard to case (a
    // window manager's frame is looked into), and sends it the notice.
    // `display` empty means $DISPLAY. NoDisplay with `error` set when the
    // server cannot be reached.
    static Result send(std::string_view windowClass, const std::string& display = {}, std::string* error = nullptr);
};

} // namespace pelmo::platform
