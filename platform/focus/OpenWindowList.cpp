/*
 * Offers the open-application list only through an X display: with $DISPLAY unset or empty it
 * returns null and an error, otherwise X11OpenWindowList::connect decides.
 */
#include "OpenWindowList.h"

#include <cstdlib>

#include "platform/x11/X11OpenWindowList.h"

namespace pelmo::platform {

std::unique_ptr<OpenWindowList> OpenWindowList::forSession(std::string* error)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (error)
            *error = "the desktop lists its windows to no program here: there is no X display ($DISPLAY)";
        return nullptr;
    }
    return X11OpenWindowList::connect({}, error);
}

} // namespace pelmo::platform
