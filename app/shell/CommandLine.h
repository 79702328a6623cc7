#pragma once

#include <optional>
#include <string>

namespace pelmo::app {

// What PelmoMice was started with:
//   PelmoMice [--emulate[=STATE]] [--home DIR] [--trace FILE] [--snapshot PNG] [--help] [--version]
// with the same meaning as for pelmoctl.
struct CommandLine {
    std::optional<std::string> emulate; // the emulated mouse; its state file, empty for the default one
    std::string home;                   // the data folder
    std::string trace;                  // the protocol trace file
    std::string snapshot;               // write a picture of the started window there, then end
    bool help = false;
    bool version = false;
    std::string error;                  // set when the arguments make no sense

    static CommandLine parse(int argc, const char* const* argv);
    // Why a file the options name cannot serve, asked before the program
    // starts: a trace that cannot be written (a folder, a link, a FIFO, a
    // missing folder) would otherwise be lost without a word. Creates a
    // missing trace file.
    [[nodiscard]] std::optional<std::string> fileProblem() const;
    static const char* usage();
};

} // namespace pelmo::app
