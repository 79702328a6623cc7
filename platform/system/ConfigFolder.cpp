/*
 * Returns $XDG_CONFIG_HOME, else $HOME/.config, accepting only absolute values; otherwise returns
 * an empty string.
 */
#include "ConfigFolder.h"

#include <cstdlib>

namespace pelmo::platform {

std::string userConfigFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config";
    return {};
}

} // namespace pelmo::platform
