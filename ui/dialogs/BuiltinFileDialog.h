#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs/FileDialog.h"

namespace pelmo::platform {
class WindowSystem;
}

namespace pelmo::ui {

class CFileChooserWnd;

// The file dialogs as the program's own chooser (CFileChooserWnd), modal
// over the owner: each call shows a chooser and runs the window system's
// loop until the user accepts or cancels it.
class BuiltinFileDialog final : public platform::FileDialog {
public:
    explicit BuiltinFileDialog(platform::WindowSystem& windows) : windows_(windows) {}

    [[nodiscard]] std::optional<std::string> openFile(const platform::FileRequest& request) override { return run(false, request); }
    [[nodiscard]] std::optional<std::string> saveFile(const platform::FileRequest& request) override { return run(true, request); }
    void setOwner(platform::WindowHandle owner) override { owner_ = owner; }

    // Called with each chooser once it is up, from inside the modal loop: a
    // test drives the chooser from here.
    void setWhenShown(std::function<void(CFileChooserWnd&)> callback) { whenShown_ = std::move(callback); }

private:
    [[nodiscard]] std::optional<std::string> run(bool save, const platform::FileRequest& request);

    platform::WindowSystem& windows_;
    platform::WindowHandle owner_ = platform::NoWindow;
    std::function<void(CFileChooserWnd&)> whenShown_;
};

} // namespace pelmo::ui
