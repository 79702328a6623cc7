/*
 * Splits text at each '\n' and drops a trailing '\r'. Line numbers count every line, skipped ones
 * included, so messages match the file. Empty lines and '#' lines are left out, and each kept line
 * is cut at every tab.
 */
#include "TabSeparatedLines.h"

namespace pelmo::tools {

std::vector<TabSeparatedLines::Line> TabSeparatedLines::split(std::string_view text)
{
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        Line split{number, line, {}};
        while (true) {
            std::size_t tab = line.find('\t');
            // With no tab the whole line is one field. "a\t\tb" gives "a", "" and "b", and a
            // trailing tab adds one empty field.
            split.fields.push_back(line.substr(0, tab));
            if (tab == std::string_view::npos)
                break;
            line.remove_prefix(tab + 1);
        }
        lines.push_back(std::move(split));
    }
    return lines;
}

} // namespace pelmo::tools
