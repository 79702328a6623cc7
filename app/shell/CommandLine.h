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
    static const char* usage();
};

} // namespace pelmo::app
