/*
 * Loads, checks, edits, saves and queries the rules that tie applications to mouse profiles. read
 * parses the JSON with exceptions off and checks every rule and the no-match value into locals.
 * Only when the whole file passes does it replace rules_ and noMatch_; any refusal keeps the old
 * rules and sets error_. add and remove edit rules_ in memory, write saves them in the same shape
 * read accepts, and profileFor walks rules_ in order against a window's names. Names always
 * compare with an ASCII-only case fold, so names differing only in case are one application.
 */
#include "AppRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/settings/StoredText.h"
#include "platform/files/AtomicFile.h"
#include "platform/system/ConfigFolder.h"

namespace pelmo::app {

namespace {

// Compares byte for byte, folding only A-Z to lower case, and different lengths never match. For
// example "Firefox" matches "firefox", but "É" does not match "é", because UTF-8 bytes are
// compared as they stand.
bool sameApplication(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Accepts only JSON integers from 1 to 5. A float such as 2.0, a string such as "2" or a boolean
// is refused. The range is checked as long long before any caller narrows the value to int.
bool isProfileNumber(const nlohmann::json& value)
{
    return value.is_number_integer() && value.get<long long>() >= 1 && value.get<long long>() <= 5;
}

} // namespace

// Empty when userConfigFolder() gives no folder, so callers must treat an empty path as nowhere to
// read or write.
std::string AppRules::defaultPath()
{
    const std::string folder = platform::userConfigFolder();
    return folder.empty() ? folder : folder + "/pelmo/applications.json";
}

// The checks run in order and the first failure is returned, so an empty name is never reported as
// too long. A name that replaceInvalidUtf8 would change, with an empty replacement, is refused as
// not UTF-8. Bytes of 0x80 and up pass the control check, so UTF-8 characters are kept.
std::optional<std::string> AppRules::applicationProblem(std::string_view application)
{
    if (application.empty())
        return std::string("an application name cannot be empty");
    if (application.size() > kMaxApplicationBytes)
        return "an application name is at most " + std::to_string(kMaxApplicationBytes) + " bytes long";
    if (replaceInvalidUtf8(application, "") != application)
        return std::string("an application name must be UTF-8 text");
    if (std::ranges::any_of(application, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return std::string("an application name cannot hold control characters");
    return std::nullopt;
}

ReadResult AppRules::read(const std::string& path)
{
    // Cleared first, so an Ok result always leaves lastError() empty.
    error_.clear();
    const platform::SmallFile file = platform::readSmallFile(path, kMaxFileBytes, "application rules");
    if (file.state != platform::SmallFile::State::Read) {
        error_ = file.problem;
        // Only a path that is not a regular file counts as Unusable. Every other failure, a
        // missing file included, is NotOpened and carries readSmallFile's problem text.
        return file.state == platform::SmallFile::State::NotRegular ? ReadResult::Unusable : ReadResult::NotOpened;
    }
    const std::vector<std::uint8_t>& bytes = file.bytes;
    // Every refusal goes through here, so each message names the path and ends with the same
    // advice. rules_ and noMatch_ stay as they were.
    const auto refuse = [&](const std::string& why) {
        error_ = path + ": " + why + "; the rules were not changed. Mend or remove the file, or set the rules again "
                 "with 'pelmoctl apps'";
        return ReadResult::Unusable;
    };
    if (bytes.size() > kMaxFileBytes)
        return refuse("the file is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB");

    // With no callback and allow_exceptions false, malformed text gives a discarded value instead
    // of throwing.
    const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded())
        return refuse("not JSON text");
    if (!json.is_object())
        return refuse("the file must hold a JSON object");

    std::vector<AppRule> rules;
    // A missing "rules" key is allowed and means no rules. A present one must be an array of at
    // most kMaxRules entries.
    if (auto found = json.find("rules"); found != json.end()) {
        if (!found->is_array())
            return refuse("\"rules\" must be a list");
        if (found->size() > kMaxRules)
            return refuse("there are " + std::to_string(found->size()) + " rules; at most "
                          + std::to_string(kMaxRules) + " are taken");
        for (std::size_t i = 0; i < found->size(); ++i) {
            const nlohmann::json& rule = (*found)[i];
            // Messages number rules from 1, so the third entry is reported as "rule 3".
            const std::string where = "rule " + std::to_string(i + 1);
            if (!rule.is_object())
                return refuse(where + " must be an object with \"application\" and \"profile\"");
            const auto application = rule.find("application");
            if (application == rule.end() || !application->is_string())
                return refuse(where + ": \"application\" must be a string");
            const auto profile = rule.find("profile");
            if (profile == rule.end() || !isProfileNumber(*profile))
                return refuse(where + ": \"profile\" must be a profile number from 1 to 5");
            const std::string name = application->get<std::string>();
            if (auto problem = applicationProblem(name))
                return refuse(where + ": " + *problem);
            // Uses the same case fold as matching, so "Code" after "code" is refused; in
            // profileFor only the first of the two could ever apply.
            if (std::ranges::any_of(rules, [&](const AppRule& r) { return sameApplication(r.application, name); }))
                return refuse(where + " names \"" + name + "\" again");
            // isProfileNumber has already bounded the value to 1..5, so get<int> keeps it
            // unchanged.
            rules.push_back({name, profile->get<int>()});
        }
    }
    std::optional<int> noMatch;
    // A missing "no_match" means stay. Otherwise the value must be a profile number or exactly the
    // lower-case string "stay".
    if (auto found = json.find("no_match"); found != json.end()) {
        if (isProfileNumber(*found))
            noMatch = found->get<int>();
        else if (!(found->is_string() && found->get<std::string>() == "stay"))
            return refuse("\"no_match\" must be \"stay\" or a profile number from 1 to 5");
    }
    // Reached only after every check has passed; this is the one place where read changes the
    // object's rules.
    rules_ = std::move(rules);
    noMatch_ = noMatch;
    return ReadResult::Ok;
}

bool AppRules::write(const std::string& path)
{
    error_.clear();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // The folder is created, then limited to owner_all, only when it does not exist yet; an
    // existing folder keeps its permissions.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            error_ = "cannot create the folder " + folder.string() + ": " + error.message();
            return false;
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    // ordered_json keeps insertion order, so the file shows "rules" before "no_match" and each
    // rule as application then profile. An empty list and "stay" are written out in full, so
    // reading the file back gives the same state.
    nlohmann::ordered_json out;
    out["rules"] = nlohmann::ordered_json::array();
    for (const AppRule& rule : rules_)
        out["rules"].push_back({{"application", rule.application}, {"profile", rule.profile}});
    if (noMatch_)
        out["no_match"] = *noMatch_;
    else
        out["no_match"] = "stay";
    const std::string text = out.dump(2) + "\n";
    return platform::writeFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                         &error_);
}

std::optional<std::string> AppRules::add(const std::string& application, int profile)
{
    if (auto problem = applicationProblem(application))
        return problem;
    if (profile < 1 || profile > 5)
        return std::string("a rule's profile is a number from 1 to 5");
    // The lookup folds case, so adding "FIREFOX" when "firefox" exists changes that rule's profile
    // and keeps the stored spelling "firefox".
    auto found = std::ranges::find_if(rules_, [&](const AppRule& r) { return sameApplication(r.application, application); });
    if (found != rules_.end()) {
        found->profile = profile;
        return std::nullopt;
    }
    // The limit applies only to new names; changing an existing rule's profile still works at
    // kMaxRules.
    if (rules_.size() >= kMaxRules)
        return "there are " + std::to_string(kMaxRules) + " rules already; remove one first";
    rules_.push_back({application, profile});
    return std::nullopt;
}

bool AppRules::remove(const std::string& application)
{
    // read and add never let two rules name the same application, so at most one rule is erased.
    return std::erase_if(rules_, [&](const AppRule& r) { return sameApplication(r.application, application); }) > 0;
}

std::optional<int> AppRules::profileFor(const std::vector<std::string>& names) const
{
    // No window in front (the bare desktop) is no application at all.
    if (names.empty())
        return std::nullopt;
    // Rule order decides, not name order. With rules [code→2, firefox→3] and names {"firefox",
    // "Code"}, the first rule matches "Code" and 2 is returned.
    for (const AppRule& rule : rules_)
        if (std::ranges::any_of(names, [&](const std::string& name) { return sameApplication(rule.application, name); }))
            return rule.profile;
    return noMatch_;
}

} // namespace pelmo::app
