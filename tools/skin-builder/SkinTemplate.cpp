/*
 * Expands a small template language over SVG text. {{name}} and {{name|fallback}} insert an
 * escaped value, {{=expression}} inserts a computed number, and {{set name = ...}} stores a value.
 * {{#if ...}}{{else}}{{/if}} keep or drop text, and {{> path}} expands another file in place.
 * Names resolve first in the picture's values and, through a leading '$', in the word table.
 * expand() copies the caller's values into one scope that every nested include shares, and
 * expressions go through a recursive-descent calculator whose measure() and fit() call the
 * text-measuring callback.
 */
#include "SkinTemplate.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pelmo::tools {

namespace {

// Includes nest no deeper than this, so a file that includes itself stops.
constexpr int kMaxIncludeDepth = 8;

std::string_view trim(std::string_view text)
{
    // Only blanks and tabs are trimmed; line breaks inside a tag are kept.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

int lineOf(std::string_view source, std::size_t at)
{
    int line = 1;
    // Counts line breaks before at, starting from 1: an offset on the first line gives 1, and one
    // just past the first newline gives 2.
    for (std::size_t i = 0; i < at && i < source.size(); ++i)
        line += source[i] == '\n';
    return line;
}

// A number as SVG wants it: no exponent, at most three decimals, no
// trailing zeros.
std::string formatNumber(double value)
{
    // Examples: 2.5 gives 2.5, 10 gives 10, and 1.23456 gives 1.235.
    double rounded = std::round(value * 1000.0) / 1000.0;
    // -0.0004 rounds to -0.0, which compares equal to 0.0 and is replaced, so it prints as 0.
    if (rounded == 0.0)
        rounded = 0.0; // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", rounded);
    std::string out = text;
    // Since %.3f always writes a decimal point, the '.' stops this loop before any integer digit:
    // 10.000 becomes "10." and then "10".
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out;
}

} // namespace

SkinTemplate::SkinTemplate(const WordTable& words, IncludeReader readInclude, TextMeasure measure)
    : words_(words), readInclude_(std::move(readInclude)), measure_(std::move(measure))
{
}

std::string SkinTemplate::escapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> SkinTemplate::lookup(std::string_view name, const Values& values) const
{
    std::string_view base = name;
    std::string_view attribute;
    if (std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        base = name.substr(0, colon);
        // The attribute part keeps its colon, so it can be appended to a word key unchanged.
        attribute = name.substr(colon); // with its colon
    }
    std::string wordKey;
    // There are three routes. "$ok:width" reads the word ok:width. A value label="$ok" makes
    // label:width read the word ok:width. Otherwise label:width is looked up whole among the
    // values, and a plain label returns its value.
    if (!base.empty() && base.front() == '$') {
        wordKey = std::string(base.substr(1));
    } else {
        auto value = values.find(base);
        // A value starting with '$' is a reference to a word, stored that way by {{set}} or a
        // recipe, and is resolved on each use.
        if (value != values.end() && !value->second.empty() && value->second.front() == '$') {
            wordKey = value->second.substr(1);
        } else if (attribute.empty()) {
            if (value == values.end())
                return std::nullopt;
            return value->second;
        } else {
            auto attributeValue = values.find(name);
            if (attributeValue == values.end())
                return std::nullopt;
            return attributeValue->second;
        }
    }
    return words_.find(wordKey + std::string(attribute));
}

bool SkinTemplate::condition(std::string_view expression, const Values& values) const
{
    bool negate = false;
    std::size_t equals = expression.find('=');
    if (equals != std::string_view::npos) {
        // A '!' right before '=' makes the test "not equal": "state != hot" is true when state is
        // normal or missing.
        negate = equals > 0 && expression[equals - 1] == '!';
        std::string_view name = trim(expression.substr(0, negate ? equals - 1 : equals));
        std::string_view expected = trim(expression.substr(equals + 1));
        // A missing name compares as empty, so "x=" tests whether x is absent or empty.
        bool same = lookup(name, values).value_or("") == expected;
        return negate ? !same : same;
    }
    std::string value = lookup(trim(expression), values).value_or("");
    // A bare name is true unless it is missing, empty or exactly "0"; "0.0" counts as true.
    return !value.empty() && value != "0";
}

bool SkinTemplate::calculate(std::string_view expression, const Values& values, double& result,
                             std::string& why) const
{
    // Recursive descent: sum := product (('+'|'-') product)*,
    // product := factor (('*'|'/') factor)*, factor := '-' factor | '(' sum ')' | number | name.
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < expression.size() && expression[at] == ' ')
            ++at;
    };
    // sum is declared before factor because a bracket in factor recurses into it. factor is a
    // std::function so that unary minus can call it again.
    std::function<bool(double&)> sum;
    std::function<bool(double&)> factor = [&](double& value) -> bool {
        skipBlanks();
        if (at >= expression.size()) {
            why = "the expression ends too early";
            return false;
        }
        char c = expression[at];
        // Unary minus binds to one factor, so "-2*3" is (-2)*3 and "4 - -1" is 5.
        if (c == '-') {
            ++at;
            if (!factor(value))
                return false;
            value = -value;
            return true;
        }
        if (c == '(') {
            ++at;
            if (!sum(value))
                return false;
            skipBlanks();
            if (at >= expression.size() || expression[at] != ')') {
                why = "a bracket is not closed";
                return false;
            }
            ++at;
            return true;
        }
        std::size_t start = at;
        // A number token is digits and dots only, so "1.2.3" is taken whole and then fails to
        // parse below.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            while (at < expression.size() &&
                   (std::isdigit(static_cast<unsigned char>(expression[at])) || expression[at] == '.'))
                ++at;
        } else {
            // Names may contain letters, digits, _, ., : and $, so word references and attributes
            // such as $ok:width are one token.
            while (at < expression.size() && (std::isalnum(static_cast<unsigned char>(expression[at])) ||
                                             std::string_view("_.:$").find(expression[at]) != std::string_view::npos))
                ++at;
        }
        if (at == start) {
            why = std::string("unexpected '") + c + "'";
            return false;
        }
        std::string_view token = expression.substr(start, at - start);
        std::string text(token);
        // A name directly followed by '(' is a call. Its argument text, without the outer
        // brackets, goes to callFunction unparsed.
        if (at < expression.size() && expression[at] == '(') {
            // A function: its arguments run to the matching bracket.
            std::size_t open = ++at;
            int depth = 1;
            while (at < expression.size() && depth > 0) {
                depth += expression[at] == '(' ? 1 : expression[at] == ')' ? -1 : 0;
                ++at;
            }
            if (depth != 0) {
                why = "a bracket is not closed";
                return false;
            }
            return callFunction(token, expression.substr(open, at - 1 - open), values, value, why);
        }
        // A name is replaced by its value text, which must itself be a whole number: a value "96"
        // works, while "96px" fails as not a number.
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') {
            std::optional<std::string> named = lookup(token, values);
            if (!named) {
                why = "no value or word for " + text;
                return false;
            }
            text = *named;
        }
        auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (problem != std::errc() || end != text.data() + text.size()) {
            why = std::string(token) + " is not a number";
            return false;
        }
        return true;
    };
    auto product = [&](double& value) -> bool {
        if (!factor(value))
            return false;
        while (true) {
            skipBlanks();
            if (at >= expression.size() || (expression[at] != '*' && expression[at] != '/'))
                return true;
            char op = expression[at++];
            double right = 0;
            if (!factor(right))
                return false;
            // Left-associative, so "8/2/2" is 2. A zero divisor is an error rather than an
            // infinity in the SVG.
            if (op == '/' && right == 0) {
                why = "division by zero";
                return false;
            }
            value = op == '*' ? value * right : value / right;
        }
    };
    sum = [&](double& value) -> bool {
        if (!product(value))
            return false;
        while (true) {
            skipBlanks();
            if (at >= expression.size() || (expression[at] != '+' && expression[at] != '-'))
                return true;
            char op = expression[at++];
            double right = 0;
            if (!product(right))
                return false;
            value = op == '+' ? value + right : value - right;
        }
    };
    // Example: "2*(3+4) - 1" gives 13. The whole text must be consumed, so "3 4" fails at "4".
    if (!sum(result))
        return false;
    skipBlanks();
    if (at != expression.size()) {
        why = "unexpected '" + std::string(expression.substr(at)) + "'";
        return false;
    }
    return true;
}

