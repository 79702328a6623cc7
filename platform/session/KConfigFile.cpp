/*
 * Keeps a KDE-style configuration file as a vector of its lines, so that one key can change
 * without disturbing anything else. The constructor splits the file into lines once. value() and
 * set() scan them, tracking the current group through the last header seen, and save() joins them
 * with a newline after each line and writes atomically. A file that exists but could not be read
 * records its reason in unreadable_, which leaves it looking empty to value() and set() and makes
 * save() refuse.
 */
#include "platform/session/KConfigFile.h"

#include <filesystem>

#include "platform/files/AtomicFile.h"
#include "platform/system/ConfigFolder.h"

namespace pelmo::platform {

namespace {

// 4 MiB; the size message shows it in MiB by shifting right by 20.
constexpr std::size_t kLargestFile = 4 * 1024 * 1024;

bool isHeader(const std::string& line)
{
    // Every line starting with '[' is a header, nested "[Group][Sub]" too, and a header matches a
    // group only by its full text.
    return !line.empty() && line.front() == '[';
}

// "Key=Value", "Key = Value" and "Key[$e]=Value" all name Key.
std::optional<std::string> keyOf(const std::string& line)
{
    // An empty line has no '=' and returns before front() is read; a '#' comment is skipped even
    // when it holds '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || isHeader(line) || line.front() == '#')
        return std::nullopt;
    std::string key = line.substr(0, equals);
    // "Key[$e] =x" yields "Key", but a localized "Key[de]=x" keeps its suffix and so never matches
    // Key.
    if (const std::size_t flags = key.find("[$"); flags != std::string::npos)
        key.resize(flags);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

std::string valueOf(const std::string& line)
{
    // Only leading spaces are dropped: "Key = 5" gives "5", while trailing spaces or a '\r' stay
    // in the value.
    std::string value = line.substr(line.find('=') + 1);
    const std::size_t start = value.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : value.substr(start);
}

} // namespace

KConfigFile::KConfigFile(std::string path) : path_(std::move(path))
{
    // A file that is there but not read whole is never saved over: its other
    // groups hold the rest of the user's desktop settings.
    const SmallFile file = readSmallFile(path_, kLargestFile, "desktop settings");
    // A missing file leaves both lines_ and unreadable_ empty, so it can still be saved as a new
    // file.
    if (file.state == SmallFile::State::Missing)
        return;
    if (file.state != SmallFile::State::Read)
        unreadable_ = file.problem;
    else if (file.bytes.size() > kLargestFile)
        unreadable_ = path_ + " is larger than " + std::to_string(kLargestFile >> 20) + " MiB";
    if (!unreadable_.empty())
        return;
    const std::string text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    std::size_t start = 0;
    // Splits at '\n'; a final newline adds no empty last line, so "a\nb\n" becomes {"a","b"} and
    // save() writes back the same bytes.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::string> KConfigFile::value(const std::string& group, const std::string& key) const
{
    const std::string header = "[" + group + "]";
    bool inGroup = false;
    // The first matching key wins, and a group whose header appears twice is searched in both
    // places.
    for (const std::string& line : lines_) {
        if (isHeader(line))
            inGroup = line == header;
        else if (inGroup && keyOf(line) == key)
            return valueOf(line);
    }
    return std::nullopt;
}

void KConfigFile::set(const std::string& group, const std::string& key, const std::string& value)
{
    const std::string header = "[" + group + "]";
    const std::string entry = key + "=" + value;
    // groupEnd is the index just after the group's last non-empty line. For
    // {"[KDE]","A=1","","[X]"} it ends at 2, so a new key lands before the blank line that
    // separates the groups.
    std::optional<std::size_t> groupEnd;
    bool inGroup = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (isHeader(lines_[i])) {
            inGroup = lines_[i] == header;
            if (inGroup)
                groupEnd = i + 1;
            continue;
        }
        if (!inGroup)
            continue;
        // Only the first occurrence is replaced, rewritten as plain Key=Value without spaces or
        // [$...] flags.
        if (keyOf(lines_[i]) == key) {
            lines_[i] = entry;
            return;
        }
        if (!lines_[i].empty())
            groupEnd = i + 1;
    }
    if (groupEnd) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*groupEnd), entry);
        return;
    }
    // A new group is appended after one blank line, unless the file is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !lines_.back().empty())
        lines_.emplace_back();
    lines_.push_back(header);
    lines_.push_back(entry);
}

bool KConfigFile::save(std::string& error) const
{
    if (!unreadable_.empty()) {
        // A file that was not read whole could lose its other groups if saved, so it is kept as it
        // stands.
        error = unreadable_ + "; it was left as it is";
        return false;
    }
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    std::error_code ignored;
    // A failure to create the folder is not reported here; only writeFileAtomically's result
    // decides what save() returns.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeFileAtomically(path_, {bytes, text.size()}, &error);
}

std::string KConfigFile::userFile(const std::string& name)
{
    const std::string folder = userConfigFolder();
    // An empty folder gives an empty path, which PlasmaConfigBackend::write checks for before
    // using it.
    return folder.empty() ? std::string() : folder + "/" + name;
}

} // namespace pelmo::platform
