#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/FileDialog.h"
#include "ui/core/CUIManager.h"
#include "ui/core/IMessageFilterUI.h"
#include "ui/core/INotifyUI.h"
#include "ui/window/CWindowWnd.h"

namespace pelmo::platform {
class ModalLoop;
}

namespace pelmo::ui {

class CEditUI;
class CLabelUI;
class CListUI;

// The program's own file chooser, for desktops without one: the folder it
// is in, a list of its folders (with ".." to go up) and a list of its files
// that the request's first filter lets through, a name edit, OK and Cancel.
// A click on a file puts its name in the edit; a double click (or Return)
// on a folder enters it, on a file accepts it. Return accepts what the edit
// holds (a name, a path, or a folder to enter), Escape cancels. Opening
// accepts only an existing file; saving gives a name without an extension
// the request's default one, and asks for a second OK before it names a
// file that exists.
class CFileChooserWnd : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    // Names of the chooser's controls.
    static constexpr const char* folderLabelName = "chooser_folder_label";
    static constexpr const char* folderListName = "chooser_folder_list";
    static constexpr const char* fileListName = "chooser_file_list";
    static constexpr const char* nameEditName = "chooser_name_edit";
    static constexpr const char* statusLabelName = "chooser_status_label";
    static constexpr const char* okButtonName = "chooser_ok_btn";
    static constexpr const char* cancelButtonName = "chooser_cancel_btn";

    CFileChooserWnd(platform::FileRequest request, bool save);
    ~CFileChooserWnd() override;

    // Creates and shows the chooser, centred on `owner` (on the work area
    // without one). False when the window cannot be made.
    [[nodiscard]] bool Open(platform::WindowSystem& windows, platform::WindowHandle owner);
    // The modal loop the chooser runs in: it gives the owner back before
    // the chooser goes.
    void SetModal(platform::ModalLoop* modal) { modal_ = modal; }
    [[nodiscard]] bool IsClosed() const { return GetHWND() == platform::NoWindow; }
    // The accepted path, once the chooser closed with OK.
    const std::optional<std::string>& Result() const { return result_; }

    CUIManager& Manager() { return manager_; }
    const std::string& Folder() const { return folder_; }
    // Shows another folder; false (with the reason on the status line) when
    // it cannot be read.
    bool EnterFolder(const std::string& folder);
    // What OK does.
    void Accept();
    // What Cancel does.
    void Cancel();

    void OnNotification(UINotification& notification) override;
    platform::LResult FilterMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                    bool& handled) override;

protected:
    std::string WindowClassName() const override { return "FileChooserWnd"; }
    unsigned ClassStyle() const override { return platform::CS_DBLCLKS; }
    platform::LResult HandleWindowMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

private:
    void FillList(CListUI* list, const std::vector<std::string>& names);
    void SetStatus(const std::string& text);
    void Finish(std::optional<std::string> result);

    platform::FileRequest request_;
    bool save_;
    CUIManager manager_;
    platform::ModalLoop* modal_ = nullptr;
    CLabelUI* folderLabel_ = nullptr;
    CListUI* folderList_ = nullptr;
    CListUI* fileList_ = nullptr;
    CEditUI* nameEdit_ = nullptr;
    CLabelUI* statusLabel_ = nullptr;
    std::string folder_;
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
    // The existing file the user was asked about replacing.
    std::string confirmReplace_;
    bool finished_ = false;
    std::optional<std::string> result_;
};

} // namespace pelmo::ui
