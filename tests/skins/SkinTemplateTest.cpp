/*
 * Checks SkinTemplate, which expands {{…}} tags in an SVG source: values and $words with
 * :attributes and |fallbacks, XML escaping, #if/else branches, = arithmetic with measure and fit,
 * set, and > includes. The fixture builds a filler from a word table, an include reader over a map
 * and a fake measure. fill() returns the output, or "ERROR" with the message kept in error.
 */
#include <gtest/gtest.h>

#include <map>

#include "SkinTemplate.h"

namespace pelmo::tools {
namespace {

// A template filler with a small German word table, two included files and
// a measure that gives every character 10 pixels at size 10.
class SkinTemplateTest : public ::testing::Test {
protected:
    SkinTemplateTest()
    {
        // apply has a size attribute of 11, and quote holds each XML character that needs
        // escaping.
        EXPECT_TRUE(words.parse("apply\tÜbernehmen\napply:size\t11\nok\tOK\nquote\t<a & \"b\">\n", "de.tsv", &error))
            << error;
    }

    std::string fill(std::string_view source, SkinTemplate::Values values = {})
    {
        // Unknown include paths give nullopt, which expand reports as an unreadable file.
        SkinTemplate filler(words, [this](const std::string& path) -> std::optional<std::string> {
            auto file = includes.find(path);
            if (file == includes.end())
                return std::nullopt;
            return file->second;
        }, [](const std::string& text, double size, bool bold) {
            return static_cast<double>(text.size()) * size * (bold ? 1.2 : 1.0);
        });
        std::string out;
        // Cleared first so that a message from an earlier case never passes for this one's.
        error.clear();
        if (!filler.expand(source, "test.svg", values, out, &error))
            return "ERROR";
        return out;
    }

