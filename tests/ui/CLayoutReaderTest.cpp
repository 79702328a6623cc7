/*
 * Tests CLayoutReader, which parses layout markup from a string, from raw bytes in a given
 * encoding, from a skin-folder file or from a module resource into a tree reached through
 * CLayoutElement handles. Each test loads input through Load, LoadFromMemory or LoadFromFile. It
 * then checks either the tree, walked with GetRoot, GetFirstChild and GetNextSibling, or the
 * message and location reported after a failed load. Each load replaces the previous document and
 * error, so a handle taken before a later load no longer reads anything. The file tests set the
 * skin folder in SetUp and hold a UIApplication for the length of each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/TemporaryFolder.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/builder/CLayoutElement.h"
#include "ui/builder/CLayoutReader.h"
#include "ui/resources/ResourceModule.h"
#include "ui/window/UIApplication.h"
#include "ui/resources/ResourceReader.h"
#include "ui/resources/UIResources.h"

namespace pelmo::ui {
namespace {

// Collects the names of the direct children of parent in sibling order; the loop ends when
// GetNextSibling returns a handle that tests false, so an element without children gives an empty
// vector.
std::vector<std::string> childNames(const CLayoutElement& parent)
{
    std::vector<std::string> names;
    for (CLayoutElement child = parent.GetFirstChild(); child; child = child.GetNextSibling())
        names.push_back(child.GetName());
    return names;
}

// Passes the string's bytes, including any zero bytes, to LoadFromMemory with an explicit size and
// encoding; the reinterpret_cast only changes the pointer type from char to uint8_t.
bool loadBytes(CLayoutReader& reader, const std::string& bytes, LayoutEncoding encoding)
{
    return reader.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), encoding);
}

// One failing input, with the message expected from GetLastErrorMessage and the location, which is
// the rest of the text from the point where parsing stopped.
struct MalformedText {
    std::string text;
    std::string_view message;
    std::string location;
};

TEST(CLayoutReaderTest, MalformedTextsFailWithTheirMessageAndTheTextThatFollows)
{
    // Each location is the text left when parsing gave up; for example in "<Window size=1/>" the
    // reader finds the unquoted 1 where a value must start, so the location is "1/>". Single
    // quotes are not accepted as delimiters, and running out of input gives an empty location.
    const MalformedText cases[] = {
        {"Window", "Expected start tag", "Window"},
        {"<Window>caption<Label/>stray</Window>", "Expected start tag", "stray</Window>"},
        {"< Window/>", "Error parsing element name", " Window/>"},
        {"<Window><>", "Error parsing element name", ">"},
        {"<Window size>", "Error while parsing attributes", ">"},
        {"<Window size \"1\"/>", "Error while parsing attributes", "\"1\"/>"},
        {"<Window $=\"1\"/>", "Error while parsing attributes", "$=\"1\"/>"},
        {"<Window size='1,2'/>", "Expected attribute value", "'1,2'/>"},
        {"<Window size=1/>", "Expected attribute value", "1/>"},
        {"<Window size=\"1,2/>", "Error while parsing attribute string", "1,2/>"},
        {"<Window size=\"1\"", "Expected start-tag closing", ""},
        {"<Window / >", "Expected start-tag closing", "/ >"},
        {"<Window>caption", "Expected end-tag start", "caption"},
        {"<Window><Label/>", "Expected end-tag start", ""},
        {"<Window></Label>", "Unmatched closing tag", "</Label>"},
        {"<Window></Win>", "Unmatched closing tag", "</Win>"},
        {"<Window></Window", "Unmatched closing tag", "</Window"},
        {"<Label/></Window>", "Unmatched closing tag", "</Window>"},
    };
    for (const MalformedText& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh reader per case keeps an earlier document or error from leaking into the checks.
        CLayoutReader reader;
        EXPECT_FALSE(reader.Load(c.text));
        EXPECT_EQ(reader.GetLastErrorMessage(), c.message);
        EXPECT_EQ(reader.GetLastErrorLocation(), c.location);
        // A failed load leaves no root element.
        EXPECT_FALSE(reader.GetRoot());
    }
}

TEST(CLayoutReaderTest, TheErrorLocationStopsAt49CharactersWithoutSplittingOne)
{
    // Each 滑 is three bytes in UTF-8, so 60 of them make 180 bytes; the location keeps 49 whole
    // characters, 147 bytes, instead of cutting into a character.
    std::string wide;
    for (int i = 0; i < 60; ++i)
        wide += "滑";
    CLayoutReader reader;
    // With no end tag the parse fails right after <Window>, so the location starts at the first
    // wide character.
    EXPECT_FALSE(reader.Load("<Window>" + wide));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Expected end-tag start");
    EXPECT_EQ(reader.GetLastErrorLocation(), wide.substr(0, 49 * 3));
}

TEST(CLayoutReaderTest, EveryLoadReplacesTheDocumentAndTheLastError)
{
    CLayoutReader reader;
    ASSERT_TRUE(reader.Load("<Window><Label/></Window>"));
    // label points into the first document; the later loads check what becomes of it.
    CLayoutElement label = reader.GetRoot().GetFirstChild();
    ASSERT_EQ(label.GetName(), "Label");

    // The failed load discards the first document, so the handle tests false and its name reads as
    // empty.
    EXPECT_FALSE(reader.Load("<Window>"));
    EXPECT_FALSE(label);
    EXPECT_EQ(label.GetName(), "");

    // A successful load also clears the message and location left by the failed one.
    ASSERT_TRUE(reader.Load("<Window><Button/></Window>"));
    EXPECT_EQ(reader.GetLastErrorMessage(), "");
    EXPECT_EQ(reader.GetLastErrorLocation(), "");
    // A handle on the earlier document does not read the new one.
    EXPECT_FALSE(label);
    EXPECT_EQ(reader.GetRoot().GetFirstChild().GetName(), "Button");
}

TEST(CLayoutReaderTest, NestedElementsAndSiblingsAreNavigatedInDocumentOrder)
{
    CLayoutReader reader;
    // The text covers a prefixed name with digits, an attribute name containing a colon,
    // whitespace before the '>' of an end tag, and a second top-level element after the root.
    ASSERT_TRUE(reader.Load("<Window size=\"800,600\">\n"
                            "  <VerticalLayout>\n"
                            "    <Label name=\"a_label\">first</Label>\n"
                            "    <ns:Custom_2 x:y_1=\"v\"></ns:Custom_2 >\n"
                            "  </VerticalLayout>\n"
                            "  <Button name=\"ok_btn\"/>\n"
                            "</Window>\n"
                            "<Window/>"));
    CLayoutElement root = reader.GetRoot();
    EXPECT_EQ(root.GetName(), "Window");
    EXPECT_TRUE(root.HasChildren());
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"VerticalLayout", "Button"}));

    CLayoutElement layout = root.GetFirstChild();
    EXPECT_EQ(childNames(layout), (std::vector<std::string>{"Label", "ns:Custom_2"}));
    CLayoutElement label = layout.GetFirstChild();
    // GetValue returns the element's text content.
    EXPECT_EQ(label.GetValue(), "first");
    EXPECT_FALSE(label.HasChildren());
    EXPECT_FALSE(label.GetFirstChild());
    // The label's sibling is ns:Custom_2, and index 0 reaches its only attribute.
    EXPECT_EQ(label.GetNextSibling().GetAttributeName(0), "x:y_1");
    EXPECT_EQ(layout.GetNextSibling().GetAttributeValue("name"), "ok_btn");
    EXPECT_FALSE(layout.GetNextSibling().HasChildren());

    // A second top-level element follows the root as its sibling.
    EXPECT_EQ(root.GetNextSibling().GetName(), "Window");
    // Only two top-level elements exist, so the sibling chain ends here.
    EXPECT_FALSE(root.GetNextSibling().GetNextSibling());
}

TEST(CLayoutReaderTest, ATextWithoutElementsLoadsAnEmptyDocument)
{
    CLayoutReader reader;
    // Whitespace and a comment make a valid document with no elements: the load succeeds but the
    // root handle is empty.
    EXPECT_TRUE(reader.Load(" \r\n\t<!-- nothing here --> "));
    EXPECT_FALSE(reader.GetRoot());
    // Queries on an empty handle return zero or an empty string instead of failing.
    EXPECT_EQ(reader.GetRoot().GetAttributeCount(), 0u);
    EXPECT_EQ(reader.GetRoot().GetAttributeValue("name"), "");
}

TEST(CLayoutReaderTest, CommentsAndProcessingInstructionsAreSkippedWhereverAnElementMayStand)
{
    CLayoutReader reader;
    // The XML declaration, comments before, inside and after the root, an empty comment and a
    // processing instruction containing angle brackets are all skipped; markup inside a comment
    // produces no element.
    ASSERT_TRUE(reader.Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<!-- the main window -->\n"
                            "<Window>"
                            "<!-- <Label name=\"hidden\"/> -->"
                            "<Label name=\"a\"/>"
                            "<?builder ignore <this> ?>"
                            "<Label name=\"b\"/>"
                            "<!---->"
                            "</Window>\n"
                            "<!-- trailing -->"));
    CLayoutElement root = reader.GetRoot();
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Label", "Label"}));
    EXPECT_EQ(root.GetFirstChild().GetAttributeValue("name"), "a");
    EXPECT_EQ(root.GetFirstChild().GetNextSibling().GetAttributeValue("name"), "b");
    // The trailing comment adds no sibling after the root.
    EXPECT_FALSE(root.GetNextSibling());
}

TEST(CLayoutReaderTest, TheFiveEntitiesAreReplacedAndAnyOtherAmpersandStaysAsTyped)
{
    CLayoutReader reader;
    // Only &amp;, &lt;, &gt;, &quot; and &apos; are decoded. &nbsp;, a numeric reference, an
    // upper-case &AMP; and an unterminated &amp stay as typed, and &amp;lt; is decoded once to
    // &lt;, not again to <.
    ASSERT_TRUE(reader.Load("<Label text=\"a &amp; b &lt;&gt; &quot;q&quot; &apos;s&apos;\" "
                            "other=\"&nbsp;&#65;&AMP;&amp;lt;&amp\">x &lt; y<Control/></Label>"));
    CLayoutElement label = reader.GetRoot();
    EXPECT_EQ(label.GetAttributeValue("text"), "a & b <> \"q\" 's'");
    EXPECT_EQ(label.GetAttributeValue("other"), "&nbsp;&#65;&AMP;&lt;&amp");
    // Entities in element text are decoded the same way as in attribute values.
    EXPECT_EQ(label.GetValue(), "x < y");
    EXPECT_EQ(label.GetFirstChild().GetName(), "Control");
}

// The reader scans many bytes at a time; values of every length up to a few
// blocks, with the byte that matters at each place in them, read as typed.
TEST(CLayoutReaderTest, ValuesReadAlikeWhereverTheirEntityOrInvalidByteFalls)
{
    // For length 5 and at 2, v is "xx&lt;yyy" and must read back as "xx<yyy"; every split of every
    // length from 0 to 70 is tried.
    for (std::size_t length = 0; length <= 70; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
            const std::string before(at, 'x');
            const std::string after(length - at, 'y');
            CLayoutReader reader;
            // v holds an entity, w holds a byte 0xFF that is not valid UTF-8, and the element text
            // holds another entity, each after the same prefix.
            ASSERT_TRUE(reader.Load("<a v=\"" + before + "&lt;" + after + "\" w=\"" + before + "\xFF" + after +
                                    "\">" + before + "&amp;" + after + "</a>"));
            EXPECT_EQ(reader.GetRoot().GetAttributeValue("v"), before + "<" + after);
            // The invalid byte becomes U+FFFD, the replacement character, in the same place.
            EXPECT_EQ(reader.GetRoot().GetAttributeValue("w"), before + "\uFFFD" + after);
            EXPECT_EQ(reader.GetRoot().GetValue(), before + "&" + after);
        }
        // The text ends at its first zero byte, wherever it lies.
        const std::string value(length, 'z');
        // Anything after the zero byte, here unbalanced '<' characters, would make the load fail
        // if it were read.
        const std::string text = "<a v=\"" + value + "\"/>" + std::string(1, '\0') + "<<<";
        CLayoutReader reader;
        ASSERT_TRUE(reader.Load(text)) << length;
        EXPECT_EQ(reader.GetRoot().GetAttributeValue("v"), value);
    }
}

TEST(CLayoutReaderTest, SingleQuotesAndWhitespaceInsideDoubleQuotedValuesAreKept)
{
    CLayoutReader reader;
    // Single quotes inside a double-quoted value are literal and spaces around '=' are allowed;
    // the text value keeps its leading spaces, CR LF and tab unchanged.
    ASSERT_TRUE(reader.Load("<Button normalimage=\"file='btn.png' source='0,0,10,10' mask='#FFFFFFFF'\"\n"
                            "        text = \"  two\r\n lines\t\" userdata=\"\"/>"));
    CLayoutElement button = reader.GetRoot();
    EXPECT_EQ(button.GetAttributeValue("normalimage"), "file='btn.png' source='0,0,10,10' mask='#FFFFFFFF'");
    EXPECT_EQ(button.GetAttributeValue("text"), "  two\r\n lines\t");
    // An empty value still counts as present.
    EXPECT_TRUE(button.HasAttribute("userdata"));
    EXPECT_EQ(button.GetAttributeValue("userdata"), "");
}

TEST(CLayoutReaderTest, AttributeNamesAreCaseSensitiveAndTheFirstOfTwoEqualNamesAnswers)
{
    CLayoutReader reader;
    // The three attributes differ only in case or repeat a name; lookup by name is case-sensitive
    // and returns the first match.
    ASSERT_TRUE(reader.Load("<Label Name=\"upper\" name=\"first\" name=\"second\"/>"));
    CLayoutElement label = reader.GetRoot();
    EXPECT_EQ(label.GetAttributeValue("name"), "first");
    EXPECT_EQ(label.GetAttributeValue("Name"), "upper");
    EXPECT_FALSE(label.HasAttribute("NAME"));
    // By index every attribute stays reachable, in document order.
    ASSERT_EQ(label.GetAttributeCount(), 3u);
    EXPECT_EQ(label.GetAttributeValue(std::size_t{2}), "second");
    // Index 3 is past the end, so the name and the value read as empty.
    EXPECT_EQ(label.GetAttributeName(3), "");
    EXPECT_EQ(label.GetAttributeValue(std::size_t{3}), "");
}

TEST(CLayoutReaderTest, AnElementKeepsTheFirst64Of70AttributesButChecksTheSyntaxOfAll)
{
    std::string attributes;
    // Builds a0="0" through a69="69".
    for (int i = 0; i < 70; ++i)
        attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    CLayoutReader reader;
    ASSERT_TRUE(reader.Load("<Window><Label" + attributes + "/><Button/></Window>"));
    CLayoutElement label = reader.GetRoot().GetFirstChild();
    // Only the first 64 are stored; a64 to a69 are parsed but dropped, and parsing goes on to the
    // Button sibling.
    ASSERT_EQ(label.GetAttributeCount(), 64u);
    EXPECT_EQ(label.GetAttributeName(63), "a63");
    EXPECT_EQ(label.GetAttributeValue("a63"), "63");
    EXPECT_FALSE(label.HasAttribute("a64"));
    EXPECT_FALSE(label.HasAttribute("a69"));
    EXPECT_EQ(label.GetNextSibling().GetName(), "Button");
    EXPECT_EQ(label.GetNextSibling().GetAttributeCount(), 0u);

    // A syntax error after the 64th attribute still fails the load: the single-quoted late value
    // is rejected.
    EXPECT_FALSE(reader.Load("<Label" + attributes + " late='1'/>"));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Expected attribute value");
}

TEST(CLayoutReaderTest, CopyingAValueIntoABufferStopsAt499BytesWithoutSplittingACharacter)
{
    // Two ASCII bytes followed by 300 three-byte characters, 902 bytes in all.
    std::string wide = "xy";
    for (int i = 0; i < 300; ++i)
        wide += "滑";
    CLayoutReader reader;
    ASSERT_TRUE(reader.Load("<Label plain=\"" + std::string(600, 'x') + "\" wide=\"" + wide + "\" short=\"ok\"/>"));
    CLayoutElement label = reader.GetRoot();
    char buffer[1000];

    // The buffer overload writes at most 499 bytes plus a terminator, even though the buffer holds
    // 1000.
    EXPECT_TRUE(label.GetAttributeValue("plain", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(499, 'x'));
    // 2 + 3 * 165 = 497 bytes; the 166th character would end at byte 500.
    EXPECT_TRUE(label.GetAttributeValue("wide", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), wide.substr(0, 497));
    // A size of 6 leaves room for 5 bytes: "xy" and one three-byte character, since a second
    // character would end at byte 8.
    EXPECT_TRUE(label.GetAttributeValue("wide", buffer, 6));
    EXPECT_EQ(std::string(buffer), "xy滑");
    EXPECT_TRUE(label.GetAttributeValue("short", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "ok");

    // A missing attribute returns false and leaves an empty string in the buffer.
    EXPECT_FALSE(label.GetAttributeValue("missing", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "");
    buffer[0] = '#';
    // With size 0 nothing is written, not even a terminator, yet the call still reports that the
    // attribute exists.
    EXPECT_TRUE(label.GetAttributeValue("short", buffer, 0));
    EXPECT_EQ(buffer[0], '#');
    // The whole value is always there for callers that take a string.
    EXPECT_EQ(label.GetAttributeValue("wide"), wide);
}

TEST(CLayoutReaderTest, DeepNestingIsParsedAndWalkedWithoutExhaustingTheStack)
{
    // 200000 levels of nesting; parsing and walking them must finish without running out of stack.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    CLayoutReader reader;
    // Without end tags the load fails at the end of input.
    EXPECT_FALSE(reader.Load(text));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Expected end-tag start");

    for (int i = 0; i < depth; ++i)
        text += "</a>";
    ASSERT_TRUE(reader.Load(text));
    int levels = 0;
    // Follows first children down to the innermost element, counting one per level.
    for (CLayoutElement element = reader.GetRoot(); element; element = element.GetFirstChild())
        ++levels;
    EXPECT_EQ(levels, depth);
}

// Fixture for tests that read layouts from disk or from modules; SetUp points the skin folder at
// the layouts fixture directory before each test.
class CLayoutReaderFileTest : public ::testing::Test {
protected:
    void SetUp() override { UIResources::SetSkinFolder(test::uiFixture("layouts")); }

    UIApplication app;
};

TEST_F(CLayoutReaderFileTest, TheSameLayoutReadsAlikeInUtf8AndBothUtf16ByteOrders)
{
    // Each file holds the same layout with a byte order mark; for UTF-16 the mark gives the byte
    // order, so both UTF-16 files use LayoutEncoding::Utf16.
    const std::pair<const char*, LayoutEncoding> files[] = {
        {"utf8_with_bom.xml", LayoutEncoding::Utf8},
        {"utf16_little_endian_with_bom.xml", LayoutEncoding::Utf16},
        {"utf16_big_endian_with_bom.xml", LayoutEncoding::Utf16},
    };
    for (const auto& [name, encoding] : files) {
        SCOPED_TRACE(name);
        CLayoutReader reader;
        ASSERT_TRUE(reader.LoadFromFile(name, encoding)) << reader.GetLastErrorMessage();
        CLayoutElement window = reader.GetRoot();
        EXPECT_EQ(window.GetName(), "Window");
        EXPECT_EQ(window.GetAttributeValue("size"), "640,480");
        // The expected text ends with a character above U+FFFF, which UTF-16 stores as a surrogate
        // pair.
        EXPECT_EQ(window.GetFirstChild().GetAttributeValue("text"), "滑鼠 & 巨集 \U0001F5B1");
    }
}

TEST_F(CLayoutReaderFileTest, FilesThatCannotBeReadFailWithTheResourceMessageAndTheirName)
{
    test::TemporaryFolder folder;
    // Creates a zero-byte file by opening a stream and closing it at once.
    std::ofstream(folder.file("Empty.xml")).close();
    UIResources::SetSkinFolder(folder.path());
    CLayoutReader reader;

    // For a missing file the location is the requested name.
    EXPECT_FALSE(reader.LoadFromFile("Missing.xml"));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Error opening file");
    EXPECT_EQ(reader.GetLastErrorLocation(), "Missing.xml");
    EXPECT_FALSE(reader.LoadFromFile("Empty.xml"));
    EXPECT_EQ(reader.GetLastErrorMessage(), "File is empty");

    // One byte over the reader's limit fails before parsing, both through Load and through
    // LoadFromMemory.
    const std::string huge(ResourceReader::layoutLimit + 1, ' ');
    EXPECT_FALSE(reader.Load(huge));
    EXPECT_EQ(reader.GetLastErrorMessage(), "File too large");
    EXPECT_FALSE(loadBytes(reader, huge, LayoutEncoding::Utf8));
    EXPECT_EQ(reader.GetLastErrorMessage(), "File too large");
}

TEST_F(CLayoutReaderFileTest, ModuleResourcesAreReadByIdAndType)
{
    // A layout held in a byte array and registered in a module under id 133 with type XML.
    static const std::uint8_t layout[] = {'<', 'W', 'i', 'n', 'd', 'o', 'w', '/', '>'};
    ResourceModule program("/opt/pelmo/PelmoMice", {{133, "XML", layout}});
    UIResources::SetProgramModule(&program);
    CLayoutReader reader;

    // The name is the resource id as decimal text and the third argument is the type; lower-case
    // xml finds the resource registered as XML.
    ASSERT_TRUE(reader.LoadFromFile("133", LayoutEncoding::Utf8, "xml"));
    EXPECT_EQ(reader.GetRoot().GetName(), "Window");
    // An unknown id reports the same message as a missing file.
    EXPECT_FALSE(reader.LoadFromFile("134", LayoutEncoding::Utf8, "xml"));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Error opening file");
}

struct BrokenBytes {
    std::string bytes;
    LayoutEncoding encoding;
    std::string text;  // the "text" attribute of the root, or the error message
};

TEST(CLayoutReaderTest, BytesInvalidInTheirEncodingBecomeReplacementCharacters)
{
    const std::string be = "\xFE\xFF";
    const std::string le = "\xFF\xFE";
    // Widens ASCII text to UTF-16 by pairing each byte with a zero byte, the zero first for
    // big-endian and second for little-endian.
    auto utf16 = [](std::string_view ascii, bool bigEndian) {
        std::string bytes;
        for (char c : ascii)
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    auto utf16be = [&](std::string_view ascii) { return utf16(ascii, true); };
    // Big-endian pieces that go around the raw bytes each case puts between them.
    const std::string open = utf16be("<a text=\"");
    const std::string close = utf16be("\"/>");
    // The cases cover invalid UTF-8 sequences, a byte above 0x7F read as Ansi, a leading UTF-8
    // byte order mark that is skipped, surrogate errors in both UTF-16 byte orders, and input that
    // ends at its first zero unit.
    const BrokenBytes cases[] = {
        {"<a text=\"\xC3(\x80\xF0\x9F\"/>", LayoutEncoding::Utf8, "\uFFFD(\uFFFD\uFFFD\uFFFD"},
        {"<a text=\"caf\xE9\"/>", LayoutEncoding::Ansi, "caf\uFFFD"},
        {"\xEF\xBB\xBF<a text=\"bom\"/>", LayoutEncoding::Utf8, "bom"},
        // A lone high surrogate, a lone low surrogate, then a proper pair.
        {be + open + std::string("\xD8\x3D\0A\xDC\x00\xD8\x3D\xDD\xB1", 10) + close, LayoutEncoding::Utf16,
         "\uFFFDA\uFFFD\U0001F5B1"},
        {le + utf16("<a text=\"", false) + "\x3D\xD8" + utf16("\"/>", false), LayoutEncoding::Utf16, "\uFFFD"},
        // The text ends at its first zero character, in any encoding.
        {std::string("<a text=\"z\"/>\0<<<", 17), LayoutEncoding::Utf8, "z"},
        {be + open + utf16be("z") + close + std::string("\0\0\0<", 4), LayoutEncoding::Utf16, "z"},
    };
    for (const BrokenBytes& c : cases) {
        SCOPED_TRACE(c.text);
        CLayoutReader reader;
        // Every case must load; only the decoded value is checked.
        ASSERT_TRUE(loadBytes(reader, c.bytes, c.encoding)) << reader.GetLastErrorMessage();
        EXPECT_EQ(reader.GetRoot().GetAttributeValue("text"), c.text);
    }
}

TEST(CLayoutReaderTest, Utf16WithoutAByteOrderMarkOrWithAnOddByteFailsCleanly)
{
    CLayoutReader reader;
    // UTF-16 input must begin with a byte order mark; input without one, or a single byte, fails
    // before parsing.
    EXPECT_FALSE(loadBytes(reader, std::string("<\0a\0/\0>\0", 8), LayoutEncoding::Utf16));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Expected byte order mark");
    EXPECT_FALSE(loadBytes(reader, "\xFF", LayoutEncoding::Utf16));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Expected byte order mark");

    // The odd byte after the root becomes a character of its own, which is
    // no start tag.
    EXPECT_FALSE(loadBytes(reader, std::string("\xFF\xFE<\0a\0/\0>\0!", 11), LayoutEncoding::Utf16));
    EXPECT_EQ(reader.GetLastErrorMessage(), "Expected start tag");
    // The location is that replacement character, encoded as UTF-8.
    EXPECT_EQ(reader.GetLastErrorLocation(), "\uFFFD");
}

} // namespace
} // namespace pelmo::ui
