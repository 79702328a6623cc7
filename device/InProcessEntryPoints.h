#pragma once

#include <map>
#include <string>

#include "pelmo_api.h"

namespace pelmo::device {

// The library's entry points by their exported names, for a program or a test
// that links the library's objects (pelmo_device) and binds them in-process
// instead of loading libpelmo_api.so, so that it can give the library a
// context of its own (an emulated mouse on a virtual clock).
inline std::map<std::string, void*> inProcessEntryPoints()
{
    return {
        {"Open_ZR_device", reinterpret_cast<void*>(&Open_ZR_device)},
        {"Close_ZR_device", reinterpret_cast<void*>(&Close_ZR_device)},
        {"Get_open_state", reinterpret_cast<void*>(&Get_open_state)},
        {"Get_last_diagnostic", reinterpret_cast<void*>(&Get_last_diagnostic)},
        {"Get_fw_info", reinterpret_cast<void*>(&Get_fw_info)},
        {"Get_fw_version", reinterpret_cast<void*>(&Get_fw_version)},
        {"Get_current_profile_id", reinterpret_cast<void*>(&Get_current_profile_id)},
        {"Set_current_profile_id", reinterpret_cast<void*>(&Set_current_profile_id)},
        {"Read_profile", reinterpret_cast<void*>(&Read_profile)},
        {"Write_profile", reinterpret_cast<void*>(&Write_profile)},
        {"Set_LED_black_out", reinterpret_cast<void*>(&Set_LED_black_out)},
        {"Set_LED_black_out_off", reinterpret_cast<void*>(&Set_LED_black_out_off)},
        {"Get_last_diagnostic", reinterpret_cast<void*>(&Get_last_diagnostic)},
    };
}

} // namespace pelmo::device
