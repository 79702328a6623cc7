/*
 * Reads and edits INI text held in memory. lines() splits the text into Line records (start, end
 * without the line break, start of the next line) and skips a leading kByteOrderMark. Every lookup
 * rebuilds these records and goes through findSection, sectionEnd and findKey, which match names
 * while ignoring ASCII case and take the first match. value() and integer() only read; setValue()
 * edits text_ in place, leaving comments and blank lines where they are and reusing the file's own
 * line ending.
 */
#include "app/settings/IniFile.h"

#include <cctype>
#include <climits>

namespace pelmo::app {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text)
{
    // The blank set leaves out '\n', which lines() has already split on; a line that is all blanks
    // becomes empty.
    constexpr std::string_view kBlank = " \t\r\f\v";
    std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

[[nodiscard]] bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A-Z is folded, so "Mouse" equals "MOUSE", but all other bytes must match
        // exactly.
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The name of a "[section]" line, or none for any other line.
[[nodiscard]] std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    // Without ']', the rest of the line is the name: "[ Keys" gives "Keys", and "[a]b" gives "a".
    return trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

[[nodiscard]] std::optional<KeyValue> keyValue(std::string_view line)
{
    std::size_t equals = line.find('=');
    // A header that contains '=', such as "[a=b]", stays a section and is never read as an entry.
    if (equals == std::string_view::npos || sectionName(line))
        return std::nullopt;
    // Only the first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
    return KeyValue{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

} // namespace

IniFile::IniFile(std::string_view text) : text_(text) {}

std::vector<IniFile::Line> IniFile::lines() const
{
    std::vector<Line> result;
    // For text shorter than the mark, compare simply fails and reading starts at 0.
    std::size_t at = text_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    while (at < text_.size()) {
        std::size_t newline = text_.find('\n', at);
        if (newline == std::string::npos) {
            // A last line without a newline gets end == next, which setValue checks before it
            // writes after that line; empty text gives no lines at all.
            result.push_back({at, text_.size(), text_.size()});
            break;
        }
        // A '\r' before the newline is left out of the content, so "a=1\r\n" gives the content
        // "a=1".
        std::size_t end = newline > at && text_[newline - 1] == '\r' ? newline - 1 : newline;
        result.push_back({at, end, newline + 1});
        at = newline + 1;
    }
    return result;
}

std::string_view IniFile::content(const Line& line) const
{
    return std::string_view(text_).substr(line.begin, line.end - line.begin);
}

std::optional<std::size_t> IniFile::findSection(const std::vector<Line>& lines, std::string_view section) const
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = sectionName(content(lines[i]));
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t IniFile::sectionEnd(const std::vector<Line>& lines, std::size_t header) const
{
    std::size_t end = header + 1;
    // The section runs until the next header line or the end of the text, and the header itself is
    // not part of it.
    while (end < lines.size() && !sectionName(content(lines[end])))
        ++end;
    return end;
}

std::optional<std::size_t> IniFile::findKey(const std::vector<Line>& lines, std::size_t header,
                                            std::string_view key) const
{
    const std::size_t end = sectionEnd(lines, header);
    // Only the first matching key counts; a duplicate later in the section is never read or
    // written.
    for (std::size_t i = header + 1; i < end; ++i) {
        auto entry = keyValue(content(lines[i]));
        if (entry && sameName(entry->key, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const auto all = lines();
    auto header = findSection(all, section);
    if (!header)
        return std::nullopt;
    auto line = findKey(all, *header, key);
    if (!line)
        return std::nullopt;
    std::string_view found = keyValue(content(all[*line]))->value;
    // One matching pair of quotes is stripped, so "'x y'" becomes x y, while a value that opens
    // with ' and closes with " stays as it is.
    if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') && found.back() == found.front())
        found = found.substr(1, found.size() - 2);
    return std::string(found);
}

long IniFile::integer(std::string_view section, std::string_view key, long fallback) const
{
    auto text = value(section, key);
    // A missing key gives the fallback, but a key that is present without digits gives 0.
    if (!text)
        return fallback;
    std::string_view digits = *text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    long number = 0;
    // Digits are read up to the first non-digit, so "12px" gives 12 and "+7" gives 7.
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        int digit = c - '0';
        // This clamps instead of overflowing: each step checks that number * 10 + digit stays
        // within LONG_MAX, and past that the result is LONG_MAX, or -LONG_MAX when the value is
        // negative.
        if (number > (LONG_MAX - digit) / 10) {
            number = LONG_MAX;
            break;
        }
        number = number * 10 + digit;
    }
    return negative ? -number : number;
}

std::string IniFile::newLineEnding() const
{
    std::size_t newline = text_.find('\n');
    if (newline == std::string::npos)
        return "\n";
    // The first line break sets the style for every line that is added; text with no line break
    // gets "\n".
    return newline > 0 && text_[newline - 1] == '\r' ? "\r\n" : "\n";
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string ending = newLineEnding();
    const std::string entry = std::string(key) + "=" + std::string(value);
    const auto all = lines();
    auto header = findSection(all, section);
    if (!header) {
        // Empty text gets the header at its very start. Otherwise a missing final newline is added
        // first and then one blank line, so "a=1" with setValue("S", "k", "v") becomes
        // "a=1\n\n[S]\nk=v\n".
        if (!all.empty()) {
            if (all.back().end == all.back().next)
                text_ += ending;
            text_ += ending;
        }
        text_ += "[" + std::string(section) + "]" + ending + entry + ending;
        return;
    }
    if (auto found = findKey(all, *header, key)) {
        const Line& line = all[*found];
        // Keep the key as the file spells it.
        std::string replacement = std::string(keyValue(content(line))->key) + "=" + std::string(value);
        // A last line that had no newline gains one, so the edited line always ends with a line
        // break.
        if (line.end == line.next)
            replacement += ending;
        text_.replace(line.begin, line.end - line.begin, replacement);
        return;
    }
    // After the section's last non-blank line, so that blank lines separating
    // it from the next section stay where they are.
    std::size_t after = sectionEnd(all, *header) - 1;
    // after starts at the section's last line, or at the header when the section is empty, and it
    // walks back over blank lines but never past the header.
    while (after > *header && trim(content(all[after])).empty())
        --after;
    const Line& line = all[after];
    // A last line without a newline needs one before the entry: "[S]\nk=1" with setValue("S", "m",
    // "2") becomes "[S]\nk=1\nm=2\n".
    if (line.end == line.next)
        text_.insert(line.next, ending + entry + ending);
    else
        text_.insert(line.next, entry + ending);
}

} // namespace pelmo::app
