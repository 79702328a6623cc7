#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelmo::tools {

// The words one language puts into the pictures: a key, a tab and the text,
// one a line, in UTF-8. Lines that are empty or begin with '#' are notes for
// the translator. A key may carry an attribute after a colon ("apply:size")
// that tunes how its text is drawn, such as a smaller size for a long word.
class WordTable {
public:
    // Reads `text`; false with `error` naming the line when a line has no tab
    // or a key appears twice.
    [[nodiscard]] bool parse(std::string_view text, const std::string& origin, std::string* error);
    [[nodiscard]] bool load(const std::string& path, std::string* error);

    [[nodiscard]] std::optional<std::string> find(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

} // namespace pelmo::tools
