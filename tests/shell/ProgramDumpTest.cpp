/*
 * Starts the program with PELMO_UI_DUMP naming a file in a temporary folder, and reads that file
 * back as a Dump after each step. The test compares the main window's position, size and controls
 * with what the window system reports. It then checks that the quit popup and the language
 * drop-down appear in the dump while shown, and drop out once closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "DumpReader.h"
#include "ScopedVariable.h"
#include "platform/window/WindowMessages.h"
#include "tests/shell/ShellTestSupport.h"

using namespace pelmo;
using namespace pelmo::test;
namespace n = pelmo::app::names;

namespace {

// The program started with PELMO_UI_DUMP, as a script starts it.
class ProgramDump : public ProgramTest {
protected:
    // Runs the loop until idle first, so the dump reflects the latest screen. A failed read fails
    // the test but returns an empty Dump, letting the following assertions report too.
    Dump read()
    {
        windows().loop().runUntilIdle();
        std::string error;
        std::optional<Dump> dump = readDump(path, &error);
        EXPECT_TRUE(dump) << error;
        return dump.value_or(Dump{});
    }

    TemporaryFolder folder;
    // Members are initialised in declaration order: `path` needs `folder`, and `variable` needs
    // `path`.
    std::string path = folder.file("dump.json");
    ScopedVariable variable{"PELMO_UI_DUMP", path};
};

} // namespace

TEST_F(ProgramDump, DescribesTheMainWindowAndEachPopupAsTheScreenShowsThem)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    Dump dump = read();
    const DumpedWindow* main = dump.window("MSUIMainFrame");
    ASSERT_NE(main, nullptr);
    const platform::Rect frame = windows().windowRect(window().GetHWND());
    // The position comes from the window system; the size is fixed at 1025 by 701.
    EXPECT_EQ((std::array{main->x, main->y, main->width, main->height}),
              (std::array{frame.left, frame.top, 1025, 701}));
    EXPECT_TRUE(main->visible);

    const DumpedControl* quit = main->control(n::kQuitBtn.name);
    ASSERT_NE(quit, nullptr);
    const platform::Rect at = control(n::kQuitBtn.name)->GetPos();
    // Dumped control positions are on the screen: the frame's origin plus the control's position
    // within the window.
    EXPECT_EQ((std::array{quit->x, quit->y}), (std::array{frame.left + at.left, frame.top + at.top}));
    // The first page shows; the performance page is there but hidden.
    EXPECT_TRUE(main->control(n::kAssignmentButtons[0].name)->visible);
    EXPECT_TRUE(main->control(n::kMainControlBtn.name)->selected);
    ASSERT_NE(main->control(n::kPerfProfileOptions[0].name), nullptr);
    EXPECT_FALSE(main->control(n::kPerfProfileOptions[0].name)->visible);

    // The serial grows with each new dump, which shows the file was rewritten after the click.
    const std::uint64_t before = dump.serial;
    click(n::kQuitBtn.name);
    dump = read();
    EXPECT_GT(dump.serial, before);
    EXPECT_EQ(dump.shown("PopupWnd"), 1);
    const DumpedControl* ok = dump.window("PopupWnd")->control(n::kPopupOkBtn.name);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->visible);

    // Escape closes the popup, which then no longer counts as shown.
    display->pressKey(platform::VK_ESCAPE);
    dump = read();
    EXPECT_EQ(dump.shown("PopupWnd"), 0);

    // The language box's items are on the screen only in its drop-down.
    const auto isItem = [](const DumpedControl& each) { return each.text == " 繁體中文 "; };
    const std::vector<DumpedControl>& mainControls = dump.window("MSUIMainFrame")->controls;
    // Before the drop-down opens, none of the main window's dumped controls carries the item's
    // text.
    EXPECT_TRUE(std::none_of(mainControls.begin(), mainControls.end(), isItem));
    click(n::kSelectLanguageCmb.name);
    dump = read();
    ASSERT_EQ(dump.shown("ComboWnd"), 1);
    const std::vector<DumpedControl>& items = dump.window("ComboWnd")->controls;
    const auto item = std::find_if(items.begin(), items.end(), isItem);
    ASSERT_NE(item, items.end());
    EXPECT_TRUE(item->visible);
    // The item lies within the drop-down window, at or below its top edge.
    EXPECT_GE(item->y, dump.window("ComboWnd")->y);
}
