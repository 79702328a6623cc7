/*
 * Writes diagnostic lines to standard error only while PELMO_DEBUG holds something other than
 * empty or "0", reading the variable again on each call.
 */
#include "platform/debug/DebugOutput.h"

#include <cstdio>
#include <cstdlib>

namespace pelmo::platform {

[[nodiscard]] bool debugOutputEnabled()
{
    const char* value = std::getenv("PELMO_DEBUG");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void debugOutput(std::string_view line)
{
    if (!debugOutputEnabled())
        return;
    // The %.*s precision bounds the print by the view's size, since a string_view need not end in
    // a null.
    std::fprintf(stderr, "pelmo: %.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace pelmo::platform
