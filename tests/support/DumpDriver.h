#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "DumpReader.h"
#include "XTestInput.h"

namespace pelmo::test {

// Drives a program on an X server as a script would: controls are found in
// the program's automation dump (PELMO_UI_DUMP) and clicked, and keys typed,
// through XTest; every wait reads the dump until it shows what is wanted or
// a timeout passes, never sleeping a fixed time. The last dump read is kept
// to say, when a step fails, what the program showed instead.
class DumpDriver {
public:
    using Check = std::function<bool(const Dump&)>;
    using Finder = std::function<const DumpedControl*(const Dump&)>;

    // `input` and `display` (":N") are the server's; the driver keeps
    // `input` only by reference.
    DumpDriver(std::string dumpPath, XTestInput& input, std::string display);

    // Reads the dump until `done` accepts it or `timeoutMs` pass; whether it did.
    bool waitFor(const Check& done, unsigned timeoutMs = 15000);
    // Clicks the control `find` finds, while it is shown and enabled, until
    // `done` accepts the dump: a click the program ignored (while it still
    // talks to the mouse, say) is made again, so `done` must tell a click
    // that took from one that did not.
    bool clickUntil(const Finder& find, const Check& done, unsigned timeoutMs = 15000);
    bool clickUntil(std::string_view name, const Check& done, unsigned timeoutMs = 15000);
    // Moves the pointer to a point of the screen and clicks there, once.
    bool click(int x, int y);
    // Presses and releases a key (the window layer's virtual-key code) once,
    // then waits for `done`.
    bool tapUntil(unsigned virtualKey, const Check& done, unsigned timeoutMs = 5000);

    // The last dump read; none before the first.
    const std::optional<Dump>& last() const { return last_; }
    // The last dump in words, for a failure message: each window, and the
    // shown controls in it with their state and text.
    std::string describeLast() const;
    // Saves a picture of the whole screen as PNG; false, with the reason in
    // `error`, when the server or the file fails.
    bool saveScreen(const std::string& path, std::string* error = nullptr) const;

    // The first shown control of that name, in any window; none.
    static const DumpedControl* shownControl(const Dump& dump, std::string_view name);
    // The first shown control with that text, the blanks around it aside,
    // in a shown window of that class (drop-down items, menu rows); none.
    static const DumpedControl* shownText(const Dump& dump, std::string_view windowClass, std::string_view text);
    static Finder byName(std::string_view name);
    static Finder byText(std::string_view windowClass, std::string_view text);

    // The text of the message box on the screen; empty when none shows.
    static std::string messageBoxText(const Dump& dump);
    // Clicks the message box's OK until the box has gone.
    bool closeMessageBox(unsigned timeoutMs = 15000);
    // After an apply's confirmation: waits for the box the program ends the
    // apply with, closes it, and says whether it told that the settings
    // were applied; what it told instead is in `told`.
    bool waitForApplied(std::string* told = nullptr, unsigned timeoutMs = 30000);

private:
    std::optional<Dump> read();

    std::string path_;
    XTestInput& input_;
    std::string display_;
    std::optional<Dump> last_;
};

} // namespace pelmo::test
