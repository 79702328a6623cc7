/*
 * Takes input away from the owner's top-level window for the span of a dialog and gives it back in
 * `end`; `run` only hands the wait to the window system's loop. The flag makes `end` run once, so
 * the dialog's own call and the destructor's call do not both enable the owner.
 */
#include "platform/dialogs/ModalLoop.h"

#include <limits>

#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

ModalLoop::ModalLoop(WindowSystem& windows, WindowHandle owner) : windows_(windows)
{
    if (!windows_.isWindow(owner))
        return;
    owner_ = windows_.topLevel(owner);
    // An owner that was already disabled is left as it is, and the flag stays false, so `end` will
    // not enable it.
    if (windows_.isEnabled(owner_)) {
        windows_.enableWindow(owner_, false);
        disabledOwner_ = true;
    }
}

bool ModalLoop::run(const std::function<bool()>& done)
{
    // Far enough ahead to mean "never", and clear of overflow when added to
    // the clock.
    constexpr std::uint64_t noDeadline = std::numeric_limits<std::uint64_t>::max() / 4;
    return windows_.loop().runUntil(done, noDeadline);
}

void ModalLoop::end()
{
    if (!disabledOwner_)
        return;
    disabledOwner_ = false;
    if (!windows_.isWindow(owner_))
        return;
    windows_.enableWindow(owner_, true);
    if (windows_.isVisible(owner_))
        windows_.setActiveWindow(owner_);
}

} // namespace pelmo::platform
