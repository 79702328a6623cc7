#pragma once

#include <string_view>
#include <vector>

namespace pelmo::tools {

// The skins' tables (pictures.tsv, recipes.tsv, the word tables) as lines of
// tab-separated fields. Empty lines and lines that begin with '#' are left
// out; a line may end in "\r\n". The views point into the text given.
class TabSeparatedLines {
public:
    struct Line {
        // Counted from 1, for messages that point at the line.
        int number = 0;
        // The whole line, without its line break.
        std::string_view text;
        std::vector<std::string_view> fields;
    };

    static std::vector<Line> split(std::string_view text);
};

} // namespace pelmo::tools
