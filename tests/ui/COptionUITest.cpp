/*
 * Checks COptionUI selection and notifications in a laid-out window, covering grouped radio-style
 * options and a check box without a group. The fixture loads four 20-pixel options from layout
 * markup and collects pointers to them by name. It then clears the notifications, so each test
 * counts only what its own clicks and calls produce. Group membership is read back through the
 * paint manager's OptionGroupMembers, which returns a list per group name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/LayoutTestSupport.h"
#include "ui/controls/COptionUI.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;

namespace {

// Three options of the group "mode" (the first selected by its layout) and a
// check box without a group, stacked 20 pixels apart from the top.
struct COptionUITest : ::testing::Test {
    COptionUITest()
    {
        window = std::make_unique<LayoutWindow>(screen, 200, 200, R"(<Window><VerticalLayout>
            <Option name="first_option" group="mode" height="20" selected="true" />
            <Option name="second_option" group="mode" height="20" />
            <Option name="third_option" group="mode" height="20" />
            <Option name="check_option" height="20" />
            <Control />
          </VerticalLayout></Window>)");
        // The window has to be laid out before find and the clicks can rely on the controls'
        // positions.
        display().runUntilIdle();
        for (const char* name : {"first_option", "second_option", "third_option", "check_option"})
            options.push_back(window->find<COptionUI>(name));
        window->notifications.clear();
    }
    platform::HeadlessDisplay& display() { return *screen.display; }
    bool selected(int index) const { return options[static_cast<std::size_t>(index)]->IsSelected(); }

    HeadlessScreen screen;
    std::unique_ptr<LayoutWindow> window;
    std::vector<COptionUI*> options;
};

} // namespace

TEST_F(COptionUITest, ClickingTheSelectedOptionOfAGroupSendsClickButNoSelectchanged)
{
    ASSERT_EQ(window->manager.OptionGroupMembers("mode")->size(), 3u);
    // The y coordinates 10, 30 and 70 fall in the rows 0..20, 20..40 and 60..80, which are the
    // first, second and check options.
    display().click(50, 10);
    EXPECT_EQ(window->count("click", "first_option"), 1u);
    EXPECT_EQ(window->count("selectchanged"), 0u);
    EXPECT_TRUE(selected(0));
}

TEST_F(COptionUITest, SelectingAnotherOptionOfTheGroupDeselectsTheRestSilently)
{
    display().click(50, 30);
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(selected(0));
    EXPECT_EQ(window->count("click", "second_option"), 1u);
    EXPECT_EQ(window->count("selectchanged", "second_option"), 1u);
    EXPECT_EQ(window->count("selectchanged"), 1u);
    // The click goes out before the change.
    EXPECT_EQ(window->notifications.back().type, "selectchanged");

    window->notifications.clear();
    // With false as the second argument, selecting still deselects the group's other options but
    // sends no notification.
    options[2]->Select(true, false);
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(1));
    EXPECT_TRUE(window->notifications.empty());
    // Deselecting a grouped option this way also sent nothing here.
    options[2]->Select(false);
    EXPECT_FALSE(selected(2));
    EXPECT_TRUE(window->notifications.empty());
}

TEST_F(COptionUITest, AnOptionWithoutAGroupTogglesAndReportsBothChanges)
{
    display().click(50, 70);
    EXPECT_TRUE(selected(3));
    display().click(50, 70);
    EXPECT_FALSE(selected(3));
    EXPECT_EQ(window->count("click", "check_option"), 2u);
    EXPECT_EQ(window->count("selectchanged", "check_option"), 2u);
    // Toggling the check box has no effect on the "mode" group.
    EXPECT_TRUE(selected(0));
}

TEST_F(COptionUITest, ChangingTheGroupMovesTheOptionAndADestroyedOptionLeavesIt)
{
    options[2]->SetGroup("other");
    EXPECT_EQ(window->manager.OptionGroupMembers("mode")->size(), 2u);
    // A group that has no members at all is reported as nullptr, not as an empty list. SetGroup
    // has created "other" with this option in it.
    ASSERT_NE(window->manager.OptionGroupMembers("other"), nullptr);
    options[2]->Select(true);
    // The option now belongs to "other", so selecting it leaves the "mode" option first_option
    // selected.
    EXPECT_TRUE(selected(0));
    auto* root = dynamic_cast<CContainerUI*>(window->manager.GetRoot());
    // Delayed destroy is turned off so that Remove destroys the option at once. That removes it
    // from "other", which then has no members and disappears.
    root->SetDelayedDestroy(false);
    root->Remove(options[2]);
    EXPECT_EQ(window->manager.OptionGroupMembers("other"), nullptr);
}
