/*
 * Builds one language's word table. load reads the whole file and hands its bytes to parse, which
 * maps each key to the rest of its line. parse stops at the first malformed or repeated key, and
 * find looks keys up in the filled map.
 */
#include "WordTable.h"

#include "TabSeparatedLines.h"
#include "platform/files/AtomicFile.h"

namespace pelmo::tools {

bool WordTable::parse(std::string_view text, const std::string& origin, std::string* error)
{
    for (const TabSeparatedLines::Line& line : TabSeparatedLines::split(text)) {
        // The text is the rest of the line and may hold tabs of its own.
        if (line.fields.size() < 2 || line.fields[0].empty()) {
            if (error)
                *error = origin + ":" + std::to_string(line.number) + ": expected a key, a tab and the text";
            return false;
        }
        const std::string_view key = line.fields[0];
        // The text is everything after the first tab, so "ok\tYes\tNo" stores "Yes\tNo" under
        // "ok".
        auto [at, added] = entries_.emplace(std::string(key), std::string(line.text.substr(key.size() + 1)));
        // On a repeat the first text stays, and entries from earlier lines remain in the table
        // although parse returns false.
        if (!added) {
            if (error)
                *error = origin + ":" + std::to_string(line.number) + ": the key " + at->first + " is given twice";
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
