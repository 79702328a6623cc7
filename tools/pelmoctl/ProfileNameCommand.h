#pragma once

#include <string>
#include <vector>

#include "CtlSession.h"

namespace pelmo::tools {

// `pelmoctl profile-name [--json] [N [NAME]]`: without N, the five profiles'
// names; with N, profile N's; with NAME too, names profile N (an empty NAME
// removes its name). The names live in the data folder; the mouse never
// sees them. Returns the exit status.
int profileNameCommand(CtlSession& session, const std::vector<std::string>& args);

// The profile (1-5) that `text` means on the command line: a number, or a
// profile's name from the data folder. 0 after saying on standard error what
// is wrong, naming the option or command in `what`.
int profileArgument(CtlSession& session, const std::string& text, const std::string& what);

} // namespace pelmo::tools
