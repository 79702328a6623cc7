#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace pelmo::platform {

// One kind of file a chooser offers: a name for people ("ZR profile
// (*.zrp)") and the shell patterns that pick its files ("*.zrp").
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;

    // Whether a file name (not a path) matches one of the patterns.
    [[nodiscard]] bool matches(std::string_view fileName) const;
};

// What a file chooser is asked for.
struct FileRequest {
    std::string title;
    // Where the chooser starts; empty for the current folder.
    std::string folder;
    // The name it proposes (saving) or preselects (opening).
    std::string fileName;
    // The first one is in force when the chooser opens.
    std::vector<FileFilter> filters;
    // Without the dot ("zrp"): a chosen name without an extension gets it.
    std::string defaultExtension;

    // The absolute start folder, with the proposed name when there is one.
    std::string startPath() const;
    // `path` with the default extension when its file name has none.
    std::string withDefaultExtension(const std::string& path) const;
};

// The file-open and file-save dialogs: the user picks a file and the caller
// gets its path, or nothing when they cancelled. The program's shell holds
// one; the desktop's chooser, the program's own or a test's script stands
// behind it.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // An existing file.
    [[nodiscard]] virtual std::optional<std::string> openFile(const FileRequest& request) = 0;
    // The file to write, which the user agreed to replace if it exists.
    [[nodiscard]] virtual std::optional<std::string> saveFile(const FileRequest& request) = 0;
    // The window the dialogs are modal over; none for no owner.
    virtual void setOwner(WindowHandle owner) { (void)owner; }
};

// Answers from a script, for tests: each dialog takes the next answer (none
// once the script has run out) and records what it was asked.
class ScriptedFileDialog final : public FileDialog {
public:
    struct Asked {
        bool save = false;
        FileRequest request;
    };

    [[nodiscard]] std::optional<std::string> openFile(const FileRequest& request) override { return answer(false, request); }
    [[nodiscard]] std::optional<std::string> saveFile(const FileRequest& request) override { return answer(true, request); }

    std::deque<std::optional<std::string>> answers;
    std::vector<Asked> asked;

private:
    [[nodiscard]] std::optional<std::string> answer(bool save, const FileRequest& request)
    {
        asked.push_back(Asked{save, request});
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> next = std::move(answers.front());
        answers.pop_front();
        return next;
    }
};

} // namespace pelmo::platform
