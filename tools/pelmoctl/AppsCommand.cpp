/*
 * Reads the application rules from their default path, then acts on the verb. list prints the
 * rules. add, remove and default change the rules in memory and write the whole file back. Wrong
 * arguments return kShowUsage, and every other failure prints one line on standard error and exits
 * 1.
 */
#include "AppsCommand.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "CommandStatus.h"
#include "ProfileNameCommand.h"
#include "app/follow/AppRules.h"
#include "app/settings/ProfileNames.h"

namespace pelmo::tools {

namespace {

// Returns 1 so that callers can write `return refuse(...)`.
int refuse(const std::string& line)
{
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return 1;
}

// Reading the names file is best effort: its result is ignored, and a profile without a name shows
// as its number. For example, profile 3 named Games prints as "3 (Games)", and an unnamed one as
// "3". In JSON, "name" is then an empty string.
int list(CtlSession& session, const app::AppRules& rules, bool asJson)
{
    // Names make the list readable; without them the numbers do.
    app::ProfileNames names;
    static_cast<void>(names.read(session.data.profileNamesPath()));
    const auto named = [&names](int profile) {
        return names.name(profile).empty() ? std::to_string(profile)
                                           : std::to_string(profile) + " (" + names.name(profile) + ")";
    };
    if (asJson) {
        nlohmann::ordered_json out;
        out["rules"] = nlohmann::ordered_json::array();
        for (const app::AppRule& rule : rules.rules())
            out["rules"].push_back(
                {{"application", rule.application}, {"profile", rule.profile}, {"name", names.name(rule.profile)}});
        if (auto fixed = rules.noMatchProfile())
            out["no_match"] = *fixed;
        else
            out["no_match"] = "stay";
        // Compact, with non-ASCII text kept as it is; invalid UTF-8 in an application or profile
        // name is replaced instead of making the dump throw.
        std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        return 0;
    }
    for (const app::AppRule& rule : rules.rules())
        std::printf("%s\t%s\n", rule.application.c_str(), named(rule.profile).c_str());
    const auto fixed = rules.noMatchProfile();
    std::printf("no match\t%s\n", fixed ? named(*fixed).c_str() : "stay");
    return 0;
}

} // namespace

int appsCommand(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.empty())
        return kShowUsage;
    const std::string& verb = args[0];
    const std::string path = app::AppRules::defaultPath();
    if (path.empty())
        return refuse("neither $XDG_CONFIG_HOME nor $HOME names a folder, so there is no place for the rules");
    app::AppRules rules;
    // A result other than Ok stops the command only when the reader gave an error text. A result
    // without one goes on with the rules as read, which lets a missing file act as no rules.
    if (rules.read(path) != app::ReadResult::Ok && !rules.lastError().empty())
        return refuse(rules.lastError());

    if (verb == "list") {
        // list takes nothing, or exactly "--json", after it.
        if (args.size() > 2 || (args.size() == 2 && args[1] != "--json"))
            return kShowUsage;
        return list(session, rules, args.size() == 2);
    }
    if (verb == "add") {
        if (args.size() != 3)
            return kShowUsage;
        // profileArgument returns 0 after saying what is wrong, so the command only needs to exit
        // 1.
        const int profile = profileArgument(session, args[2], "apps add");
        if (!profile)
            return 1;
        // add leaves the rules unchanged when it names a problem, and the file is then not
        // written.
        if (auto problem = rules.add(args[1], profile))
            return refuse(*problem + "; the rules were not changed");
    } else if (verb == "remove") {
        if (args.size() != 2)
            return kShowUsage;
        if (!rules.remove(args[1]))
            return refuse("no rule names '" + args[1].substr(0, 64) + "'; 'pelmoctl apps list' shows the rules");
    } else if (verb == "default") {
        if (args.size() != 2)
            return kShowUsage;
        if (args[1] == "stay") {
            rules.setNoMatchProfile(std::nullopt);
        } else {
            const int profile = profileArgument(session, args[1], "apps default (or 'stay')");
            if (!profile)
                return 1;
            rules.setNoMatchProfile(profile);
        }
    } else {
        return kShowUsage;
    }
    // Only the three editing verbs reach this point; list returned earlier and never writes.
    if (!rules.write(path))
        return refuse(rules.lastError() + "; the rules were not changed");
    return 0;
}

} // namespace pelmo::tools