bool SkinTemplate::callFunction(std::string_view name, std::string_view arguments, const Values& values,
                                double& result, std::string& why) const
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    // The extra pass at i == size closes the last argument; commas inside brackets belong to the
    // nested expression.
    for (std::size_t i = 0; i <= arguments.size(); ++i) {
        if (i == arguments.size() || (arguments[i] == ',' && depth == 0)) {
            parts.push_back(trim(arguments.substr(start, i - start)));
            start = i + 1;
        } else {
            depth += arguments[i] == '(' ? 1 : arguments[i] == ')' ? -1 : 0;
        }
    }
    const bool isFit = name == "fit";
    if (name != "measure" && !isFit) {
        why = "unknown function " + std::string(name);
        return false;
    }
    // measure(text, size, bold) takes three arguments and fit(text, size, bold, room) takes four.
    // An empty list still counts as one empty argument.
    if (parts.size() != (isFit ? 4u : 3u)) {
        why = std::string(name) + " takes " + (isFit ? "four" : "three") + " arguments";
        return false;
    }
    // The text argument is a name or $word, not literal text, since it goes through lookup.
    std::optional<std::string> text = lookup(parts[0], values);
    if (!text) {
        why = "no value or word for " + std::string(parts[0]);
        return false;
    }
    double numbers[3] = {};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Number arguments are full expressions evaluated with the same values, for example
        // size*2. Any non-zero bold counts as bold.
        if (!calculate(parts[i], values, numbers[i - 1], why))
            return false;
    }
    if (!measure_) {
        why = "text cannot be measured here";
        return false;
    }
    const double size = numbers[0];
    const bool bold = numbers[1] != 0;
    const double width = measure_(*text, size, bold);
    if (!isFit) {
        result = width;
        return true;
    }
    const double room = numbers[2];
    // Sizes step down by a quarter pixel, so a text shrinks only as far as it must.
    result = size;
    // Shrinks only when the text is too wide: size 11, width 120 and room 100 give 11*100/120 =
    // 9.17, floored to a quarter step, 9. A zero width keeps the size.
    if (width > room && width > 0)
        result = std::floor(size * room / width * 4.0) / 4.0;
    return true;
}

