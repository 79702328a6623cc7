/*
 * Answers whether a listed interface carries a wanted top-level collection, and gives system
 * errors the names diagnostics and the trace print.
 */
#include "platform/hid/HidBackend.h"

#include <algorithm>
#include <cstring>

namespace pelmo::platform {

bool HidInterfaceInfo::hasCollection(HidUsage wanted) const
{
    return std::find(topLevelCollections.begin(), topLevelCollections.end(), wanted)
        != topLevelCollections.end();
}

std::string errnoName(int errorNumber)
{
    if (const char* name = ::strerrorname_np(errorNumber))
        return name;
    return "errno " + std::to_string(errorNumber);
}

} // namespace pelmo::platform
