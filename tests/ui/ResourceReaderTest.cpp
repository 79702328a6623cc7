/*
 * Tests ResourceReader::read, which fetches bytes by name from the skin folder, from a program
 * module's resources or from a skin archive, refusing anything above a size limit, and errorText,
 * which turns a read's error into a message. The fixture keeps a UIApplication alive and points
 * the skin folder at a fresh temporary folder before each test. Module and archive sources are set
 * per test through UIResources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/TemporaryFolder.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/resources/ResourceReader.h"
#include "ui/window/UIApplication.h"
#include "ui/resources/UIResources.h"

namespace pelmo::ui {
namespace {

std::string text(const ResourceBytes& read)
{
    return std::string(read.bytes.begin(), read.bytes.end());
}

// Reads the name and returns the message for its error; a successful read gives an empty string,
// as Exact.xml shows.
std::string readError(std::string_view name, std::string_view type = {},
                      std::size_t limit = ResourceReader::layoutLimit)
{
    return std::string(ResourceReader::errorText(ResourceReader::read(name, type, limit).error));
}

class ResourceReaderTest : public ::testing::Test {
protected:
    void SetUp() override { UIResources::SetSkinFolder(folder.path()); }

    UIApplication app;

    void writeFile(const std::string& name, const std::string& bytes)
    {
        // Binary mode writes the bytes unchanged.
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
    }

    test::TemporaryFolder folder;
};

TEST_F(ResourceReaderTest, ReadsFilesFromTheSkinFolderWithWindowsSeparatorsTurnedRound)
{
    std::filesystem::create_directory(folder.file("menu"));
    writeFile("menu/Item.xml", "<Window/>");
    // A backslash in the name is taken as a folder separator.
    EXPECT_EQ(text(ResourceReader::read("menu\\Item.xml", {}, ResourceReader::layoutLimit)), "<Window/>");
}

TEST_F(ResourceReaderTest, LayoutFileFailuresCarryTheirMessages)
{
    writeFile("Empty.xml", "");
    // One byte over the limit fails, while a file of exactly the limit succeeds.
    writeFile("Big.xml", std::string(ResourceReader::layoutLimit + 1, ' '));
    writeFile("Exact.xml", std::string(ResourceReader::layoutLimit, ' '));
    std::filesystem::create_directory(folder.file("Folder.xml"));

    EXPECT_EQ(readError("Missing.xml"), "Error opening file");
    // A folder with the file's name counts as a file that cannot be opened.
    EXPECT_EQ(readError("Folder.xml"), "Error opening file");
    EXPECT_EQ(readError("Empty.xml"), "File is empty");
    EXPECT_EQ(readError("Big.xml"), "File too large");
    EXPECT_EQ(readError("Exact.xml"), "");
}

TEST_F(ResourceReaderTest, ModuleResourcesAreFoundByIdAndTypeIgnoringCase)
{
    static const std::uint8_t layout[] = {'<', 'W', '/', '>'};
    // Resource 133 holds the four bytes of layout and resource 134 is empty.
    ResourceModule program("/opt/pelmo/PelmoMice", {{133, "XML", layout}, {134, "XML", {}}});
    UIResources::SetProgramModule(&program);

    // The name is read as a numeric id and the type matches whatever its case.
    EXPECT_EQ(text(ResourceReader::read("133", "xml", ResourceReader::layoutLimit)), "<W/>");
    EXPECT_EQ(readError("133", "PNG"), "Error opening file");
    EXPECT_EQ(readError("Main", "xml"), "Error opening file");
    // A non-numeric name and an oversize number both fail as not found.
    EXPECT_EQ(readError("999999999999", "xml"), "Error opening file");
    EXPECT_EQ(readError("134", "xml"), "File is empty");
    // A limit of 3 is below the resource's 4 bytes.
    EXPECT_EQ(readError("133", "xml", 3), "File too large");
}

TEST_F(ResourceReaderTest, ArchiveItemsAreExtractedByNameIgnoringCase)
{
    std::filesystem::copy_file(test::uiFixture("skin.zip"), folder.file("skin.zip"));
    // The archive is named relative to the skin folder.
    UIResources::SetSkinArchive("skin.zip");

    EXPECT_EQ(text(ResourceReader::read("stored.TXT", {}, 100)), "stored bytes");
    // Inside the archive a backslash path also works; the deflated item expands to 450 bytes.
    auto deflated = ResourceReader::read("images\\deflated.txt", {}, 1000);
    ASSERT_TRUE(deflated);
    EXPECT_EQ(deflated.bytes.size(), 450u);
    EXPECT_EQ(readError("Missing.txt"), "Could not find ziped file");
    EXPECT_EQ(readError("Empty.txt"), "File is empty");
    // The limit is checked against the expanded size, 450 above 100; the forward slash and changed
    // case still find the item.
    EXPECT_EQ(readError("images/Deflated.txt", {}, 100), "File too large");
}

TEST_F(ResourceReaderTest, DamagedOrMissingArchivesFail)
{
    std::filesystem::copy_file(test::uiFixture("damaged_item.zip"), folder.file("damaged.zip"));
    writeFile("notzip.zip", "this is not an archive at all, just text");

    UIResources::SetSkinArchive("damaged.zip");
    // The archive opens but its item cannot be expanded, which gives a message of its own.
    EXPECT_EQ(readError("Broken.txt"), "Could not unzip file");
    UIResources::SetSkinArchive("notzip.zip");
    // A file that is not an archive and an archive that does not exist both fail to open.
    EXPECT_EQ(readError("Broken.txt"), "Error opening file");
    UIResources::SetSkinArchive("absent.zip");
    EXPECT_EQ(readError("Broken.txt"), "Error opening file");
}

} // namespace
} // namespace pelmo::ui
