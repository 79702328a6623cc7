#pragma once

#include "CtlSession.h"

namespace pelmo::tools {

// `pelmoctl restore-session`: puts the active profile's pointer settings
// (pointer speed, double-click time, wheel lines) from the data folder's
// settings back into this login session, which forgets them at logout. It
// runs at login, with or without a mouse, so it never opens the mouse. It
// is silent and succeeds when there is nothing to do: no settings yet, or
// the session holds them already. A settings file it cannot use, a session
// without an X display, or pointer settings the session refuses give one
// line on standard error and exit 1, and nothing is written. Returns the
// exit status.
int restoreSession(CtlSession& session);

} // namespace pelmo::tools
