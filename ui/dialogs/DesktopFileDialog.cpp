/*
 * Decides once, at construction, whether a desktop chooser is used: only on an X11 backend, only
 * when the environment variable does not ask for "builtin", and only if ExternalFileDialog::find
 * returns one. Each open or save tries that chooser first. A choice or a cancel is final; any
 * other outcome prints its error and drops the desktop chooser, so this call and every later one
 * use the builtin dialog. The owner is passed to both dialogs.
 */
#include "ui/dialogs/DesktopFileDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/WindowSystem.h"
#include "platform/x11/X11Display.h"

namespace pelmo::ui {

using platform::ExternalFileDialog;

DesktopFileDialog::DesktopFileDialog(platform::WindowSystem& windows) : builtin_(windows)
{
    const char* choice = std::getenv("PELMO_FILE_DIALOG");
    // Any other value of the variable, or none, leaves the choice to the backend check.
    const bool forcedBuiltin = choice && std::strcmp(choice, "builtin") == 0;
    // A chooser of the desktop needs the desktop: on the headless display
    // nobody could answer it.
    if (!forcedBuiltin && dynamic_cast<platform::X11Display*>(&windows.backend()))
        external_ = ExternalFileDialog::find(windows);
}

void DesktopFileDialog::setOwner(platform::WindowHandle owner)
{
    owner_ = owner;
    builtin_.setOwner(owner);
    if (external_)
        external_->setOwner(owner);
}

std::optional<std::string> DesktopFileDialog::run(bool save, const platform::FileRequest& request)
{
    if (external_) {
        ExternalFileDialog::Outcome outcome = external_->run(save, request);
        if (outcome.kind == ExternalFileDialog::Outcome::Kind::Chosen)
            return outcome.path;
        if (outcome.kind == ExternalFileDialog::Outcome::Kind::Cancelled)
            return std::nullopt;
        std::fprintf(stderr, "The desktop's file chooser failed (%s); the program's own is used instead\n",
                     outcome.error.c_str());
        external_.reset();
    }
    return save ? builtin_.saveFile(request) : builtin_.openFile(request);
}

std::optional<std::string> DesktopFileDialog::openFile(const platform::FileRequest& request)
{
    return run(false, request);
}

std::optional<std::string> DesktopFileDialog::saveFile(const platform::FileRequest& request)
{
    return run(true, request);
}

} // namespace pelmo::ui
