#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/FileDialog.h"

namespace pelmo::platform {

class WindowSystem;

// The desktop's own file chooser, zenity or kdialog, run as a program of its
// own with an argument vector (never through a shell, so no name or title
// is ever read as a command). The chosen path is what the chooser writes to
// its standard output. While it runs, the window system's loop goes on:
// the program's windows keep painting, and the owner takes no input.
class ExternalFileDialog final : public FileDialog {
public:
    enum class Tool { Zenity, KDialog };

    // How one run of the chooser ended.
    struct Outcome {
        enum class Kind { Chosen, Cancelled, Failed } kind = Kind::Cancelled;
        std::string path;
        // Why the chooser could not be used, for Failed.
        std::string error;
    };

    ExternalFileDialog(WindowSystem& windows, Tool tool, std::string program);
    // The chooser this desktop offers on PATH: kdialog first on a KDE
    // desktop, zenity first elsewhere; none when neither is installed.
    static std::unique_ptr<ExternalFileDialog> find(WindowSystem& windows);

    [[nodiscard]] std::optional<std::string> openFile(const FileRequest& request) override;
    [[nodiscard]] std::optional<std::string> saveFile(const FileRequest& request) override;
    void setOwner(WindowHandle owner) override { owner_ = owner; }

    // One run; Failed when the chooser could not be started or ended in an
    // error, so that a caller can fall back to another chooser.
    Outcome run(bool save, const FileRequest& request);
    // The argument vector of a run, the program's name first.
    std::vector<std::string> arguments(bool save, const FileRequest& request) const;

    Tool tool() const { return tool_; }
    const std::string& program() const { return program_; }
    const std::string& lastError() const { return lastError_; }

private:
    WindowSystem& windows_;
    Tool tool_;
    std::string program_;
    WindowHandle owner_ = NoWindow;
    std::string lastError_;
};

} // namespace pelmo::platform
