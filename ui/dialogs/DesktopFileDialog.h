#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/dialogs/ExternalFileDialog.h"
#include "platform/dialogs/FileDialog.h"
#include "ui/dialogs/BuiltinFileDialog.h"

namespace pelmo::ui {

// The program's file dialogs: the desktop's own chooser (zenity or kdialog)
// when the program runs on an X server that has one installed, else the
// program's own. PELMO_FILE_DIALOG=builtin chooses the program's own
// always. A desktop chooser that cannot be run gives way to the program's
// own for the rest of the run, so the user is never left without one.
class DesktopFileDialog final : public platform::FileDialog {
public:
    explicit DesktopFileDialog(platform::WindowSystem& windows);

    [[nodiscard]] std::optional<std::string> openFile(const platform::FileRequest& request) override;
    [[nodiscard]] std::optional<std::string> saveFile(const platform::FileRequest& request) override;
    void setOwner(platform::WindowHandle owner) override;

    // The desktop's chooser in use; none when the program's own is.
    platform::ExternalFileDialog* external() { return external_.get(); }
    BuiltinFileDialog& builtin() { return builtin_; }

private:
    [[nodiscard]] std::optional<std::string> run(bool save, const platform::FileRequest& request);

    std::unique_ptr<platform::ExternalFileDialog> external_;
    BuiltinFileDialog builtin_;
    platform::WindowHandle owner_ = platform::NoWindow;
};

} // namespace pelmo::ui
