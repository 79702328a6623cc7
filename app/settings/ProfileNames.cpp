/*
 * Checks, reads and writes the user's profile names. nameProblem holds the one set of rules, used
 * both when a name is set and when the Names file is read line by line. profileFor turns typed
 * text into a profile number. read parses into a scratch ProfileNames, so names_ changes only when
 * every line passes. write ends every one of the five names with a newline, so an empty name
 * becomes an empty line.
 */
#include "ProfileNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/settings/StoredText.h"
#include "platform/files/AtomicFile.h"

namespace pelmo::app {

namespace {

// Five names of 32 characters of at most four bytes, their line ends, and
// room for a last line end.
constexpr std::size_t kMaxFileBytes = 5 * (ProfileNames::kMaxCharacters * 4 + 1) + 1;

// Case is folded for ASCII letters only, so the bytes of multi-byte UTF-8 characters must match
// exactly; lengths must match too, so "Ab" and "ab " differ.
bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Only a single digit from 1 to 5 counts: "05", "6" and " 1" all give 0, the same as any name.
int numberIn(std::string_view text)
{
    return text.size() == 1 && text[0] >= '1' && text[0] <= '5' ? text[0] - '0' : 0;
}

} // namespace

std::optional<std::string> ProfileNames::nameProblem(std::string_view name, int profile) const
{
    if (name.empty())
        return std::nullopt;
    // A name that replaceInvalidUtf8 would change is refused.
    if (replaceInvalidUtf8(name, "") != name)
        return std::string("a profile name must be UTF-8 text");
    // Characters are counted by skipping UTF-8 continuation bytes (10xxxxxx), so a four-byte
    // character counts once and a 32-character name may take 128 bytes.
    const auto characters = std::ranges::count_if(name, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (static_cast<std::size_t>(characters) > kMaxCharacters)
        return "a profile name is at most " + std::to_string(kMaxCharacters) + " characters long";
    // This also keeps "\n" and "\r" out of names; a file with "\r\n" line ends is therefore
    // refused, because each line keeps its "\r".
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return std::string("a profile name cannot hold control characters");
    if (name.front() == ' ' || name.back() == ' ')
        return std::string("a profile name cannot begin or end with a space");
    // A name such as "3" could never be reached, since profileFor tries numbers before names.
    if (numberIn(name))
        return std::string("a profile name cannot be a profile number");
    // The profile's own slot is skipped, so entering its current name again, in any ASCII case, is
    // no clash.
    for (int other = 1; other <= 5; ++other)
        if (other != profile && sameName(names_[static_cast<std::size_t>(other - 1)], name))
            return "profile " + std::to_string(other) + " has that name already";
    return std::nullopt;
}

ReadResult ProfileNames::read(const std::string& path)
{
    error_.clear();
    // A file in the NotRegular state reads as Unusable and any other failed state as NotOpened;
    // either way names_ keeps what it held.
    const platform::SmallFile file = platform::readSmallFile(path, kMaxFileBytes, "profile names");
    if (file.state != platform::SmallFile::State::Read) {
        error_ = file.problem;
        return file.state == platform::SmallFile::State::NotRegular ? ReadResult::Unusable : ReadResult::NotOpened;
    }
    const std::vector<std::uint8_t>& bytes = file.bytes;
    const auto refuse = [&](const std::string& why) {
        error_ = path + ": " + why + "; the profile names were not changed. Name the profiles again with "
                 "'pelmoctl profile-name'";
        return ReadResult::Unusable;
    };
    if (bytes.size() > kMaxFileBytes)
        return refuse("the file is too large to hold five profile names");
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Names collect in a separate object, so a bad line leaves names_ untouched, and nameProblem
    // compares each line only with the lines before it.
    ProfileNames read;
    int profile = 1;
    // A newline after the fifth name empties the text and ends the loop, but anything more, even
    // one extra newline, is a sixth line and is refused; fewer than five lines leave the later
    // profiles unnamed.
    while (!text.empty()) {
        if (profile > 5)
            return refuse("it holds more than five lines");
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (auto problem = read.nameProblem(line, profile))
            return refuse("line " + std::to_string(profile) + ": " + *problem);
        read.names_[static_cast<std::size_t>(profile - 1)] = line;
        // When there is no final newline, the last line runs to the end of the text.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++profile;
    }
    names_ = read.names_;
    return ReadResult::Ok;
}

bool ProfileNames::write(const std::string& path)
{
    error_.clear();
    std::string text;
    // Empty names still get their newline, so the file always has five lines and each name reads
    // back into the same profile.
    for (const std::string& name : names_)
        text += name + "\n";
    return platform::writeFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                         &error_);
}

std::optional<std::string> ProfileNames::setName(int profile, std::string_view name)
{
    if (profile < 1 || profile > 5)
        return std::string("profiles are numbered 1 to 5");
    if (auto problem = nameProblem(name, profile))
        return problem;
    // An empty name passes nameProblem, so this clears the profile's name.
    names_[static_cast<std::size_t>(profile - 1)] = name;
    return std::nullopt;
}

int ProfileNames::profileFor(std::string_view text) const
{
    // Numbers come first, so "2" means profile 2 whatever the names are.
    if (const int number = numberIn(text))
        return number;
    // Without this check, empty text would match the first profile that has no name.
    if (text.empty())
        return 0;
    for (int profile = 1; profile <= 5; ++profile)
        if (sameName(names_[static_cast<std::size_t>(profile - 1)], text))
            return profile;
    return 0;
}

} // namespace pelmo::app
