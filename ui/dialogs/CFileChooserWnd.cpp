/*
 * The chooser's window builds its control tree from the inline layout when it gets WM_CREATE, and
 * Open then looks the controls up, fills in the title and name, lists a start folder and shows the
 * window. EnterFolder reads one directory into sorted folder and file name vectors that mirror the
 * two lists item for item, so a list index is also an index into them. Clicks, selections, double
 * clicks, Return and Escape lead to EnterFolder, Accept or Cancel; the last two end in Finish,
 * which sets the result once and closes. WM_CLOSE marks the chooser finished and ends the modal
 * loop.
 */
#include "ui/dialogs/CFileChooserWnd.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <utility>

#include "platform/dialogs/ModalLoop.h"
#include "platform/files/AtomicFile.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListUI.h"

namespace pelmo::ui {

using namespace pelmo::platform;
namespace fs = std::filesystem;

namespace {

// The chooser in the program's colours; it names no picture, so it looks the
// same whatever skin is in force.
constexpr const char* layout = R"(<Window size="600,440" caption="0,0,0,30" defaultfontcolor="#FFE8EAED" disabledfontcolor="#FFA7A6AA">
  <Font name="DejaVu Sans" size="13" default="true" />
  <Font name="DejaVu Sans" size="13" bold="true" />
  <VerticalLayout bkcolor="#FF171A20" bordercolor="#FF3A414D" bordersize="1">
    <Label name="chooser_title_label" height="30" bkcolor="#FF0E1014" font="1" textpadding="12,0,12,0" endellipsis="true" />
    <VerticalLayout inset="12,10,12,12" childpadding="8">
      <Label name="chooser_folder_label" height="20" textcolor="#FF9AA3AF" endellipsis="true" />
      <HorizontalLayout childpadding="8">
        <List name="chooser_folder_list" width="200" header="hidden" vscrollbar="true" inset="1,1,1,1" bordercolor="#FF3A414D"
              itemtextcolor="#FFE8EAED" itemhottextcolor="#FFE8EAED" itemhotbkcolor="#FF2F3540" itemselectedbkcolor="#FF4A2227"
              itemselectedtextcolor="#FFE8EAED" itemtextpadding="6,0,6,0" itemendellipsis="true" />
        <List name="chooser_file_list" header="hidden" vscrollbar="true" inset="1,1,1,1" bordercolor="#FF3A414D"
              itemtextcolor="#FFE8EAED" itemhottextcolor="#FFE8EAED" itemhotbkcolor="#FF2F3540" itemselectedbkcolor="#FF4A2227"
              itemselectedtextcolor="#FFE8EAED" itemtextpadding="6,0,6,0" itemendellipsis="true" />
      </HorizontalLayout>
      <HorizontalLayout height="26" childpadding="8">
        <Label name="chooser_name_label" width="80" text="File name:" />
        <Edit name="chooser_name_edit" bkcolor="#FF0E1014" bordercolor="#FF3A414D" bordersize="1" textpadding="6,0,6,0"
              nativebkcolor="#FF0E1014" />
      </HorizontalLayout>
      <Label name="chooser_status_label" height="18" textcolor="#FFFFB020" endellipsis="true" />
      <HorizontalLayout height="28" childpadding="8">
        <Control />
        <Button name="chooser_ok_btn" width="88" text="OK" font="1" bkcolor="#FF262B34" bordercolor="#FFFF3C3C"
                bordersize="1" hottextcolor="#FFFF3C3C" />
        <Button name="chooser_cancel_btn" width="88" text="Cancel" font="1" bkcolor="#FF262B34" bordercolor="#FF3A414D"
                bordersize="1" hottextcolor="#FFFF3C3C" />
      </HorizontalLayout>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";

// Any failure, such as a missing path or a folder that cannot be read, counts as not a folder; the
// error_code overload does not throw.
[[nodiscard]] bool isFolder(const fs::path& path)
{
    std::error_code failure;
    return fs::is_directory(path, failure);
}

// Follows symbolic links; a FIFO, device or socket is not a regular file, and an error counts as
// false.
[[nodiscard]] bool isFile(const fs::path& path)
{
    std::error_code failure;
    return fs::is_regular_file(path, failure);
}

// Folders without a trailing separator, except the root.
std::string plain(const fs::path& path)
{
    // Resolves "." and ".." by text alone, so "/home/u/docs/.." becomes "/home/u/" and then
    // "/home/u"; the size check keeps "/" as it is.
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Whether the control is the container or inside it (a list's item has the
// focus after a click).
[[nodiscard]] bool within(const CControlUI* control, const CControlUI* container)
{
    // Walks up the parent chain; a null control gives false.
    for (; control; control = control->GetParent())
        if (control == container)
            return true;
    return false;
}

void sortNames(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Case is ignored first and byte order breaks ties, so the order is fixed even for names
        // that differ only in case: "b", "a", "A" sort as "A", "a", "b".
        const int folded = ::strcasecmp(a.c_str(), b.c_str());
        return folded != 0 ? folded < 0 : a < b;
    });
}

} // namespace

CFileChooserWnd::CFileChooserWnd(FileRequest request, bool save) : request_(std::move(request)), save_(save) {}

CFileChooserWnd::~CFileChooserWnd()
{
    // The window goes first, while the manager its messages reach still
    // exists.
    if (GetHWND() != NoWindow)
        Windows().destroyWindow(GetHWND());
}

bool CFileChooserWnd::Open(WindowSystem& windows, WindowHandle owner)
{
    if (Create(windows, owner, request_.title, WS_POPUP | WS_CLIPCHILDREN, 0) == NoWindow)
        return false;
    // WM_CREATE returns -1 for a tree that lacks any of these five, so they are looked up here
    // without a check; only the title label is optional.
    folderLabel_ = static_cast<CLabelUI*>(manager_.LookupControl(folderLabelName));
    folderList_ = static_cast<CListUI*>(manager_.LookupControl(folderListName));
    fileList_ = static_cast<CListUI*>(manager_.LookupControl(fileListName));
    nameEdit_ = static_cast<CEditUI*>(manager_.LookupControl(nameEditName));
    statusLabel_ = static_cast<CLabelUI*>(manager_.LookupControl(statusLabelName));
    if (CControlUI* title = manager_.LookupControl("chooser_title_label"))
        title->SetText(request_.title);
    nameEdit_->SetText(request_.fileName);
    // The start folder is the parent of the request's start path; when it cannot be listed the
    // process's current directory is tried, and the root last.
    const std::string start = request_.startPath();
    const fs::path startFolder = fs::path(start).parent_path();
    std::error_code failure;
    if (!EnterFolder(startFolder.string()) && !EnterFolder(fs::current_path(failure).string()))
        EnterFolder("/");
    CentreOnOwner();
    ShowWindow(true, true);
    return true;
}

// Nothing but the status line changes until the directory opens, so a failure leaves the previous
// folder and both lists as they were.
bool CFileChooserWnd::EnterFolder(const std::string& folder)
{
    std::error_code failure;
    const fs::path path = fs::absolute(folder, failure);
    if (failure) {
        SetStatus("Cannot open " + folder + ": " + failure.message());
        return false;
    }
    std::vector<std::string> folders;
    std::vector<std::string> files;
    fs::directory_iterator entries(path, failure);
    if (failure) {
        SetStatus("Cannot open " + plain(path) + ": " + failure.message());
        return false;
    }
    // Only the first filter is applied; without one, names with a leading dot are skipped, as they
    // always are for folders.
    const FileFilter* filter = request_.filters.empty() ? nullptr : &request_.filters.front();
    // An error while reading stops the listing but keeps the names read so far; the folder is
    // still entered.
    for (const fs::directory_iterator end; entries != end; entries.increment(failure)) {
        if (failure)
            break;
        const std::string name = entries->path().filename().string();
        std::error_code ignored;
        if (entries->is_directory(ignored)) {
            if (!name.empty() && name.front() != '.')
                folders.push_back(name);
        } else if (entries->is_regular_file(ignored) && (filter ? filter->matches(name) : name.front() != '.')) {
            files.push_back(name);
        }
    }
    sortNames(folders);
    sortNames(files);
    folder_ = plain(path);
    // ".." goes in after sorting, so it stays the first item; the root gets none.
    if (folder_ != "/")
        folders.insert(folders.begin(), "..");
    folders_ = std::move(folders);
    files_ = std::move(files);
    folderLabel_->SetText(folder_);
    FillList(folderList_, folders_);
    FillList(fileList_, files_);
    // A replace confirmation belongs to the folder it was asked in, so entering any folder drops
    // it along with the old status.
    confirmReplace_.clear();
    SetStatus({});
    return true;
}

// Items are added in the order of the names, which keeps each item's index equal to its index in
// folders_ or files_.
void CFileChooserWnd::FillList(CListUI* list, const std::vector<std::string>& names)
{
    list->RemoveAll();
    for (const std::string& name : names) {
        auto* item = new CListLabelElementUI;
        item->SetText(name);
        item->SetFixedHeight(22);
        list->Add(item);
    }
}

void CFileChooserWnd::SetStatus(const std::string& text)
{
    if (statusLabel_)
        statusLabel_->SetText(text);
}

void CFileChooserWnd::Accept()
{
    const std::string name = nameEdit_->GetText();
    if (name.empty()) {
        SetStatus(save_ ? "Type a name for the file." : "Choose a file.");
        return;
    }
    // A name starting with "/" is a full path; anything else is taken inside the current folder,
    // so "docs" typed in "/home/u" means "/home/u/docs".
    const fs::path typed = name.front() == '/' ? fs::path(name) : fs::path(folder_) / name;
    // A folder is entered, not accepted; the edit keeps the name when entering fails, with the
    // reason on the status line.
    if (isFolder(typed)) {
        if (EnterFolder(typed.string()))
            nameEdit_->SetText({});
        return;
    }
    std::string chosen = plain(typed);
    const std::string fileName = fs::path(chosen).filename().string();
    // A FIFO, a device or a socket exists, but is not a file to load or to
    // replace: saying it "does not exist" would leave the user puzzled.
    const auto refuseSpecial = [this](const std::string& path) {
        const std::optional<std::string> kind = specialFileKind(path);
        if (kind)
            SetStatus(fs::path(path).filename().string() + " is " + *kind + ", not a regular file.");
        return kind.has_value();
    };
    // Opening takes an existing regular file as typed, else the name with the request's default
    // extension if that file exists. When neither exists, a special file under either name is
    // reported as such before "does not exist" is given.
    if (!save_) {
        if (!isFile(chosen)) {
            const std::string completed = request_.withDefaultExtension(chosen);
            if (completed == chosen || !isFile(completed)) {
                if (!refuseSpecial(chosen) && (completed == chosen || !refuseSpecial(completed)))
                    SetStatus(fileName + " does not exist.");
                return;
            }
            chosen = completed;
        }
        Finish(chosen);
        return;
    }
    // Saving always applies the default extension, then needs an existing parent folder and a
    // target that is neither a folder nor a special file.
    chosen = request_.withDefaultExtension(chosen);
    const fs::path parent = fs::path(chosen).parent_path();
    if (!isFolder(parent)) {
        SetStatus("The folder " + plain(parent) + " does not exist.");
        return;
    }
    if (isFolder(chosen)) {
        SetStatus(fs::path(chosen).filename().string() + " is a folder.");
        return;
    }
    if (refuseSpecial(chosen))
        return;
    std::error_code failure;
    // symlink_status makes a dangling link count as existing too. The first OK stores the path and
    // stops; a second OK on the same path goes through, while another name, or entering a folder,
    // asks again.
    if (fs::exists(fs::symlink_status(chosen, failure)) && confirmReplace_ != chosen) {
        confirmReplace_ = chosen;
        SetStatus(fs::path(chosen).filename().string() + " exists already. Press OK again to replace it.");
        return;
    }
    Finish(chosen);
}

void CFileChooserWnd::Cancel() { Finish(std::nullopt); }

void CFileChooserWnd::Finish(std::optional<std::string> result)
{
    // Only the first Accept or Cancel to get here sets the result.
    if (finished_)
        return;
    finished_ = true;
    result_ = std::move(result);
    // Closing is posted: the notification that got here is still running
    // inside the window's manager.
    Close();
}

void CFileChooserWnd::OnNotification(UINotification& notification)
{
    // Notifications still queued in the manager after Finish are ignored, so they cannot change
    // the result.
    if (finished_)
        return;
    CControlUI* sender = notification.sender;
    if (!sender)
        return;
    if (notification.type == "click") {
        if (sender->GetName() == okButtonName)
            Accept();
        else if (sender->GetName() == cancelButtonName)
            Cancel();
    } else if (notification.type == "itemselect" && sender == fileList_) {
        // A selection in the file list carries the item's index in wParam.
        const auto index = static_cast<std::size_t>(notification.wParam);
        if (index < files_.size())
            nameEdit_->SetText(files_[index]);
    } else if (notification.type == "itemactivate") {
        // The sender is a list item; each list is asked for its index, checked against the vector
        // that list mirrors. Activating ".." in "/home/u" enters "/home/u/..", which plain turns
        // into "/home".
        if (const int index = folderList_->GetItemIndex(sender); index >= 0 && index < static_cast<int>(folders_.size())) {
            EnterFolder(fs::path(folder_) / folders_[static_cast<std::size_t>(index)]);
        } else if (const int file = fileList_->GetItemIndex(sender); file >= 0 && file < static_cast<int>(files_.size())) {
            nameEdit_->SetText(files_[static_cast<std::size_t>(file)]);
            // A double click on a file acts as OK with that name.
            Accept();
        }
    }
}

LResult CFileChooserWnd::FilterMessage(unsigned message, WParam wParam, LParam, bool& handled)
{
    // Runs before the focused control sees the key; handled keeps Escape and Return from it, and
    // once the chooser is finished every key passes through.
    if (message != WM_KEYDOWN || finished_)
        return 0;
    if (wParam == VK_ESCAPE) {
        handled = true;
        Cancel();
    } else if (wParam == VK_RETURN) {
        handled = true;
        const int folder = folderList_->GetCurSel();
        // Return enters the selected folder only while the focus is in the folder list or one of
        // its items; from anywhere else it accepts what the edit holds.
        if (within(manager_.GetFocus(), folderList_) && folder >= 0 && folder < static_cast<int>(folders_.size()))
            EnterFolder(fs::path(folder_) / folders_[static_cast<std::size_t>(folder)]);
        else
            Accept();
    }
    return 0;
}

LResult CFileChooserWnd::HandleWindowMessage(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The manager must know the window before the builder attaches controls to it.
        manager_.Init(Windows(), GetHWND());
        CLayoutBuilder builder;
        CControlUI* root = builder.Create(layout, {}, nullptr, &manager_);
        if (!root)
            return -1;
        manager_.AttachRoot(root);
        manager_.AddNotificationListener(this);
        manager_.AddMessagePrefilter(this);
        // Returning -1 refuses the window when the layout does not parse or lacks a control that
        // Open uses without a check.
        const bool complete = manager_.LookupControl(folderLabelName) && manager_.LookupControl(folderListName) &&
                              manager_.LookupControl(fileListName) && manager_.LookupControl(nameEditName) &&
                              manager_.LookupControl(statusLabelName);
        return complete ? 0 : -1;
    }
    case WM_NCHITTEST: {
        // The top band moves the chooser, except over a button.
        const Point client = Windows().screenToClient(GetHWND(), Point{xFromLParam(lParam), yFromLParam(lParam)});
        const Rect band = manager_.GetCaptionRect();
        const Rect area = Windows().clientRect(GetHWND());
        if (client.x >= band.left && client.x < area.right - band.right && client.y >= band.top &&
            client.y < band.bottom) {
            CControlUI* under = manager_.LookupControl(client);
            if (!under || under->GetClass() != "ButtonUI")
                return HTCAPTION;
        }
        return HTCLIENT;
    }
    case WM_CLOSE:
        // Closing by any route marks the chooser finished, so no later click or key sets a result;
        // result_ stays empty, read as a cancel, unless Finish ran first.
        finished_ = true;
        if (modal_)
            modal_->end();
        // The prefilter is removed before the default handling takes the window down.
        manager_.RemoveMessagePrefilter(this);
        return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
    default:
        break;
    }
    // Every other message goes to the manager first, then to the default window handling.
    LResult result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleWindowMessage(message, wParam, lParam);
}

} // namespace pelmo::ui
