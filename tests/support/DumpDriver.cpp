/*
 * Drives a program under test through its automation dump and synthetic X input. read() parses the
 * dump file and remembers the last good one. waitFor polls read() every 20 ms until a check
 * passes. clickUntil finds a control, clicks its centre and waits, and clicks again when the
 * program did not react. The static finders and the message-box helpers build on these, while
 * describeLast and saveScreen turn the remembered dump and the screen into evidence for a failure
 * message.
 */
#include "DumpDriver.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "platform/graphics/PngWriter.h"
#include "platform/x11/X11Display.h"

namespace pelmo::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// How long one click is given to take before it is made again.
constexpr unsigned kClickPatienceMs = 500;
// How long the pointer rests on a control before the button goes down, as a
// hand's does.
// FIXME: a press sent in the same instant as the move into a drop-down that
// has just opened is sometimes lost (the drop-down closes and nothing is
// chosen); the pause keeps the scripts to what a hand does until that is
// understood.
constexpr auto kPointerRest = std::chrono::milliseconds(100);

// The text without the blanks around it, which skins use to place it.
std::string_view trimmed(std::string_view text)
{
    // Only spaces count as blanks. "  OK " becomes "OK" (first 2, last 3, length 2), and empty or
    // all-blank text becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

DumpDriver::DumpDriver(std::string dumpPath, XTestInput& input, std::string display)
    : path_(std::move(dumpPath)), input_(input), display_(std::move(display))
{
}

std::optional<Dump> DumpDriver::read()
{
    // A dump is replaced whole, so a read either sees a complete one or,
    // before the first, none.
    std::optional<Dump> dump = readDump(path_);
    // A failed read (missing or half-written file) leaves last_ as it was, so describeLast still
    // shows the newest complete dump.
    if (dump)
        last_ = dump;
    return dump;
}

bool DumpDriver::waitFor(const Check& done, unsigned timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The dump is checked before the deadline, so a timeout of 0 still makes one read.
        if (std::optional<Dump> dump = read(); dump && done(*dump))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool DumpDriver::clickUntil(const Finder& find, const Check& done, unsigned timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each round checks done, clicks the target if it is shown and enabled, then gives the program
    // up to kClickPatienceMs to react; with the default 15000 ms that is about thirty clicks at
    // most. A round that starts before the deadline runs its whole wait, so the call can last
    // about half a second past timeoutMs.
    do {
        if (std::optional<Dump> now = read()) {
            if (done(*now))
                return true;
            const DumpedControl* target = find(*now);
            // A missing or disabled control is not clicked, but the round still waits, so a
            // control that appears later is found in a later round.
            if (target && target->enabled)
                click(target->centreX(), target->centreY());
        }
        if (waitFor(done, kClickPatienceMs))
            return true;
    } while (Clock::now() < deadline);
    return false;
}

bool DumpDriver::click(int x, int y)
{
    // With the shown XTestInput, each step fails only when there is no connection. The release is
    // sent only after the press has succeeded.
    if (!input_.motion(x, y))
        return false;
    std::this_thread::sleep_for(kPointerRest);
    return input_.button(1, true) && input_.button(1, false);
}

bool DumpDriver::clickUntil(std::string_view name, const Check& done, unsigned timeoutMs)
{
    return clickUntil(byName(name), done, timeoutMs);
}

bool DumpDriver::tapUntil(unsigned virtualKey, const Check& done, unsigned timeoutMs)
{
    // The key is tapped only once; after that, done is only waited for and the tap is never
    // repeated.
    return input_.tap(virtualKey) && waitFor(done, timeoutMs);
}

std::string DumpDriver::describeLast() const
{
    if (!last_)
        return "no dump was read from " + path_ + "\n";
    std::string text = "the last dump (serial " + std::to_string(last_->serial) + "):\n";
    for (const DumpedWindow& window : last_->windows) {
        text += "  window " + window.className + (window.visible ? " shown" : " hidden") + " at "
              + std::to_string(window.x) + "," + std::to_string(window.y) + "\n";
        // A hidden window is listed by its class only, without its controls; hidden controls in
        // shown windows are left out too.
        if (!window.visible)
            continue;
        for (const DumpedControl& control : window.controls) {
            if (!control.visible)
                continue;
            // A control without a name is listed by its class in parentheses.
            text += "    " + (control.name.empty() ? "(" + control.className + ")" : control.name);
            if (!control.enabled)
                text += " disabled";
            if (control.selected)
                text += " selected";
            if (!control.text.empty())
                text += " \"" + control.text + "\"";
            text += "\n";
        }
    }
    return text;
}

bool DumpDriver::saveScreen(const std::string& path, std::string* error) const
{
    // A separate display connection is opened for each picture and closed when screen goes out of
    // scope.
    std::unique_ptr<platform::X11Display> screen = platform::X11Display::open(display_, error);
    return screen && platform::PngWriter::write(screen->grabScreen(), path, error);
}

const DumpedControl* DumpDriver::shownControl(const Dump& dump, std::string_view name)
{
    for (const DumpedWindow& window : dump.windows)
        for (const DumpedControl& control : window.controls)
            if (window.visible && control.visible && control.name == name)
                return &control;
    return nullptr;
}

const DumpedControl* DumpDriver::shownText(const Dump& dump, std::string_view windowClass, std::string_view text)
{
    for (const DumpedWindow& window : dump.windows)
        if (window.visible && window.className == windowClass)
            for (const DumpedControl& control : window.controls)
                if (control.visible && trimmed(control.text) == trimmed(text))
                    return &control;
    return nullptr;
}

DumpDriver::Finder DumpDriver::byName(std::string_view name)
{
    // The name is copied into the closure because the caller's string_view may not outlive the
    // returned Finder, which clickUntil calls on every round.
    return [name = std::string(name)](const Dump& dump) { return shownControl(dump, name); };
}

std::string DumpDriver::messageBoxText(const Dump& dump)
{
    const DumpedWindow* box = dump.window("PelmoMessageBox");
    // Only the first window of that class in the dump is looked at; when it is hidden, the result
    // is empty.
    const DumpedControl* text = box && box->visible ? box->control("text") : nullptr;
    return text ? text->text : std::string();
}

bool DumpDriver::closeMessageBox(unsigned timeoutMs)
{
    // OK is looked for only in a shown box, and the click counts as taken once no window of that
    // class is shown.
    return clickUntil(
        [](const Dump& read) {
            const DumpedWindow* box = read.window("PelmoMessageBox");
            return box && box->visible ? box->control("okbtn") : nullptr;
        },
        [](const Dump& read) { return read.shown("PelmoMessageBox") == 0; }, timeoutMs);
}

bool DumpDriver::waitForApplied(std::string* told, unsigned timeoutMs)
{
    // The program in English, as the suites start it.
    constexpr std::string_view applied = "The settings were applied to the mouse and saved.";
    std::string text;
    // The lambda stores the box text while it checks, so text keeps what the first non-empty box
    // said.
    if (!waitFor([&](const Dump& read) { return !(text = messageBoxText(read)).empty(); }, timeoutMs))
        return false;
    if (told)
        *told = text;
    // The box is closed whatever it said, before the text is compared. Closing uses its own
    // default timeout, not what is left of timeoutMs.
    return closeMessageBox() && text == applied;
}

DumpDriver::Finder DumpDriver::byText(std::string_view windowClass, std::string_view text)
{
    // Both strings are copied for the same reason as in byName.
    return [windowClass = std::string(windowClass), text = std::string(text)](const Dump& dump) {
        return shownText(dump, windowClass, text);
    };
}

} // namespace pelmo::test
