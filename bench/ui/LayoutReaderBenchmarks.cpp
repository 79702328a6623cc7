// The layout reader against pugixml on the same bytes: the project's own
// layouts, and a generated layout of about 3.7 MB shaped like a large main
// window. pugixml reads with the options that match the layout language
// (entities replaced; declarations, comments and whitespace-only text
// skipped), and before anything is timed both trees are compared, so the two
// parsers are known to build the same document.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "ui/builder/CLayoutElement.h"
#include "ui/builder/CLayoutReader.h"

namespace {

using pelmo::ui::CLayoutElement;
using pelmo::ui::CLayoutReader;

// parse_minimal is zero, so the only flag set is entity replacement: comments, declarations,
// CDATA, whitespace-only text and line-end conversion are all left out of pugixml's tree. sameTree
// and pugixmlParse both read with this value, so the checked tree and the timed parse stay the
// same.
constexpr unsigned pugiOptions = pugi::parse_minimal | pugi::parse_escapes;

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string
    // rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every UTF-8 layout the project keeps: the program's and the tests'.
const std::vector<std::string>& projectLayouts()
{
    // Built once, on first use, and shared by both project-layout benchmarks, so the scan and the
    // reads are never timed.
    static const std::vector<std::string> layouts = [] {
        std::vector<std::filesystem::path> paths;
        for (const char* folder : {"resources/layouts", "tests/fixtures/ui/layouts"}) {
            std::filesystem::path root = std::filesystem::path(PELMO_SOURCE_DIR) / folder;
            // Either folder may be absent, for example in a tree without tests. That folder is
            // then simply skipped.
            if (!std::filesystem::is_directory(root))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file() && entry.path().extension() == ".xml")
                    paths.push_back(entry.path());
        }
        // Directory iteration order is unspecified, so sorting by path gives the same texts in the
        // same order on each run.
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> texts;
        for (const auto& path : paths) {
            std::string text = readFile(path);
            // Texts opening with either of these two-byte marks are dropped. Every other file is
            // kept as read, including an empty one.
            if (!text.starts_with("\xFF\xFE") && !text.starts_with("\xFE\xFF"))
                texts.push_back(std::move(text));
        }
        return texts;
    }();
    return layouts;
}

// A main window of many pages, each a few nested layouts of controls with the
// attributes skins use: image strings with quoted parts, captions in two
// scripts, an entity now and then, and comments between the pages.
const std::string& generatedLayout()
{
    static const std::string text = [] {
        std::string out = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Window size=\"1025,701\" caption=\"0,0,0,40\" roundcorner=\"6,6\" mininfo=\"800,600\">\n"
                          "  <Font id=\"0\" name=\"Microsoft YaHei\" size=\"12\" bold=\"false\" default=\"true\" />\n"
                          "  <Default name=\"Button\" value=\"height=&quot;24&quot; textcolor=&quot;#FFFFFFFF&quot;\" />\n"
                          "  <TabLayout name=\"pages\">\n";
        // The size is checked only before each page, so the text ends up to one page past
        // 3,700,000 bytes. Every page adds eight rows and one list.
        for (int page = 0; out.size() < 3'700'000; ++page) {
            const std::string p = std::to_string(page);
            out += "    <!-- page " + p + ": buttons, sliders and the macro list -->\n";
            out += "    <VerticalLayout name=\"page_" + p + "\" bkimage=\"file='page_bk.png' corner='4,4,4,4'\" inset=\"10,10,10,10\">\n";
            for (int row = 0; row < 8; ++row) {
                const std::string r = std::to_string(row);
                out += "      <HorizontalLayout name=\"row_" + p + "_" + r + "\" height=\"32\" childpadding=\"6\">\n";
                // The caption mixes multi-byte UTF-8 characters with an &amp; entity, so both
                // parsers must replace the entity inside non-ASCII text.
                out += "        <Label name=\"caption_" + r + "\" text=\"按鍵 " + r + " &amp; 巨集\" width=\"120\" "
                       "textcolor=\"#FFC8D0E0\" align=\"left\" />\n";
                out += "        <Button name=\"button_" + p + "_" + r + "\" text=\"Apply\" width=\"80\" "
                       "normalimage=\"file='btn.png' source='0,0,80,24' mask='#FFFF00FF'\" "
                       "hotimage=\"file='btn.png' source='0,24,80,48' mask='#FFFF00FF'\" "
                       "pushedimage=\"file='btn.png' source='0,48,80,72' mask='#FFFF00FF'\" tooltip=\"Apply to the mouse\" />\n";
                out += "        <Slider name=\"dpi_" + p + "_" + r + "\" min=\"100\" max=\"26000\" value=\"1600\" "
                       "thumbsize=\"14,14\" foreimage=\"file='slider_fore.png'\" bkimage=\"file='slider_bk.png'\" />\n";
                // The only element with text content. sameTree compares that text with the pcdata
                // node pugixml puts before the element's first child.
                out += "        <Option name=\"mode_" + r + "\" group=\"mode\" text=\"Mode &lt;" + r + "&gt;\" "
                       "selectedimage=\"file='option_on.png'\">" + "Profile " + r + "</Option>\n";
                out += "      </HorizontalLayout>\n";
            }
            // The header items sit on one line with no text between them, so the header has
            // element children and no whitespace-only text.
            out += "      <List name=\"macros_" + p + "\" header=\"hidden\" itemfont=\"0\" vscrollbar=\"true\">\n"
                   "        <ListHeader><ListHeaderItem text=\"Event\" width=\"120\" /><ListHeaderItem text=\"Delay\" /></ListHeader>\n"
                   "      </List>\n";
            out += "    </VerticalLayout>\n";
        }
        out += "  </TabLayout>\n</Window>\n";
        return out;
    }();
    return text;
}

