#pragma once

#include <cstdint>
#include <functional>

#include "platform/window/WindowTypes.h"

namespace pelmo::platform {

class WindowSystem;

// The modal part of a dialog: while it lasts, the owner window (the
// top-level window of the one given) takes no input, and the window
// system's loop runs inside `run` until the dialog is done, so every window
// keeps painting and every timer and watched descriptor keeps working. At
// the end the owner is enabled and activated again, unless it was disabled
// before (a dialog further out then gives it back itself).
class ModalLoop {
public:
    ModalLoop(WindowSystem& windows, WindowHandle owner);
    ~ModalLoop() { end(); }
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // Dispatches messages until `done` holds (true) or the loop has
    // received WM_QUIT (false). There is no deadline: a user may take as
    // long as they like.
    bool run(const std::function<bool()>& done);
    // Gives the owner back. A dialog window calls it before it goes away,
    // so that activation passes to the owner and not to another program.
    void end();

    // The owner's top-level window, or none.
    WindowHandle owner() const { return owner_; }

private:
    WindowSystem& windows_;
    WindowHandle owner_ = NoWindow;
    bool disabledOwner_ = false;
};

} // namespace pelmo::platform
