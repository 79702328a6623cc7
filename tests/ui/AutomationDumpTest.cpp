/*
 * Checks ui::AutomationDump, which writes a JSON description of the open windows and their
 * controls to a file that DumpReader reads back. The fixture builds one LayoutWindow on a
 * HeadlessScreen, moves it to (40, 30) and then attaches the dump to the screen's windows;
 * settleAndRead runs the display until it is idle, then parses the file. The tests cover which
 * controls are listed and where, visibility through tab pages and a hidden window, how odd texts
 * are escaped, a serial that grows only when the description changes, and a reader running on
 * another thread that must never find a partial file.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "DumpReader.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/ui/LayoutTestSupport.h"
#include "ui/controls/CLabelUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/window/AutomationDump.h"

using namespace pelmo;
using namespace pelmo::test;

namespace {

// A button, two tab pages (the second with a slider), a label without a name
// and a control with neither name nor text.
constexpr const char* layout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="200,150">
  <VerticalLayout>
    <Button name="first_btn" text="First" height="20" />
    <TabLayout name="pages" height="60">
      <VerticalLayout name="page_one"><Option name="one_option" text="One" selected="true" height="20" /></VerticalLayout>
      <VerticalLayout name="page_two"><Slider name="volume" min="0" max="100" value="40" height="20" /></VerticalLayout>
    </TabLayout>
    <Label text="caption" height="20" />
    <Control height="10" />
  </VerticalLayout>
</Window>)";

// A window of that layout at (40, 30) on the headless screen, dumped into a
// temporary folder.
class AutomationDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<LayoutWindow>(screen, 200, 150, layout);
        ASSERT_NE(window->built, nullptr) << window->builder.GetLastErrorMessage();
        // Rect here is left, top, right, bottom: 40 to 240 and 30 to 180 give the 200 by 150
        // window the first test expects.
        screen.windows->moveWindow(window->GetHWND(), platform::Rect{40, 30, 240, 180});
        // The dump is created after the window has been built and moved.
        dump = std::make_unique<ui::AutomationDump>(*screen.windows, path);
    }
    void TearDown() override
    {
        // The dump is released first, then the window, while the screen and folder members still
        // exist.
        dump.reset();
        window.reset();
    }

    // On a failed read the error is recorded and an empty Dump returned, so the test goes on and
    // later checks fail instead of crashing.
    Dump settleAndRead()
    {
        screen.display->runUntilIdle();
        std::string error;
        std::optional<Dump> read = readDump(path, &error);
        EXPECT_TRUE(read) << error;
        return read.value_or(Dump{});
    }
    ui::CControlUI* control(const char* name) { return window->manager.LookupControl(name); }

    HeadlessScreen screen;
    TemporaryFolder folder;
    // Initialised from folder, which is declared just above and so is constructed first.
    std::string path = folder.file("dump.json");
    std::unique_ptr<LayoutWindow> window;
    std::unique_ptr<ui::AutomationDump> dump;
};

} // namespace

// Seven entries in tree order: the unnamed label appears with an empty name, while the control
// with neither name nor text is left out; each control's position is its layout position plus the
// window's origin (40, 30).
TEST_F(AutomationDumpTest, DescribesTheControlsWithANameOrATextInScreenCoordinatesAndTreeOrder)
{
    const Dump read = settleAndRead();
    EXPECT_EQ(read.serial, 1u);
    EXPECT_EQ(read.pid, ::getpid());
    ASSERT_EQ(read.windows.size(), 1u);
    const DumpedWindow& shown = read.windows[0];
    EXPECT_EQ(shown.className, "LayoutTestWnd");
    EXPECT_EQ(shown.handle.substr(0, 2), "0x");
    EXPECT_EQ((std::array{shown.x, shown.y, shown.width, shown.height}), (std::array{40, 30, 200, 150}));
    EXPECT_TRUE(shown.visible);

    std::vector<std::string> names;
    for (const DumpedControl& each : shown.controls)
        names.push_back(each.name);
    EXPECT_EQ(names, (std::vector<std::string>{"first_btn", "pages", "page_one", "one_option", "page_two", "volume", ""}));

    const DumpedControl* button = shown.control("first_btn");
    const platform::Rect at = control("first_btn")->GetPos();
    EXPECT_EQ((std::array{button->x, button->y, button->width, button->height}),
              (std::array{at.left + 40, at.top + 30, at.width(), at.height()}));
    EXPECT_EQ(button->className, "ButtonUI");
    EXPECT_EQ(button->text, "First");
    EXPECT_TRUE(button->enabled);
    // A button carries no value.
    EXPECT_FALSE(button->value);
    EXPECT_EQ(shown.controls.back().text, "caption");
    EXPECT_EQ(shown.controls.back().className, "LabelUI");
}

// Only the selected page's controls are visible; selecting the second page changes the description
// and raises the serial to 2.
TEST_F(AutomationDumpTest, ControlsOfAPageTheTabLayoutDoesNotShowAreNotVisible)
{
    Dump read = settleAndRead();
    EXPECT_TRUE(read.control("one_option")->visible);
    EXPECT_TRUE(read.control("one_option")->selected);
    EXPECT_TRUE(read.control("page_one")->selected);
    EXPECT_FALSE(read.control("page_two")->visible);
    EXPECT_FALSE(read.control("volume")->visible);
    EXPECT_EQ(read.control("volume")->value, 40);

    static_cast<ui::CTabLayoutUI*>(control("pages"))->SelectItem(1);
    read = settleAndRead();
    EXPECT_EQ(read.serial, 2u);
    EXPECT_FALSE(read.control("one_option")->visible);
    EXPECT_TRUE(read.control("volume")->visible);
    EXPECT_TRUE(read.control("page_two")->selected);

    // A hidden window shows nothing, whatever its controls say.
    screen.windows->showWindow(window->GetHWND(), platform::ShowCommand::Hide);
    read = settleAndRead();
    EXPECT_FALSE(read.windows[0].visible);
    EXPECT_FALSE(read.control("first_btn")->visible);
}

// Each text is set on the button and read back through the JSON file; the truncated two-byte
// sequence at the end becomes two replacement characters, one per byte.
TEST_F(AutomationDumpTest, OddTextsComeOutAsTheSameTextInValidJson)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"quote \" and backslash \\", "quote \" and backslash \\"},
        {"two\nlines\tand\r\x01\x1f", "two\nlines\tand\r\x01\x1f"},
        {"\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9"},
        // A stray byte and a truncated sequence become U+FFFD.
        {"bad \xff end \xe4\xb8", "bad \xef\xbf\xbd end \xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& each : cases) {
        control("first_btn")->SetText(each.text);
        const Dump read = settleAndRead();
        ASSERT_NE(read.control("first_btn"), nullptr);
        EXPECT_EQ(read.control("first_btn")->text, each.expected);
    }
}

// Invalidate repaints without changing the description, so the serial stays 1; moving the window
// 10 pixels to the right changes every control's x and raises it to 3.
TEST_F(AutomationDumpTest, WritesOnlyWhenTheDescriptionChangedWithAGrowingSerial)
{
    EXPECT_EQ(settleAndRead().serial, 1u);
    // A frame that shows the same again writes nothing.
    control("first_btn")->Invalidate();
    EXPECT_EQ(settleAndRead().serial, 1u);
    control("first_btn")->SetText("Second");
    EXPECT_EQ(settleAndRead().serial, 2u);
    // Moving the window moves every control on the screen.
    screen.windows->moveWindow(window->GetHWND(), platform::Rect{50, 30, 250, 180});
    const Dump read = settleAndRead();
    EXPECT_EQ(read.serial, 3u);
    EXPECT_EQ(read.control("first_btn")->x, control("first_btn")->GetPos().left + 50);
}

TEST_F(AutomationDumpTest, AReaderNeverSeesAPartialFile)
{
    settleAndRead();
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    std::atomic<int> reads{0};
    // Written by the reader only; read once it has ended.
    std::string failure;
    // Reads and parses the file in a loop until it is told to stop or finds a broken file or a
    // serial lower than the last one it saw.
    std::thread reader([&] {
        std::uint64_t last = 0;
        while (!done && failure.empty()) {
            std::ifstream file(path, std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            std::string error;
            const std::optional<Dump> read = parseDump(text.str(), &error);
            if (!read)
                failure = error;
            else if (read->serial < last)
                failure = "the serial went back";
            else
                last = read->serial;
            // Published so that the writing loop can stop early once the reader has failed.
            failed = !failure.empty();
            ++reads;
        }
    });
    for (int i = 0; i < 300 && !failed; ++i) {
        // Lengths run from 0 to 1960 characters in steps of 40 and wrap every 50 rounds, so the
        // file both grows and shrinks while the reader works.
        control("first_btn")->SetText(std::string(static_cast<std::size_t>(i % 50) * 40, 'x'));
        screen.display->runUntilIdle();
    }
    done = true;
    reader.join();
    EXPECT_EQ(failure, "");
    EXPECT_GT(reads.load(), 0);
    // Each round sets a different text from the round before, so 300 rounds add up to at least 300
    // writes.
    EXPECT_GE(dump->Serial(), 300u);
    // Nothing but the dump is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}
