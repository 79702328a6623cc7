/*
 * Turns the program's arguments into a CommandLine, checks a named trace file before start-up, and
 * gives the usage text. Parsing stops at the first argument that makes no sense and leaves the
 * reason in `error`. The three options that take a value share one lambda, which accepts either
 * "--opt=value" or "--opt value".
 */
#include "app/shell/CommandLine.h"

#include <string_view>
#include <utility>

#include "platform/hid/HidTrace.h"

namespace pelmo::app {

CommandLine CommandLine::parse(int argc, const char* const* argv)
{
    CommandLine line;
    // Starts after argv[0] and ends as soon as `error` is set, so only the first problem is
    // reported and later arguments are never looked at.
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string_view argument = argv[i];
        // An option that takes a value accepts it after "=" or as the next argument.
        auto value = [&](std::string_view option, std::string& into) {
            // For "--home=/tmp/x" and option "--home", the argument is longer than 6 characters,
            // starts with "--home" and has '=' at index 6, so `home` becomes "/tmp/x".
            // "--homework" fails the '=' test and then differs from "--home", so it falls through
            // to the other options.
            if (argument.size() > option.size() && argument.substr(0, option.size()) == option
                && argument[option.size()] == '=') {
                into = std::string(argument.substr(option.size() + 1));
                return true;
            }
            if (argument != option)
                return false;
            // A value option given as the last argument sets the error but still returns true, so
            // the caller treats the argument as matched and not as unknown.
            if (i + 1 >= argc) {
                line.error = std::string(option) + " needs a value";
                return true;
            }
            // Takes the next argument as the value and advances `i`, so the loop does not read
            // that value again as an option.
            into = argv[++i];
            return true;
        };
        std::string* field = nullptr;
        for (auto [option, target] : {std::pair<std::string_view, std::string*>{"--home", &line.home},
                                      {"--trace", &line.trace}, {"--snapshot", &line.snapshot}})
            if (value(option, *target)) {
                field = target;
                break;
            }
        if (field) {
            // An empty value ("--home=" or an empty next argument) is refused too; cutting at '='
            // makes "--home=" report "--home needs a value". The empty-error test keeps a
            // missing-argument error from being replaced.
            if (line.error.empty() && field->empty())
                line.error = std::string(argument.substr(0, argument.find('='))) + " needs a value";
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--emulate") {
            // "--emulate" alone and "--emulate=" both leave an empty state path, which means the
            // default state file; unlike the value options, it never takes the next argument.
            line.emulate = std::string();
        } else if (argument.substr(0, 10) == "--emulate=") {
            line.emulate = std::string(argument.substr(10));
        } else {
            // Only the first 64 characters of the argument are repeated in the message.
            line.error = "unknown argument \"" + std::string(argument.substr(0, 64)) + "\"";
        }
    }
    return line;
}

std::optional<std::string> CommandLine::fileProblem() const
{
    // No trace file means nothing to check; otherwise HidTrace::problemWith gives the answer.
    if (trace.empty())
        return std::nullopt;
    return platform::HidTrace::problemWith(trace);
}

const char* CommandLine::usage()
{
    return "usage: PelmoMice [--emulate[=STATE]] [--home DIR] [--trace FILE] [--snapshot PNG] [--help] [--version]\n"
           "\n"
           "Configures the Pelmo gaming mouse (USB 251f:1002).\n"
           "\n"
           "  --emulate[=STATE]  use the emulated mouse, keeping its state in STATE\n"
           "                     (default: emulated-mouse.state in the data folder)\n"
           "  --home DIR         keep the settings, profiles and macros in DIR\n"
           "  --trace FILE       append every exchange with the mouse to FILE\n"
           "  --snapshot PNG     once the window shows the mouse's settings, save a\n"
           "                     picture of it as PNG and end\n"
           "  --help             show this text\n"
           "  --version          show the program's version\n"
           "\n"
           "PELMO_DISPLAY=headless runs without an X server. PELMO_UI_DUMP=FILE keeps FILE\n"
           "describing every window and its controls as JSON, for scripts.\n";
}

} // namespace pelmo::app
