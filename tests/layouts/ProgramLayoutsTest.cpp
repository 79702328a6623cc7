/*
 * Builds each embedded layout with the program's own builder callback and checks it against the
 * skins' pictures and against the control names the program looks up. The fixture registers a
 * resource module over the embedded layouts. build turns one layout id into a BuiltWindow laid out
 * at the size its root element declares, and forEachView walks every combination of tab pages so
 * that the overlap and placement checks see each page as it is shown. Two tab-separated tables
 * from the skins feed the picture checks: one gives picture sizes, the other the rectangles the
 * pictures draw. A test that needs a table skips when that table yields no usable rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramLayouts.h"
#include "app/pages/CDialogBuilderCallbackEx.h"
#include "app/pages/ControlNames.h"
#include "app/texts/Languages.h"
#include "ui/window/UIApplication.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/builder/CLayoutElement.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/AttributeValue.h"
#include "ui/core/CContainerUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/painter/ImageDescription.h"
#include "ui/resources/ResourceModule.h"
#include "ui/resources/UIResources.h"

using namespace pelmo;
using namespace pelmo::ui;
namespace names = pelmo::app::names;
using platform::Rect;

namespace pelmo::platform {
// Rectangles read as l,t,r,b in failure messages.
void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
}
} // namespace pelmo::platform

namespace {

// One window's layout built into a tree and laid out at the window's size.
struct BuiltWindow {
    // Owns the whole tree. It is null when the builder failed, and build then does no layout, so
    // callers must check it before use.
    std::unique_ptr<CControlUI> root;
    // Width and height come from the root element's "size" attribute and are the rectangle layOut
    // gives the root.
    int width = 0;
    int height = 0;
    // Caption and sizebox are the root's raw attribute text, so tests compare them as written, for
    // example "0,0,80,40".
    std::string caption;
    std::string sizebox;

    // Every control of the tree, hidden tab pages included, in tree order.
    std::vector<CControlUI*> controls() const
    {
        // The pointers are owned by root and stay valid only while this window lives.
        std::vector<CControlUI*> all;
        // The walk is a std::function because the lambda calls itself for each child.
        std::function<void(CControlUI*)> walk = [&](CControlUI* control) {
            all.push_back(control);
            // Only containers have children. Tab layouts are containers too, so the pages they do
            // not show are walked as well.
            if (auto* container = dynamic_cast<CContainerUI*>(control))
                for (int i = 0; i < container->GetCount(); ++i)
                    walk(container->GetItemAt(i));
        };
        walk(root.get());
        return all;
    }
    // Returns every control with that exact name, so a caller can count duplicates.
    std::vector<CControlUI*> named(std::string_view name) const
    {
        std::vector<CControlUI*> found;
        for (CControlUI* control : controls())
            if (control->GetName() == name)
                found.push_back(control);
        return found;
    }
    // Null both when the name is missing and when it appears more than once, so a null check also
    // catches a duplicate.
    CControlUI* find(std::string_view name) const
    {
        auto found = named(name);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Positioning the root positions its children. This must run again after a tab selection
    // changes.
    void layOut() { root->SetPos(Rect{0, 0, width, height}); }
};

// The lines of a tab-separated table of the skins, without its comments.
std::vector<std::vector<std::string>> readTable(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    // A file that cannot be opened gives no rows, which callers see as an empty map.
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        // Consecutive tabs give empty fields, but a trailing tab adds no empty last field, as
        // std::getline works that way.
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

bool isNumber(const std::string& text)
{
    // Only ASCII digits count, so signs, blanks and empty fields are rejected. This is how rule
    // rows and headers fall out of the tables.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The pictures of the skins, by file name: width and height (the same in
// every skin folder).
std::map<std::string, std::pair<int, int>> readPictureManifest(const std::string& path)
{
    std::map<std::string, std::pair<int, int>> pictures;
    // Each row is name, width, height. Shorter or non-numeric rows are dropped, and for a repeated
    // name emplace keeps the first row.
    for (const auto& row : readTable(path))
        if (row.size() >= 3 && isNumber(row[1]) && isNumber(row[2]))
            pictures.emplace(row[0], std::pair{std::stoi(row[1]), std::stoi(row[2])});
    return pictures;
}

// Where the pictures draw what a control must sit on, by control name: the
// rectangle in the coordinates of the control's window. Lines that describe
// a family of controls by a rule rather than by a name are left out.
std::map<std::string, Rect> readPicturePlaces(const std::string& path)
{
    std::map<std::string, Rect> places;
    for (const auto& row : readTable(path)) {
        // Field 1 is the control name and fields 2 to 5 are x, y, width and height. Field 0 is not
        // read. A row whose number fields hold a rule instead of digits is skipped.
        if (row.size() < 6 || !std::all_of(row.begin() + 2, row.begin() + 6, isNumber))
            continue;
        const int x = std::stoi(row[2]);
        const int y = std::stoi(row[3]);
        // Width and height become right and bottom: x=10, y=20, width 30, height 40 give
        // Rect{10,20,40,60}. A repeated name keeps its first rectangle.
        places.emplace(row[1], Rect{x, y, x + std::stoi(row[4]), y + std::stoi(row[5])});
    }
    return places;
}

// The image description strings of one layout: every attribute whose name
// ends in "image", also inside attribute lists (defaults, scroll-bar styles).
void collectImages(CLayoutElement element, std::vector<std::string>& images)
{
    // The lambda is recursive: each name="value" pair found inside a list value is handed back to
    // it, so nested lists are searched at any depth.
    std::function<void(std::string_view, std::string_view)> attribute = [&](std::string_view name,
                                                                            std::string_view value) {
        // An image attribute is recorded whole and not scanned for pairs.
        if (name.ends_with("image")) {
            images.emplace_back(value);
            return;
        }
        // An attribute list: name="value" pairs.
        for (std::size_t at = value.find("=\""); at != std::string_view::npos; at = value.find("=\"", at)) {
            // A pair's name starts after the last blank before =", or at the start of the value.
            // In name="a" bkimage="x.png", the second =" is at 16, the blank before it at 8, so
            // the name is "bkimage" and the value is "x.png".
            const std::size_t blank = value.rfind(' ', at);
            const std::size_t nameStart = blank == std::string_view::npos ? 0 : blank + 1;
            const std::size_t end = value.find('"', at + 2);
            // An unclosed quote ends the scan of this value.
            if (end == std::string_view::npos)
                break;
            attribute(value.substr(nameStart, at - nameStart), value.substr(at + 2, end - at - 2));
            // The scan resumes past the closing quote, so a =" inside a value already taken is not
            // read as a new pair.
            at = end + 1;
        }
    };
    // Siblings are walked in turn and each one's children are walked by recursion, so a call on
    // the root covers the whole document.
    for (; element; element = element.GetNextSibling()) {
        for (std::size_t i = 0; i < element.GetAttributeCount(); ++i)
            attribute(element.GetAttributeName(i), element.GetAttributeValue(i));
        collectImages(element.GetFirstChild(), images);
    }
}

// The images a control is drawn from, in all its states.
std::vector<std::string> imagesOf(CControlUI* control)
{
    // The background image is always first, even when it is empty.
    std::vector<std::string> images{control->GetBkImage()};
    // The button and option checks are independent, so a control of both kinds contributes both
    // lists.
    if (auto* button = dynamic_cast<CButtonUI*>(control)) {
        images.insert(images.end(), {button->GetNormalImage(), button->GetHotImage(), button->GetPushedImage(),
                                     button->GetFocusedImage(), button->GetDisabledImage()});
    }
    if (auto* option = dynamic_cast<COptionUI*>(control))
        images.insert(images.end(), {option->GetSelectedImage(), option->GetForeImage()});
    return images;
}

// The pictures that are a whole window's background. A cut-out of one of
// them is taken where the control drawn from it lies in the window, so that
// the control and the background around it join without a seam.
const std::set<std::string, std::less<>> windowBackgrounds = {
    "MCBox.bmp", "MCBox2.bmp", "MCBox3.bmp",          "PMBox.bmp",
    "MMBox.bmp", "SUPBox.bmp", "SUPBoxHot.bmp",       "APPBox.bmp", "MacroPlaybackOption.png",
};

// Every layout id the first test builds. The other tests use only the window layouts among these.
constexpr int allLayouts[] = {133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 164, 165, 178};

struct ProgramLayoutsTest : ::testing::Test {
    // The module is named with the installed program's path and serves the embedded layouts.
    ProgramLayoutsTest() : program("/opt/pelmo/PelmoMice", embedded::ProgramLayouts())
    {
        // This is registered in the constructor, before any test creates a builder.
        UIResources::SetProgramModule(&program);
    }

    BuiltWindow build(int id)
    {
        BuiltWindow window;
        CLayoutBuilder builder;
        // The layout is created by id and type "xml" through the program's callback.
        window.root.reset(builder.Create(id, "xml", &callback));
        // EXPECT and not ASSERT, so build still returns; the caller must check root.
        EXPECT_NE(window.root, nullptr) << "layout " << id << ": " << builder.GetLastErrorMessage() << " at "
                                        << builder.GetLastErrorLocation();
        const CLayoutElement root = builder.GetReader().GetRoot();
        // Size, caption and sizebox are read from the reader's root element even when the tree
        // failed.
        const auto size = AttributeValue::ReadPair(root.GetAttributeValue("size"));
        window.width = size.cx;
        window.height = size.cy;
        window.caption = root.GetAttributeValue("caption");
        window.sizebox = root.GetAttributeValue("sizebox");
        if (window.root)
            window.layOut();
        return window;
    }

    // Lays the window out once for every combination of tab pages (the main
    // window's five pages, and the three sensor panels of the first) and
    // hands over the named controls shown in each. Controls the program
    // shows later, or shows one of, count as shown; the optical panel's 4800
    // options stay hidden for good.
    static void forEachView(BuiltWindow& window, const std::function<void(const std::vector<CControlUI*>&)>& check)
    {
        // Tab layouts are collected as the digits of the combination counter.
        std::vector<CTabLayoutUI*> tabs;
        for (CControlUI* control : window.controls()) {
            if (auto* tab = dynamic_cast<CTabLayoutUI*>(control))
                tabs.push_back(tab);
            else if (!dynamic_cast<CTabLayoutUI*>(control->GetParent()))
                control->SetVisible(true);
        }
        // The fifth column of each of the four optical rows is hidden again: for row 2 that is
        // option 14.
        for (std::size_t level = 0; level < 4; ++level)
            if (CControlUI* hidden = window.find(names::kOpticalDpiOptions[level * 5 + 4].name))
                hidden->SetVisible(false);

        // The choice vector works like an odometer, one digit per tab layout and each starting at
        // page 0.
        std::vector<int> choice(tabs.size(), 0);
        for (;;) {
            std::string view = "view";
            for (std::size_t i = 0; i < tabs.size(); ++i) {
                tabs[i]->SelectItem(choice[i]);
                // The trace names each tab and its page, for example "view Tab_Sensor=1", so a
                // failure tells which view it came from.
                view += " " + tabs[i]->GetName() + "=" + std::to_string(choice[i]);
            }
            // Lay out again so the positions match the pages now selected.
            window.layOut();
            SCOPED_TRACE(view);
            std::vector<CControlUI*> shown;
            for (CControlUI* control : window.controls())
                if (control->IsVisible() && !control->GetName().empty())
                    shown.push_back(control);
            check(shown);

            std::size_t next = 0;
            // The first digit advances. When it reaches its tab's page count it resets to 0 and
            // carries into the next digit. With two tabs of 5 and 3 pages this gives 15 views.
            while (next < tabs.size() && ++choice[next] == tabs[next]->GetCount())
                choice[next++] = 0;
            // A carry past the last tab means every combination was seen. With no tabs at all,
            // exactly one view is checked.
            if (next == tabs.size())
                break;
        }
    }

    // app is declared, and so constructed, before the module and callback.
    UIApplication app;
    ResourceModule program;
    // The program's own callback: the page elements become the program's
    // pages, each building its own layout, so the trees are the ones the
    // main window holds.
    app::CDialogBuilderCallbackEx callback;
};

// The windows of the program and the controls the program finds in each.
struct WindowControls {
    int layout;
    std::span<const names::ControlName> controls;
};
// These are the five window layouts whose looked-up names are checked, each with the list of names
// the program finds in it.
const WindowControls windows[] = {
    {133, names::kMainWindowControls},      {142, names::kConfirmationPopupControls},
    {178, names::kMessageBoxControls},      {143, names::kSingleKeyPopupControls},
    {165, names::kMacroPlayOptionControls},
};

// The controls that share a place on purpose: the popups show one message
// of their set at a time, and a left-button warning covers its own row of
// the button list while it is shown.
bool sharePlaceOnPurpose(const std::string& a, const std::string& b)
{
    // Returns the position of a name in a set, or -1 when it is absent.
    auto indexIn = [](std::span<const names::ControlName> set, const std::string& name) {
        auto found = std::find_if(set.begin(), set.end(), [&](const auto& each) { return each.name == name; });
        return found == set.end() ? -1 : static_cast<int>(found - set.begin());
    };
    auto bothIn = [&](std::span<const names::ControlName> set) {
        return indexIn(set, a) >= 0 && indexIn(set, b) >= 0;
    };
    // Two messages of the same set are shown one at a time, so they may share a place.
    if (bothIn(names::kPopupQuestionLabels) || bothIn(names::kMessageBoxLabels) || bothIn(names::kLeftWarningLabels))
        return true;
    // Both orders are tried, so the result does not depend on which name comes first.
    for (const auto& [warning, other] : {std::pair{a, b}, std::pair{b, a}}) {
        // A warning may cover only the same row: warning 2 may overlap name label 2 and assignment
        // button 2, but not row 3.
        const int row = indexIn(names::kLeftWarningLabels, warning);
        if (row >= 0 &&
            (indexIn(names::kButtonNameLabels, other) == row || indexIn(names::kAssignmentButtons, other) == row))
            return true;
    }
    return false;
}

} // namespace

TEST_F(ProgramLayoutsTest, EveryLayoutBuildsAndNamesOnlyPicturesOfTheSkinsWithinTheirSize)
{
    const auto pictures = readPictureManifest(PELMO_SKIN_MANIFEST);
    for (int id : allLayouts) {
        SCOPED_TRACE("layout " + std::to_string(id));
        CLayoutBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(id, "xml", &callback));
        ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage() << " at " << builder.GetLastErrorLocation();
        // Without a manifest only the build is checked.
        if (pictures.empty())
            continue;
        std::vector<std::string> images;
        collectImages(builder.GetReader().GetRoot(), images);
        for (const std::string& image : images) {
            // One description can name several pictures, and each drawn item is checked.
            for (const ImageDrawItem& item : ImageDescription::parse(image)) {
                SCOPED_TRACE(image);
                auto picture = pictures.find(item.name);
                ASSERT_NE(picture, pictures.end()) << item.name << " is not a picture of the skins";
                const auto [width, height] = picture->second;
                // An all-zero source means the item names no source rectangle, so there are no
                // bounds to check.
                if (item.source != Rect{}) {
                    EXPECT_GE(item.source.left, 0);
                    EXPECT_GE(item.source.top, 0);
                    // Right and bottom may equal the picture's size, as they are edges and not
                    // pixels.
                    EXPECT_LE(item.source.right, width);
                    EXPECT_LE(item.source.bottom, height);
                }
            }
        }
    }
    // The skip comes after the loop, so a layout that fails to build still fails the test.
    if (pictures.empty())
        GTEST_SKIP() << "no picture manifest at " << PELMO_SKIN_MANIFEST << "; the pictures were not checked";
}

TEST_F(ProgramLayoutsTest, EveryControlTheProgramLooksUpIsInItsWindowOnceWithItsKind)
{
    for (const WindowControls& expected : windows) {
        SCOPED_TRACE("layout " + std::to_string(expected.layout));
        BuiltWindow window = build(expected.layout);
        ASSERT_NE(window.root, nullptr);
        for (const names::ControlName& control : expected.controls) {
            const auto found = window.named(control.name);
            // Exactly one control per looked-up name, since the program finds it by name.
            ASSERT_EQ(found.size(), 1u) << control.name;
            // The control's class must be the kind the program casts it to.
            EXPECT_EQ(found.front()->GetClass(), control.kind) << control.name;
        }
        // Every named control is unique in its window, looked up or not.
        std::set<std::string> seen;
        for (CControlUI* control : window.controls()) {
            if (!control->GetName().empty()) {
                // A false second from insert means the name was seen before.
                EXPECT_TRUE(seen.insert(control->GetName()).second) << control->GetName() << " twice";
            }
        }
    }
    // The main window offers no window-command buttons of its own.
    BuiltWindow main = build(133);
    // Nothing in the main window may carry these names.
    for (const auto& command : {names::kMaxBtn, names::kMinBtn, names::kRestoreBtn})
        EXPECT_TRUE(main.named(command.name).empty()) << command.name;
}

TEST_F(ProgramLayoutsTest, OptionGroupsAndSliderRangesAreThoseTheProgramReads)
{
    BuiltWindow main = build(133);
    auto group = [&](std::string_view name) {
        auto* option = dynamic_cast<COptionUI*>(main.find(name));
        // The marker "(missing)" stands for a control that is absent or not an option.
        return option ? option->GetGroup() : std::string("(missing)");
    };
    // Each DPI level is a group of its own; all five profiles are one group
    // per page; the in-use marks are check boxes, each on its own.
    // The optical grid shows four columns (the sensor has no 4800 setting),
    // the DUVO grid all five.
    auto* sensorTabs = dynamic_cast<CTabLayoutUI*>(main.find(names::kSensorTabs.name));
    ASSERT_NE(sensorTabs, nullptr);
    struct Grid {
        std::span<const names::ControlName> options;
        int tab;
        int visibleColumns;
    } grids[] = {{names::kOpticalDpiOptions, 0, 4}, {names::kDuvoDpiOptions, 1, 5}};
    std::set<std::string> levelGroups;
    for (const Grid& grid : grids) {
        // The sensor panel is selected so the visibility checks below see that grid's page.
        sensorTabs->SelectItem(grid.tab);
        for (std::size_t level = 0; level < 4; ++level) {
            // Each row's group is taken from its first column.
            const std::string levelGroup = group(grid.options[level * 5].name);
            EXPECT_FALSE(levelGroup.empty());
            // The groups must be distinct across both grids: eight rows give eight groups.
            EXPECT_TRUE(levelGroups.insert(levelGroup).second) << levelGroup;
            for (std::size_t column = 0; column < 5; ++column) {
                const auto name = grid.options[level * 5 + column].name;
                EXPECT_EQ(group(name), levelGroup) << name;
                // Columns below visibleColumns are shown: in the optical grid columns 0 to 3 are
                // shown and column 4 is hidden.
                EXPECT_EQ(main.find(name)->IsVisible(), static_cast<int>(column) < grid.visibleColumns) << name;
            }
        }
    }
    struct Group {
        std::span<const names::ControlName> options;
    } groups[] = {{names::kProfileOptions}, {names::kPerfProfileOptions}, {names::kUsbRateOptions},
                  {names::kPowerSaveOptions}};
    std::set<std::string> groupNames;
    for (const Group& each : groups) {
        for (const auto& option : each.options)
            EXPECT_EQ(group(option.name), group(each.options.front().name)) << option.name;
        EXPECT_FALSE(group(each.options.front().name).empty());
        // The groups of the four sets must differ from each other.
        EXPECT_TRUE(groupNames.insert(group(each.options.front().name)).second);
    }
    // The page buttons form one group, and so do the sensor buttons.
    EXPECT_EQ(group(names::kMainControlBtn.name), group(names::kTechSupportBtn.name));
    EXPECT_EQ(group(names::kSensorOpticalBtn.name), group(names::kSensorLaserBtn.name));
    for (const auto& marks : {std::span<const names::ControlName>(names::kInUseOptions),
                              std::span<const names::ControlName>(names::kPerfInUseOptions)})
        for (const auto& mark : marks)
            EXPECT_EQ(group(mark.name), "") << mark.name;
    EXPECT_EQ(group(names::kIgnoreDelayOption.name), "");
    EXPECT_EQ(group(names::kInsertDefaultDelayOption.name), "");

    auto range = [&](std::string_view name) {
        auto* slider = dynamic_cast<CSliderUI*>(main.find(name));
        // The pair (-1,-1) stands for a slider that is missing.
        return slider ? std::pair{slider->GetMinValue(), slider->GetMaxValue()} : std::pair{-1, -1};
    };
    for (const auto& laser : names::kLaserSliders)
        EXPECT_EQ(range(laser.name), (std::pair{0, 132})) << laser.name;
    EXPECT_EQ(range(names::kScrollWheelSpeedSlider.name), (std::pair{0, 18}));
    for (const auto& level : {names::kDoubleClickSpeedSlider, names::kPointerAccelerationSlider,
                              names::kLiftOffDistanceSlider, names::kAngleSnappingSlider})
        EXPECT_EQ(range(level.name), (std::pair{0, 20})) << level.name;
}

TEST_F(ProgramLayoutsTest, WindowsAndTheControlsOverTheirPicturesSitAtTheirFixedPixels)
{
    BuiltWindow main = build(133);
    EXPECT_EQ(main.width, 1025);
    EXPECT_EQ(main.height, 701);
    EXPECT_EQ(main.caption, "0,0,80,40");
    ASSERT_NE(main.find(names::kPageTabs.name), nullptr);
    EXPECT_EQ(main.find(names::kPageTabs.name)->GetPos(), (Rect{0, 105, 1022, 645}));
    ASSERT_NE(main.find(names::kSensorTabs.name), nullptr);
    EXPECT_EQ(main.find(names::kSensorTabs.name)->GetPos(), (Rect{668, 210, 989, 500}));
    // Each mouse-picture label covers exactly the part of the picture it
    // lights, so that the lit cut-out falls on that button.
    const Rect mousePicture[] = {{455, 270, 490, 318}, {516, 270, 552, 318}, {494, 286, 514, 318},
                                 {496, 328, 510, 341}, {496, 342, 510, 353}, {612, 311, 629, 339},
                                 {623, 339, 636, 364}, {378, 311, 394, 339}, {371, 339, 383, 363},
                                 {586, 286, 603, 307}, {402, 286, 420, 307}};
    // mousePicture lists its rectangles in the order of kMouseImageLabels.
    for (std::size_t i = 0; i < names::kMouseImageLabels.size(); ++i) {
        CControlUI* label = main.find(names::kMouseImageLabels[i].name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetPos(), mousePicture[i]) << names::kMouseImageLabels[i].name;
    }

    struct Fixed {
        int layout;
        int width;
        int height;
        const char* caption;
        const char* sizebox;
        std::vector<std::pair<std::string_view, Rect>> controls;
    };
    // Layout 143 lists no controls, so only its size and attributes are checked.
    const Fixed popups[] = {
        {142, 660, 294, "0,0,0,30", "4,4,6,6",
         {{"applynewsettinglabel", {126, 81, 546, 130}},
          {"resetallsettinglabel", {126, 81, 546, 130}},
          {"exitprogramlabel", {126, 81, 546, 130}},
          {"keyboardnotdetectedlabel", {128, 68, 538, 138}},
          {"popup_message_cancel_btn", {366, 182, 497, 216}},
          {"popup_message_ok_btn", {163, 183, 294, 217}}}},
        {178, 305, 206, "0,0,0,30", "4,4,6,6",
         {{"msgbox_macroovermax_label", {29, 39, 289, 95}},
          {"msgbox_macrorepeat1_99_label", {39, 48, 279, 98}},
          {"msgbox_close_btn", {279, 8, 296, 26}},
          {"msgbox_ok_btn", {87, 129, 218, 163}}}},
        {143, 627, 296, "0,0,0,40", "", {}},
        {165, 658, 294, "0,0,0,40", "", {{"macro_playback_combo", {95, 102, 563, 123}}}},
    };
    for (const Fixed& popup : popups) {
        SCOPED_TRACE("layout " + std::to_string(popup.layout));
        BuiltWindow window = build(popup.layout);
        EXPECT_EQ(window.width, popup.width);
        EXPECT_EQ(window.height, popup.height);
        EXPECT_EQ(window.caption, popup.caption);
        EXPECT_EQ(window.sizebox, popup.sizebox);
        for (const auto& [name, rect] : popup.controls) {
            // This is asserted before comparing, because find returns null for a missing or
            // repeated name.
            ASSERT_NE(window.find(name), nullptr) << name;
            EXPECT_EQ(window.find(name)->GetPos(), rect) << name;
        }
    }
}

TEST_F(ProgramLayoutsTest, ShownControlsNeitherOverlapNorLeaveTheirParentAndBackgroundCutOutsLieUnderThem)
{
    // These are the same five windows as in the windows table.
    for (int id : {133, 142, 143, 165, 178}) {
        BuiltWindow window = build(id);
        ASSERT_NE(window.root, nullptr);
        forEachView(window, [&](const std::vector<CControlUI*>& shown) {
            const Rect client{0, 0, window.width, window.height};
            for (CControlUI* control : shown) {
                const Rect at = control->GetPos();
                // A shown control needs a non-empty area.
                EXPECT_FALSE(at.isEmpty()) << control->GetName();
                // The root has no parent, so the window's client rectangle stands in for one.
                const Rect parent = control->GetParent() ? control->GetParent()->GetPos() : client;
                // The intersection equals the control's rectangle only when the control lies
                // wholly inside.
                EXPECT_EQ(at.intersected(parent), at) << control->GetName() << " leaves its parent";
                EXPECT_EQ(at.intersected(client), at) << control->GetName() << " leaves the window";
                for (const std::string& image : imagesOf(control)) {
                    for (const ImageDrawItem& item : ImageDescription::parse(image)) {
                        // A cut-out of a window background must be exactly the control's own
                        // rectangle, or a seam shows.
                        if (windowBackgrounds.contains(item.name) && item.source != Rect{}) {
                            EXPECT_EQ(item.source, at) << control->GetName() << ": " << image;
                        }
                    }
                }
            }
            for (std::size_t a = 0; a < shown.size(); ++a) {
                for (std::size_t b = a + 1; b < shown.size(); ++b) {
                    const std::string& first = shown[a]->GetName();
                    const std::string& second = shown[b]->GetName();
                    // Tab layouts are left out of the pair checks because their pages' controls
                    // lie inside them.
                    const bool tabs = dynamic_cast<CTabLayoutUI*>(shown[a]) || dynamic_cast<CTabLayoutUI*>(shown[b]);
                    if (!tabs && !sharePlaceOnPurpose(first, second)) {
                        // Every other shown pair is checked, and sharing any pixel fails unless
                        // the pair is exempt.
                        EXPECT_FALSE(shown[a]->GetPos().intersects(shown[b]->GetPos()))
                            << first << " overlaps " << second;
                    }
                }
            }
        });
    }
}

TEST_F(ProgramLayoutsTest, EveryControlSitsWhereItsPictureDrawsIt)
{
    const auto places = readPicturePlaces(PELMO_SKIN_PLACES);
    // This skips before building, as there is nothing to compare against.
    if (places.empty())
        GTEST_SKIP() << "no picture places at " << PELMO_SKIN_PLACES;
    // The names that were checked are gathered across all windows and views for the check at the
    // end.
    std::set<std::string> placed;
    for (int id : {133, 142, 143, 165, 178}) {
        BuiltWindow window = build(id);
        ASSERT_NE(window.root, nullptr);
        forEachView(window, [&](const std::vector<CControlUI*>& shown) {
            for (CControlUI* control : shown) {
                auto place = places.find(control->GetName());
                if (place == places.end())
                    continue;
                placed.insert(control->GetName());
                EXPECT_EQ(control->GetPos(), place->second) << control->GetName();
            }
        });
    }
    // The places of the popups' fixed controls and of every page are among
    // those checked, so a table that drifted from the layouts shows here.
    for (std::string_view name : {"closebtn", "quitbtn", "maincontrolbtn", "Tab_Sensor", "macro_name_list",
                                  "apversionlabel", "applicationsbtn", "apps_nomatch_cmb", "apps_follow_option",
                                  "popup_message_ok_btn", "msgbox_ok_btn", "keyspopup_ok_btn",
                                  "macroplay_ok_btn"})
        EXPECT_TRUE(placed.contains(std::string(name))) << name;
}

TEST_F(ProgramLayoutsTest, TheMainWindowListsTheFontsTheLanguagesChooseByIndex)
{
    CLayoutBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(133, "xml", &callback));
    ASSERT_NE(root, nullptr);
    std::vector<std::pair<std::string, std::string>> fonts;
    // Only direct children of the root element are read for Font declarations.
    for (CLayoutElement element = builder.GetReader().GetRoot().GetFirstChild(); element;
         element = element.GetNextSibling()) {
        if (element.GetName() == "Font") {
            EXPECT_FALSE(AttributeValue::Boolean(element.GetAttributeValue("bold")));
            EXPECT_FALSE(AttributeValue::Boolean(element.GetAttributeValue("italic")));
            fonts.emplace_back(element.GetAttributeValue("name"), element.GetAttributeValue("size"));
        }
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Verdana", "14"}, {"Verdana", "12"}, {"Microsoft JhengHei", "14"}, {"微软雅黑", "14"}, {"Verdana", "11"}};
    // Order matters, because the languages choose a font by its index in this list.
    EXPECT_EQ(fonts, expected);
    // The fonts the languages and the language box take are in the list.
    for (std::uint8_t language = 0; language < app::kLanguageCount; ++language)
        EXPECT_LT(static_cast<std::size_t>(app::languageInfo(language).defaultFont), fonts.size());
    EXPECT_LT(static_cast<std::size_t>(app::kLanguageBoxFont), fonts.size());
}