    WordTable words;
    // parts/self.svg includes itself, which only the nesting limit can stop.
    std::map<std::string, std::string> includes{{"parts/row.svg", "[{{caption}}]"}, {"parts/self.svg", "{{>parts/self.svg}}"}};
    std::string error;
};

TEST_F(SkinTemplateTest, TagsTakeValuesWordsAttributesAndFallbacks)
{
    const SkinTemplate::Values values{{"caption", "$apply"}, {"width", "110"}, {"colour", "#FF3C3C"}};
    // caption holds $apply, so {{caption}} resolves through the word table and {{caption:size}}
    // reaches that word's attribute, 11.
    struct Case {
        const char* source;
        const char* filled;
    } cases[] = {
        {"{{colour}}", "#FF3C3C"},
        {"{{$ok}}", "OK"},
        {"{{caption}}", "Übernehmen"},        // a value that names a word
        {"{{caption:size|13}}", "11"},         // that word's attribute
        {"{{$ok:size|13}}", "13"},             // no such attribute: the fallback
        {"{{missing|none}}", "none"},
        {"{{ $quote }}", "&lt;a &amp; &quot;b&quot;&gt;"},
        {"a{{colour}}b{{$ok}}c", "a#FF3C3Cb" "OKc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill(c.source, values), c.filled) << c.source << ": " << error;
}

TEST_F(SkinTemplateTest, ConditionsKeepOneBranchAndNest)
{
    const SkinTemplate::Values values{{"state", "3"}, {"lit", "0"}, {"icon", "check"}};
    // "0" and an absent value both count as false, and #if nests inside either branch.
    struct Case {
        const char* source;
        const char* filled;
    } cases[] = {
        {"{{#if state=3}}hot{{else}}normal{{/if}}", "hot"},
        {"{{#if state!=3}}normal{{else}}hot{{/if}}", "hot"},
        {"{{#if lit}}lit{{else}}dark{{/if}}", "dark"},        // "0" is false
        {"{{#if absent}}yes{{else}}no{{/if}}", "no"},         // a missing value is false
        {"{{#if icon}}<{{#if icon=check}}c{{else}}x{{/if}}>{{/if}}", "<c>"},
        {"{{#if lit}}{{#if icon}}never{{else}}not either{{/if}}{{/if}}.", "."},
        // Tags inside a dropped branch are not looked up, so they may be unknown there.
        {"{{#if lit}}{{nothing}}{{>parts/none.svg}}{{/if}}ok", "ok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill(c.source, values), c.filled) << c.source << ": " << error;
}

TEST_F(SkinTemplateTest, ArithmeticMeasuringAndKeptValues)
{
    const SkinTemplate::Values values{{"width", "110"}, {"height", "34"}, {"caption", "$ok"}, {"long", "$apply"}};
    // (110 + 28) / 2 is 69 and -110 / 4 is -27.5. Results print with at most three decimals, so 1
    // / 3 gives 0.333. caption is $ok, so measure gives 2 bytes times 10, which is 20, or 24 when
    // bold.
    struct Case {
        const char* source;
        const char* filled;
    } cases[] = {
        {"{{= width - 1}}", "109"},
        {"{{= (width + 28) / 2}}", "69"},
        {"{{= height / 2 + 4.5}}", "21.5"},
        {"{{= -width / 4}}", "-27.5"},
        {"{{= 1 / 3}}", "0.333"},
        {"{{= $apply:size * 2}}", "22"},
        {"{{= measure(caption, 10, 0)}}", "20"},
        {"{{= measure(caption, 10, 1)}}", "24"},
        {"{{= fit(caption, 13, 1, 100)}}", "13"},        // fits: the size stays
        {"{{= fit(long, 13, 0, 100)}}", "9"},            // 11 bytes of UTF-8: 143 px at 13; quarter steps down
        {"{{set x = width / 2}}{{x}},{{= x + 1}}", "55,56"},
        {"{{set word = $apply}}{{word}}", "Übernehmen"},
        {"{{set word = \"a b\"}}{{word}}", "a b"},
        {"{{set n = 1}}{{>parts/row.svg}}", "[OK]"},
    };
    // fit lowers the size by quarters until the text fits: Übernehmen is 143 at size 13, still
    // 101.75 at 9.25 and 99 at 9, so 9. OK in bold is 31.2 at 13 and keeps 13. Values kept by set
    // reach included files too, so parts/row.svg gives [OK].
    for (const Case& c : cases)
        EXPECT_EQ(fill(c.source, values), c.filled) << c.source << ": " << error;
}

TEST_F(SkinTemplateTest, MistakesInASourceAreErrorsThatNameTheLine)
{
    // Errors name the source and the line, as test.svg:2 for a tag on the second line. A second
    // {{else}} counts as one without its {{#if}}.
    struct Case {
        const char* source;
        const char* says;
    } cases[] = {
        {"line one\n{{unknown}}", "test.svg:2: no value or word for {{unknown}}"},
        {"{{$nosuchword}}", "no value or word"},
        {"{{#if a}}never closed", "never closed"},
        {"{{else}}", "without its {{#if}}"},
        {"{{#if a}}{{else}}{{else}}{{/if}}", "without its {{#if}}"},
        {"{{/if}}", "without its {{#if}}"},
        {"{{ open", "never closed"},
        {"{{>parts/none.svg}}", "cannot read the included file parts/none.svg"},
        {"{{>parts/self.svg}}", "nest deeper than"},
        {"{{= 1 / 0}}", "division by zero"},
        {"{{= 2 +}}", "ends too early"},
        {"{{= (2 + 3}}", "bracket is not closed"},
        {"{{= $ok + 1}}", "is not a number"},
        {"{{= nothing(1)}}", "unknown function"},
        {"{{= fit($ok, 13)}}", "takes four arguments"},
        {"{{set = 3}}", "expected {{set name = expression}}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fill(c.source), "ERROR") << c.source;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.source << " said: " << error;
    }
}

} // namespace
} // namespace pelmo::tools
