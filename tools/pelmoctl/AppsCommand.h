#pragma once

#include <string>
#include <vector>

#include "CtlSession.h"

namespace pelmo::tools {

// `pelmoctl apps list [--json] | add APP PROFILE | remove APP | default stay|PROFILE`:
// the rules that make a profile follow the application in front, in
// $XDG_CONFIG_HOME/pelmo/applications.json. PROFILE is a number or a
// profile's name. A rules file that cannot be used is named and left as it
// is. Returns the exit status, or kShowUsage.
int appsCommand(CtlSession& session, const std::vector<std::string>& args);

} // namespace pelmo::tools
