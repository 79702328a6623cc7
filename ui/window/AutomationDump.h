#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pelmo::platform {
class WindowSystem;
}

namespace pelmo::ui {

// The automation dump: a JSON description of every top-level window of a
// window system (main window, popups, menus, drop-downs, message boxes,
// dialogs) and of the controls in each that have a name or a text, for
// scripts and end-to-end tests that find controls by name. Coordinates are
// screen pixels. Whenever the screen may have changed (a frame presented, a
// top-level window shown, hidden, moved or destroyed), once the message queue
// has run dry, the windows are described again; only when the description
// differs from the last one written is the file replaced, atomically and with
// a higher serial, so a reader never sees a partial file. The first write
// comes after the first frame. It works alike on X11 and headless.
class AutomationDump {
public:
    // Starts dumping the windows of `windows` to `path`; stops when it goes
    // away. `windows` outlives it.
    AutomationDump(platform::WindowSystem& windows, std::string path);
    ~AutomationDump();
    AutomationDump(const AutomationDump&) = delete;
    AutomationDump& operator=(const AutomationDump&) = delete;

    // The dump PELMO_UI_DUMP=FILE asks for; none when it is unset or empty.
    static std::unique_ptr<AutomationDump> FromEnvironment(platform::WindowSystem& windows);

    // The "windows" array as it would be written now.
    static std::string DescribeWindows(platform::WindowSystem& windows);
    // Appends `text` to `json` as a JSON string: quoted, escaped, and as
    // valid UTF-8 whatever bytes it holds (a malformed sequence becomes
    // U+FFFD).
    static void AppendJsonString(std::string& json, std::string_view text);

    // Describes the windows if the screen changed since the last look and
    // writes the file if the description changed. The loop calls it when
    // idle; a test may call it directly.
    void Update();
    // The serial of the last file written; 0 before the first.
    std::uint64_t Serial() const { return serial_; }

private:
    platform::WindowSystem& windows_;
    std::string path_;
    int idleStep_ = 0;
    std::uint64_t seenGeneration_ = 0;
    std::uint64_t serial_ = 0;
    std::string lastWindows_;
    bool failureReported_ = false;
};

} // namespace pelmo::ui
