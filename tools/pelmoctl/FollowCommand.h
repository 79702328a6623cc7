#pragma once

#include <string>
#include <vector>

#include "CtlSession.h"

namespace pelmo::tools {

// `pelmoctl follow [--verbose]`: makes the mouse's profile follow the
// application in front until the desktop session ends or a signal stops
// it, one follower per session. `--enable` and `--disable` switch its login
// autostart entry in $XDG_CONFIG_HOME/autostart on and off instead. Returns
// the exit status, or kShowUsage.
int followCommand(CtlSession& session, const std::vector<std::string>& args);

} // namespace pelmo::tools
