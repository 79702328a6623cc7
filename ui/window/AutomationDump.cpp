/*
 * Writes a JSON description of every top-level window and its controls to the file named by
 * PELMO_UI_DUMP. The constructor registers Update as an idle step of the window system's loop, and
 * the destructor removes it. Update acts only when the screen generation has changed. It builds
 * the description through DescribeWindows, appendWindow, appendTree and appendControl, and
 * rewrites the file atomically when the description differs from the last one written. The file
 * carries a serial that counts successful writes, and the process id.
 */
#include "ui/window/AutomationDump.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <unistd.h>

#include "platform/dialogs/WindowMessageBox.h"
#include "platform/files/AtomicFile.h"
#include "platform/graphics/Utf8.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CProgressUI.h"
#include "ui/controls/IListItemUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/IContainerUI.h"
#include "ui/layout/CTabLayoutUI.h"

namespace pelmo::ui {

using namespace pelmo::platform;

namespace {

// One entry of a window's "controls".
struct ControlEntry {
    // These views borrow the control's strings and the caller's locals; each entry is appended at
    // once, before those go away.
    std::string_view name;
    std::string_view className;
    Rect screen;
    bool visible = false;
    bool enabled = false;
    bool selected = false;
    std::string_view text;
    // Points at a local of the caller; when null, JSON null is written, as for every control that
    // is not a progress bar.
    const int* value = nullptr;
};

void appendNumber(std::string& json, long long number)
{
    // "%lld" needs at most 20 characters with its sign, so 24 leave room for the terminator.
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", number);
    json.append(digits, static_cast<std::size_t>(length));
}

void appendRect(std::string& json, const Rect& rect)
{
    json += "\"x\": ";
    appendNumber(json, rect.left);
    json += ", \"y\": ";
    appendNumber(json, rect.top);
    json += ", \"width\": ";
    appendNumber(json, rect.width());
    json += ", \"height\": ";
    appendNumber(json, rect.height());
}

const char* boolean(bool value) { return value ? "true" : "false"; }

// `first` puts a comma before every entry but the first, and each entry starts its own line.
void appendControl(std::string& json, const ControlEntry& entry, bool& first)
{
    json += first ? "\n   " : ",\n   ";
    first = false;
    json += "{\"name\": ";
    AutomationDump::AppendJsonString(json, entry.name);
    json += ", \"class\": ";
    AutomationDump::AppendJsonString(json, entry.className);
    json += ", ";
    appendRect(json, entry.screen);
    json += ", \"visible\": ";
    json += boolean(entry.visible);
    json += ", \"enabled\": ";
    json += boolean(entry.enabled);
    json += ", \"selected\": ";
    json += boolean(entry.selected);
    json += ", \"text\": ";
    AutomationDump::AppendJsonString(json, entry.text);
    json += ", \"value\": ";
    if (entry.value)
        appendNumber(json, *entry.value);
    else
        json += "null";
    json += '}';
}

// Whether a control counts as selected: a chosen option, a selected list
// item, or the page a tab layout shows.
[[nodiscard]] bool isSelected(CControlUI& control)
{
    // AsInterface gives null for a control of another kind; the checks run in order, so an
    // option's own state wins over a tab layout's.
    if (auto* option = static_cast<COptionUI*>(control.AsInterface("Option")))
        return option->IsSelected();
    if (auto* item = static_cast<IListItemUI*>(control.AsInterface("ListItem")))
        return item->IsSelected();
    // A negative current selection means the tab layout shows no page, so no child counts as
    // selected.
    if (CControlUI* parent = control.GetParent())
        if (auto* tabs = static_cast<CTabLayoutUI*>(parent->AsInterface("TabLayout")))
            return tabs->GetCurSel() >= 0 && tabs->GetItemAt(tabs->GetCurSel()) == &control;
    return false;
}

// The control and its subtree in tree order. A control is visible only when
// its ancestors are (a page a tab layout does not show hides everything on
// it) and the window is shown; it is enabled only when its ancestors are.
void appendTree(std::string& json, CControlUI& control, Point origin, bool parentVisible, bool parentEnabled,
                bool& first)
{
    // Both flags are ANDed down the tree. A button with its own visible flag set, on a hidden
    // page, is written as not visible.
    const bool visible = parentVisible && control.IsVisible();
    const bool enabled = parentEnabled && control.IsEnabled();
    // Held as a local string because `entry.text` borrows from it.
    const std::string text = control.GetText();
    const std::string& name = control.GetName();
    // A control with neither name nor text is not written, but its children are still walked
    // below.
    if (!name.empty() || !text.empty()) {
        const auto* progress = static_cast<CProgressUI*>(control.AsInterface("Progress"));
        // The pointer to `value` is only used inside the appendControl call.
        const int value = progress ? progress->GetValue() : 0;
        appendControl(json,
                      ControlEntry{name, control.GetClass(), control.GetPos().offset(origin.x, origin.y), visible,
                                   enabled, isSelected(control), text, progress ? &value : nullptr},
                      first);
    }
    // A combo box keeps its items but never draws them: they are shown, and
    // described, in its drop-down window while that is open.
    if (control.AsInterface("Combo"))
        return;
    // Children are visited in index order, and null items are skipped.
    if (auto* container = static_cast<IContainerUI*>(control.AsInterface("IContainer")))
        for (int i = 0; i < container->GetCount(); ++i)
            if (CControlUI* child = container->GetItemAt(i))
                appendTree(json, *child, origin, visible, enabled, first);
}

void appendWindow(std::string& json, WindowSystem& windows, WindowHandle window, bool& firstWindow)
{
    // Control positions are relative to the window and are moved by its origin: a control at (10,
    // 20) in a window at (100, 50) is written at (110, 70).
    const Rect rect = windows.windowRect(window);
    // A window counts as shown only when the window system calls it visible and the backend has it
    // mapped.
    const bool shown = windows.isVisible(window) && windows.backend().isMapped(window);
    json += firstWindow ? "\n " : ",\n ";
    firstWindow = false;
    char handle[24];
    // The native handle is written as a quoted hexadecimal string.
    std::snprintf(handle, sizeof handle, "0x%lx", windows.backend().nativeWindow(window));
    json += "{\"handle\": \"";
    json += handle;
    json += "\", \"class\": ";
    AutomationDump::AppendJsonString(json, windows.className(window));
    json += ", ";
    appendRect(json, rect);
    json += ", \"visible\": ";
    json += boolean(shown);
    json += ",\n  \"controls\": [";
    bool first = true;
    const Point origin{rect.left, rect.top};
    // A window with neither a managed tree nor a message box gets an empty "controls" list.
    if (CUIManager* manager = CUIManager::ManagerOf(windows, window); manager && manager->GetRoot()) {
        appendTree(json, *manager->GetRoot(), origin, shown, true, first);
    } else if (std::optional<WindowMessageBox::Parts> box = WindowMessageBox::parts(windows, window)) {
        // The window layer draws its message box without controls; its
        // text and its button are described as if it had them.
        const bool enabled = windows.isEnabled(window);
        // Both parts share the window's shown and enabled state; neither is ever selected or
        // carries a value.
        appendControl(json, ControlEntry{"text", "TextUI", box->textArea.offset(origin.x, origin.y), shown, enabled,
                                         false, box->text, nullptr},
                      first);
        appendControl(json, ControlEntry{"okbtn", "ButtonUI", box->okButton.offset(origin.x, origin.y), shown,
                                         enabled, false, "OK", nullptr},
                      first);
    }
    json += "]}";
}

} // namespace

AutomationDump::AutomationDump(WindowSystem& windows, std::string path) : windows_(windows), path_(std::move(path))
{
    // The step captures `this`; removing it in the destructor keeps Update from running on a
    // destroyed object.
    idleStep_ = windows_.loop().addIdleStep([this] { Update(); });
}

AutomationDump::~AutomationDump() { windows_.loop().removeIdleStep(idleStep_); }

std::unique_ptr<AutomationDump> AutomationDump::FromEnvironment(WindowSystem& windows)
{
    // An unset or empty variable means no dump at all.
    const char* path = std::getenv("PELMO_UI_DUMP");
    if (!path || !*path)
        return nullptr;
    return std::make_unique<AutomationDump>(windows, path);
}

void AutomationDump::AppendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto byte = static_cast<unsigned char>(text[offset]);
        if (byte >= 0x80) {
            // Valid sequences come out as they were; malformed bytes as U+FFFD.
            Utf8::append(json, Utf8::next(text, offset));
            continue;
        }
        ++offset;
        switch (byte) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        case '\b': json += "\\b"; break;
        case '\f': json += "\\f"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                json += escaped;
            } else {
                json += static_cast<char>(byte);
            }
        }
    }
    json += '"';
}

