#include "ui/dialogs/BuiltinFileDialog.h"

#include "platform/dialogs/ModalLoop.h"
#include "ui/dialogs/CFileChooserWnd.h"

namespace pelmo::ui {

std::optional<std::string> BuiltinFileDialog::run(bool save, const platform::FileRequest& request)
{
    platform::ModalLoop modal(windows_, owner_);
    CFileChooserWnd chooser(request, save);
    if (!chooser.Open(windows_, modal.owner()))
        return std::nullopt;
    chooser.SetModal(&modal);
    if (whenShown_)
        whenShown_(chooser);
    modal.run([&chooser] { return chooser.IsClosed(); });
    // The loop ended with the chooser still up: the program is quitting.
    if (!chooser.IsClosed())
        chooser.Cancel();
    return chooser.Result();
}

} // namespace pelmo::ui
