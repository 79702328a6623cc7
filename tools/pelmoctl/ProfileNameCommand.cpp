/*
 * Resolves command-line profile arguments and implements `pelmoctl profile-name`. A profile
 * argument is a number from 1 to 5 or a name from the data folder's names file. The command either
 * lists the names, as text or JSON, or sets one name and rewrites the whole file. Every failure is
 * one line on standard error.
 */
#include "ProfileNameCommand.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "CommandStatus.h"
#include "app/settings/ProfileNames.h"

namespace pelmo::tools {

namespace {

int refuse(const std::string& line, int status = 1)
{
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return status;
}

// The data folder's names; false after saying why they cannot be read. No
// file yet means no names.
[[nodiscard]] bool readNames(CtlSession& session, app::ProfileNames& names)
{
    // Success needs both a result other than Unusable and an empty error text, so any error text
    // counts as failure.
    if (names.read(session.data.profileNamesPath()) != app::ReadResult::Unusable && names.lastError().empty())
        return true;
    refuse(names.lastError());
    return false;
}

} // namespace

int profileArgument(CtlSession& session, const std::string& text, const std::string& what)
{
    // A number needs no names: no name can be one, and a damaged names file
    // must not stop commands that never use a name.
    app::ProfileNames names;
    // The names object is still empty here, so only a number can match. For example, "3" returns 3
    // without the file being opened, while "Games" gives 0 and leads to the file read below.
    if (const int number = names.profileFor(text))
        return number;
    if (!readNames(session, names))
        return 0;
    if (const int profile = names.profileFor(text))
        return profile;
    std::string known;
    // The message lists every named profile, for example `or a profile's name ("Work", "Games")`.
    // It leaves that part out when there are no names.
    for (int profile = 1; profile <= 5; ++profile)
        if (!names.name(profile).empty())
            known += (known.empty() ? "" : ", ") + std::string("\"") + names.name(profile) + "\"";
    refuse(what + " takes a profile number from 1 to 5" + (known.empty() ? "" : " or a profile's name (" + known + ")")
           + ", not '" + text.substr(0, 40) + "'");
    return 0;
}

int profileNameCommand(CtlSession& session, const std::vector<std::string>& args)
{
    bool asJson = false;
    std::vector<std::string> words;
    for (const std::string& arg : args) {
        if (arg == "--json")
            asJson = true;
        else
            words.push_back(arg);
    }
    // --json may stand anywhere. With --json, at most N is allowed, since setting a name prints
    // nothing.
    if (words.size() > 2 || (asJson && words.size() == 2))
        return kShowUsage;
    app::ProfileNames names;
    // Unlike profileArgument, this command reads the names first, so a damaged names file stops
    // even a query by number.
    if (!readNames(session, names))
        return 1;
    // 0 means that no profile was given, and the command shows all five.
    const int profile = words.empty() ? 0 : profileArgument(session, words[0], "profile-name");
    if (!words.empty() && !profile)
        return 1;

    if (words.size() == 2) {
        // A rejected name leaves both the names in memory and the file as they were.
        if (auto problem = names.setName(profile, words[1]))
            return refuse("'" + words[1].substr(0, 64) + "': " + *problem + "; nothing was changed");
        std::string error;
        // The data folder may not exist yet on a first run, so it is created before the file is
        // written.
        if (!session.data.createFolders(&error))
            return refuse(error);
        if (!names.write(session.data.profileNamesPath()))
            return refuse(names.lastError() + "; the names were not changed");
        return 0;
    }

    // The range is 1 to 5 for the whole list, or N to N for one profile.
    const int first = profile ? profile : 1, last = profile ? profile : 5;
    if (asJson) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int p = first; p <= last; ++p)
            list.push_back({{"profile", p}, {"name", names.name(p)}});
        // A single profile prints as one JSON object; the full list prints as an array.
        std::printf("%s\n", (profile ? list[0] : list).dump().c_str());
        return 0;
    }
    if (profile) {
        std::printf("%s\n", names.name(profile).c_str());
        return 0;
    }
    for (int p = 1; p <= 5; ++p)
        std::printf("%d %s\n", p, names.name(p).c_str());
    return 0;
}

} // namespace pelmo::tools
