#include "platform/session/KConfigFile.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files/AtomicFile.h"

namespace pelmo::platform {

namespace {

constexpr std::size_t kLargestFile = 4 * 1024 * 1024;

bool isHeader(const std::string& line)
{
    return !line.empty() && line.front() == '[';
}

// "Key=Value", "Key = Value" and "Key[$e]=Value" all name Key.
std::optional<std::string> keyOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || isHeader(line) || line.front() == '#')
        return std::nullopt;
    std::string key = line.substr(0, equals);
    if (const std::size_t flags = key.find("[$"); flags != std::string::npos)
        key.resize(flags);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

std::string valueOf(const std::string& line)
{
    std::string value = line.substr(line.find('=') + 1);
    const std::size_t start = value.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : value.substr(start);
}

} // namespace

KConfigFile::KConfigFile(std::string path) : path_(std::move(path))
{
    if (auto bytes = readWholeFile(path_, kLargestFile)) {
        std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
}

std::optional<std::string> KConfigFile::value(const std::string& group, const std::string& key) const
{
    const std::string header = "[" + group + "]";
    bool inGroup = false;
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
    if (!lines_.empty() && !lines_.back().empty())
        lines_.emplace_back();
    lines_.push_back(header);
    lines_.push_back(entry);
}

bool KConfigFile::save(std::string& error) const
{
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeFileAtomically(path_, {bytes, text.size()}, &error);
}

std::string KConfigFile::userFile(const std::string& name)
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/" + name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/" + name;
    return {};
}

} // namespace pelmo::platform
