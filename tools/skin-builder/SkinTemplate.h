#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "WordTable.h"

namespace pelmo::tools {

// Fills a picture's SVG source with the values of one picture and the words
// of one language. A translator edits words; the drawings carry only tags:
//
//   {{name}}              a value of the picture (its recipe's parameter)
//   {{$key}}              a word of the language
//   {{name:attr}}         an attribute: when `name` holds a word ("$apply"),
//                         the word's attribute ("apply:size"), else the value
//                         "name:attr"; likewise {{$key:attr}}
//   {{name|fallback}}     the fallback when there is no such value or word
//   {{= width / 2 - 1}}   arithmetic (+ - * / and brackets) on numbers and on
//                         values or words that are numbers, and two functions
//                         of a text (a value or word): measure(text, size,
//                         bold) is its width in pixels, fit(text, size, bold,
//                         width) the largest size up to `size` at which it
//                         fits in `width`
//   {{set name = expr}}   keeps the number as a value for the tags after it;
//                         {{set name = $key}} and {{set name = "text"}} keep
//                         a word or a text
//   {{#if name}} {{#if name=text}} {{#if name!=text}} ... {{else}} ... {{/if}}
//                         keeps one branch; a missing value counts as empty,
//                         and an empty value or "0" as false
//   {{>parts/file.svg}}   the file, filled the same way, in place of the tag
//
// Words and values are escaped for XML; an unknown name without fallback, an
// unbalanced {{#if}} or a missing include is an error that names the source.
class SkinTemplate {
public:
    using Values = std::map<std::string, std::string, std::less<>>;
    // Reads an included file by its path relative to the art folder.
    using IncludeReader = std::function<std::optional<std::string>(const std::string&)>;
    // The advance width in pixels of a UTF-8 text in the pictures' type face.
    using TextMeasure = std::function<double(const std::string& text, double size, bool bold)>;

    SkinTemplate(const WordTable& words, IncludeReader readInclude, TextMeasure measure = {});

    [[nodiscard]] bool expand(std::string_view source, const std::string& origin, const Values& values, std::string& out,
                std::string* error) const;

    static std::string escapeXml(std::string_view text);

private:
    [[nodiscard]] bool expandAt(std::string_view source, const std::string& origin, Values& values, int depth,
                  std::string& out, std::string* error) const;
    // The raw (unescaped) value of a tag's name, or none.
    [[nodiscard]] std::optional<std::string> lookup(std::string_view name, const Values& values) const;
    [[nodiscard]] bool condition(std::string_view expression, const Values& values) const;
    // Evaluates an arithmetic expression; false with `why` when it is not one.
    [[nodiscard]] bool calculate(std::string_view expression, const Values& values, double& result, std::string& why) const;
    [[nodiscard]] bool callFunction(std::string_view name, std::string_view arguments, const Values& values, double& result,
                      std::string& why) const;

    const WordTable& words_;
    IncludeReader readInclude_;
    TextMeasure measure_;
};

} // namespace pelmo::tools