bool SkinTemplate::expand(std::string_view source, const std::string& origin, const Values& values,
                          std::string& out, std::string* error) const
{
    // A copy, so {{set}} changes made while expanding never reach the caller's values.
    Values scope = values;
    return expandAt(source, origin, scope, 0, out, error);
}

bool SkinTemplate::expandAt(std::string_view source, const std::string& origin, Values& values, int depth,
                            std::string& out, std::string* error) const
{
    auto fail = [&](std::size_t at, const std::string& why) {
        if (error)
            *error = origin + ":" + std::to_string(lineOf(source, at)) + ": " + why;
        return false;
    };

    // One entry per open {{#if}}: whether its current branch is kept.
    struct Branch {
        // Whether the enclosing text is kept. When false, this branch and its else stay dropped
        // whatever the condition.
        bool outerKept;
        // Whether the branch now being read is chosen; {{else}} flips it.
        bool taken;
        // Set at {{else}} so that a second {{else}} for the same {{#if}} is an error.
        bool inElse;
    };
    // Branches are local to one call, so an {{#if}} must close in the same file that opens it.
    std::vector<Branch> branches;
    auto kept = [&] { return branches.empty() || (branches.back().outerKept && branches.back().taken); };

    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t open = source.find("{{", at);
        if (open == std::string_view::npos) {
            if (kept())
                out.append(source.substr(at));
            break;
        }
        // Text before a tag goes out only when every enclosing branch keeps it.
        if (kept())
            out.append(source.substr(at, open - at));
        std::size_t close = source.find("}}", open + 2);
        if (close == std::string_view::npos)
            return fail(open, "a tag opened with {{ is never closed");
        std::string_view tag = trim(source.substr(open + 2, close - open - 2));
        at = close + 2;

        // if, else and /if are handled even in dropped text so that nesting stays matched; the
        // condition is not evaluated there.
        if (tag.starts_with("#if ")) {
            bool outer = kept();
            branches.push_back({outer, outer && condition(tag.substr(4), values), false});
        } else if (tag == "else") {
            if (branches.empty() || branches.back().inElse)
                return fail(open, "{{else}} without its {{#if}}");
            branches.back().taken = !branches.back().taken;
            branches.back().inElse = true;
        } else if (tag == "/if") {
            if (branches.empty())
                return fail(open, "{{/if}} without its {{#if}}");
            branches.pop_back();
        } else if (!kept()) {
            continue;
        } else if (tag.starts_with("set ")) {
            std::string_view assignment = tag.substr(4);
            std::size_t equals = assignment.find('=');
            std::string_view name = trim(assignment.substr(0, equals));
            if (equals == std::string_view::npos || name.empty())
                return fail(open, "expected {{set name = expression}}");
            std::string_view expression = trim(assignment.substr(equals + 1));
            // A quoted value is stored as is, without the quotes; escaping happens only when it is
            // inserted.
            if (expression.size() >= 2 && expression.front() == '"' && expression.back() == '"') {
                values[std::string(name)] = std::string(expression.substr(1, expression.size() - 2));
                continue;
            }
            // A lone $word is stored as the reference itself, so lookup resolves it, attributes
            // included, at each use.
            if (!expression.empty() && expression.front() == '$' &&
                expression.find_first_of(" +-*/()") == std::string_view::npos) {
                values[std::string(name)] = std::string(expression); // a word, looked up where it is used
                continue;
            }
            double result = 0;
            std::string why;
            if (!calculate(expression, values, result, why))
                return fail(open, "in {{" + std::string(tag) + "}}: " + why);
            // Stored as formatted text: with width 100, {{set w = width - 4}} stores "96", which
            // later expressions parse back.
            values[std::string(name)] = formatNumber(result);
        } else if (tag.starts_with("=")) {
            double result = 0;
            std::string why;
            if (!calculate(trim(tag.substr(1)), values, result, why))
                return fail(open, "in {{" + std::string(tag) + "}}: " + why);
            out += formatNumber(result);
        } else if (tag.starts_with(">")) {
            std::string path(trim(tag.substr(1)));
            // Top-level text is depth 0, so a chain of eight nested includes expands, and a file
            // that includes itself fails at the ninth.
            if (depth >= kMaxIncludeDepth)
                return fail(open, "includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " at " + path);
            std::optional<std::string> included = readInclude_ ? readInclude_(path) : std::nullopt;
            if (!included)
                return fail(open, "cannot read the included file " + path);
            // Shares values and out with the including file, and reports errors against the
            // included path.
            if (!expandAt(*included, path, values, depth + 1, out, error))
                return false;
        } else {
            std::string_view name = tag;
            std::optional<std::string_view> fallback;
            if (std::size_t bar = tag.find('|'); bar != std::string_view::npos) {
                name = trim(tag.substr(0, bar));
                // The fallback is the literal text after the first '|', neither trimmed nor looked
                // up, and it may be empty: {{label|}} inserts nothing when label is missing.
                fallback = tag.substr(bar + 1);
            }
            std::optional<std::string> value = lookup(name, values);
            if (!value && !fallback)
                return fail(open, "no value or word for {{" + std::string(tag) + "}}");
            // Values and words are escaped, so a word containing '&' or '<' cannot break the SVG.
            out += escapeXml(value ? *value : std::string(*fallback));
        }
    }
    // Reported at the line where this file's text ends.
    if (!branches.empty())
        return fail(source.size(), "a {{#if}} is never closed");
    return true;
}

} // namespace pelmo::tools