// Whether both parsers read `text` into the same tree: names, attributes in
// order with their values, and the text of each element before its first
// child. Walked with an explicit stack, as deep as the text nests.
bool sameTree(const std::string& text)
{
    CLayoutReader reader;
    pugi::xml_document document;
    // Either parser failing counts as a different tree, so measure skips the benchmark rather than
    // timing a parse that fails.
    if (!reader.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) ||
        !document.load_buffer(text.data(), text.size(), pugiOptions, pugi::encoding_utf8))
        return false;
    // Each stack entry pairs a reader element with the pugixml node expected to match it. The walk
    // starts at the document's first child, since pugixml's document node sits above the root.
    std::vector<std::pair<CLayoutElement, pugi::xml_node>> pending{{reader.GetRoot(), document.first_child()}};
    while (!pending.empty()) {
        auto [element, node] = pending.back();
        pending.pop_back();
        if (!element || !node)
            return !element && !node;
        if (element.GetName() != node.name())
            return false;
        // Attributes are matched by position, so their order must agree as well. After the loop
        // the count check catches a reader element with extra attributes.
        std::size_t index = 0;
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (element.GetAttributeName(index) != attribute.name() ||
                element.GetAttributeValue(index) != attribute.value())
                return false;
            ++index;
        }
        if (index != element.GetAttributeCount())
            return false;
        pugi::xml_node child = node.first_child();
        std::string value = element.GetValue();
        // pugixml drops whitespace-only text under these options, so the reader's value may be
        // blank exactly when pugixml has no pcdata child.
        bool blank = value.find_first_not_of(" \t\r\n") == std::string::npos;
        if (child.type() == pugi::node_pcdata) {
            if (value != child.value())
                return false;
            child = child.next_sibling();
        } else if (!blank) {
            return false;
        }
        // Skips pugixml nodes that are not elements, so the child paired below is the first
        // element child.
        while (child && child.type() != pugi::node_element)
            child = child.next_sibling();
        // The sibling pair is pushed before the child pair, so the child pair comes off the stack
        // first.
        pending.emplace_back(element.GetNextSibling(), node.next_sibling());
        pending.emplace_back(element.GetFirstChild(), child);
    }
    return true;
}

std::int64_t totalBytes(const std::vector<std::string>& texts)
{
    std::int64_t total = 0;
    for (const std::string& text : texts)
        total += static_cast<std::int64_t>(text.size());
    return total;
}

template <typename Parse>
void measure(benchmark::State& state, const std::vector<std::string>& texts, Parse parse)
{
    // An empty list would time nothing and report zero bytes, so it is reported as an error
    // instead.
    if (texts.empty()) {
        state.SkipWithError("no layouts found");
        return;
    }
    // Every text is compared once, before the timed loop, so the comparison never shows up in the
    // timings.
    for (const std::string& text : texts)
        if (!sameTree(text)) {
            state.SkipWithError("the reader and pugixml read different trees");
            return;
        }
    for (auto _ : state)
        for (const std::string& text : texts)
            parse(text);
    // Each iteration parses every text once. For example, 200 iterations over the generated layout
    // report about 200 × 3.7 MB.
    state.SetBytesProcessed(state.iterations() * totalBytes(texts));
}

void readerParse(const std::string& text)
{
    CLayoutReader reader;
    bool loaded = reader.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Without these calls the loaded flag and the root would be unused, and the optimiser could
    // remove the parse.
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(reader.GetRoot());
}

void pugixmlParse(const std::string& text)
{
    pugi::xml_document document;
    bool loaded = document.load_buffer(text.data(), text.size(), pugiOptions, pugi::encoding_utf8);
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(document.first_child());
}

void BM_LayoutReader_ProjectLayouts(benchmark::State& state)
{
    measure(state, projectLayouts(), readerParse);
}
BENCHMARK(BM_LayoutReader_ProjectLayouts);

void BM_Pugixml_ProjectLayouts(benchmark::State& state)
{
    measure(state, projectLayouts(), pugixmlParse);
}
BENCHMARK(BM_Pugixml_ProjectLayouts);

void BM_LayoutReader_GeneratedLayout(benchmark::State& state)
{
    // The braces build a one-element vector that holds a copy of the generated text. The copy is
    // made once per benchmark run, outside the timed loop.
    measure(state, {generatedLayout()}, readerParse);
}
BENCHMARK(BM_LayoutReader_GeneratedLayout);

void BM_Pugixml_GeneratedLayout(benchmark::State& state)
{
    measure(state, {generatedLayout()}, pugixmlParse);
}
BENCHMARK(BM_Pugixml_GeneratedLayout);

} // namespace
