#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "app/settings/SettingsStore.h"

namespace pelmo::app {

// The range of every field the program keeps, in one place: the settings
// files are checked against it when they are read, pelmoctl's import checks
// the JSON form with it, and the conversion for the mouse refuses a profile
// that leaves it. Each function returns one line per field outside its range,
// naming the field as the JSON form does ("buttons[2].function is 0; ...");
// an empty list means the record is one the program could have written.
// Bytes the program never reads (past a text's end, past a count, the
// reserved byte, the macro slots the program never fills) are not looked at.

// Which fields of a profile are looked at: all of them (a file), or those
// the mouse is sent. The session's pointer levels, the sensor choices, the
// signed adjustment and the file name never reach the mouse; the pointer
// levels go to the session taken as the nearest level.
enum class ProfileFields { All, SentToMouse };

// One profile; `where` starts each line ("profile 2").
std::vector<std::string> profileRangeProblems(const AppProfile& profile, const std::string& where,
                                              ProfileFields fields = ProfileFields::All);

// The macro count and the macros in use.
std::vector<std::string> macroRangeProblems(const SettingsStore& store);

// The whole store: the active profile, the five profiles, the macros, the
// lighting flag and the version texts.
std::vector<std::string> storeRangeProblems(const SettingsStore& store);

// The first line of `problems`, and how many more there are, for a message.
std::string summarizeProblems(const std::vector<std::string>& problems);

} // namespace pelmo::app
