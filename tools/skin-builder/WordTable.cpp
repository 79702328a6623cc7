#include "WordTable.h"

#include "platform/files/AtomicFile.h"

namespace pelmo::tools {

bool WordTable::parse(std::string_view text, const std::string& origin, std::string* error)
{
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            if (error)
                *error = origin + ":" + std::to_string(lineNumber) + ": expected a key, a tab and the text";
            return false;
        }
        auto [at, added] = entries_.emplace(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
        if (!added) {
            if (error)
                *error = origin + ":" + std::to_string(lineNumber) + ": the key " + at->first + " is given twice";
            return false;
        }
    }
    return true;
}

bool WordTable::load(const std::string& path, std::string* error)
{
    auto bytes = platform::readWholeFile(path);
    if (!bytes) {
        if (error)
            *error = path + ": cannot read the word table";
        return false;
    }
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path, error);
}

std::optional<std::string> WordTable::find(std::string_view key) const
{
    auto at = entries_.find(key);
    if (at == entries_.end())
        return std::nullopt;
    return at->second;
}

} // namespace pelmo::tools