std::string AutomationDump::DescribeWindows(WindowSystem& windows)
{
    std::string json = "[";
    // Reserves room up front, so most dumps grow the string without reallocating.
    json.reserve(16384);
    bool first = true;
    for (WindowHandle window : windows.topLevelWindows())
        appendWindow(json, windows, window, first);
    json += "]";
    return json;
}

void AutomationDump::Update()
{
    // The generation is recorded before the description is built, so an unchanged description is
    // not rebuilt until the screen changes again.
    const std::uint64_t generation = windows_.screenGeneration();
    if (generation == seenGeneration_)
        return;
    seenGeneration_ = generation;
    std::string described = DescribeWindows(windows_);
    // Before the first successful write there is nothing to compare with, so the first description
    // is always written.
    if (serial_ > 0 && described == lastWindows_)
        return;

    std::string json = "{\"serial\": ";
    // The serial written is serial_ + 1; serial_ moves only after a successful write, so a failed
    // write is retried with the same serial at the next screen change.
    appendNumber(json, static_cast<long long>(serial_ + 1));
    json += ", \"pid\": ";
    appendNumber(json, ::getpid());
    json += ",\n \"windows\": ";
    json += described;
    json += "}\n";
    std::string error;
    // The dump only has to be whole, never to survive a power cut.
    if (!writeFileAtomically(path_, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                             &error, Durability::Unsynced)) {
        // Said once: a dump that cannot be written fails the same way each frame.
        if (!std::exchange(failureReported_, true))
            std::fprintf(stderr, "The automation dump cannot be written to %s: %s\n", path_.c_str(), error.c_str());
        return;
    }
    ++serial_;
    // Kept only after a successful write, so a failed one is not mistaken for an unchanged screen
    // later.
    lastWindows_ = std::move(described);
}

} // namespace pelmo::ui
