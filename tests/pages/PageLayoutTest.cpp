/*
 * Builds the fixture layouts through the layout builder and checks the control trees that come
 * out: the main window with its four page tabs, pages whose layout is missing or does not parse,
 * an element naming a page in another case, the sensor panel switching, and a page whose layout
 * names itself. The fixture makes a headless screen, installs PageLayouts as the program module
 * and only then builds the window, so its member order matters; the standalone tests make a
 * UIApplication before any page for the same reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "app/pages/CDialogBuilderCallbackEx.h"
#include "app/pages/PelmoMacroManageUI.h"
#include "app/pages/PelmoMainControlUI.h"
#include "app/pages/PelmoPerformanceUI.h"
#include "app/pages/PelmoSupportUI.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/ui/LayoutTestSupport.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/window/UIApplication.h"

using namespace pelmo;
using namespace pelmo::test;

namespace {

// The fixture main window (133) built by the program's callback, as the
// main window builds its own layout.
struct MainWindowWithPages : ::testing::Test {
    // Looks the name up through the window's manager; the tests read a null result as the control
    // being absent.
    ui::CControlUI* find(std::string_view name) { return window.manager.LookupControl(name); }

    // Declared first because members are built in declaration order: the screen brings the
    // application object that PageLayouts installs its module on.
    HeadlessScreen screen;
    PageLayouts layouts;
    app::CDialogBuilderCallbackEx callback;
    // Built last, so the builder runs with the fixture layouts already installed.
    LayoutWindow window{screen, 400, 300, [this](ui::CLayoutBuilder& builder, ui::CUIManager& manager) {
                            // The callback goes to the builder so that page elements come out as
                            // the page classes the tests cast to below.
                            return builder.Create(133, "xml", &callback, &manager);
                        }};
};

// Wraps layout text as an XML resource with the given id, handing over the string's characters as
// unsigned bytes together with their count.
ui::ResourceEntry layoutEntry(int id, std::string_view text)
{
    return {id, "XML", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}};
}

} // namespace

// Pages 134 and 135 have layouts and fill in, while 136 and 137 leave their pages as empty
// containers; all four still count as tabs.
TEST_F(MainWindowWithPages, OpensWithEveryPageThatBuildsWhileAPageWithoutAWorkingLayoutStaysEmpty)
{
    // The builder's last error is printed when the main window itself fails to build.
    ASSERT_NE(window.built, nullptr) << window.builder.GetLastErrorMessage();
    EXPECT_NE(find("window_title_label"), nullptr);

    auto* tabs = dynamic_cast<ui::CTabLayoutUI*>(find("Tabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetCount(), 4);
    EXPECT_NE(dynamic_cast<app::PelmoMainControlUI*>(find("main_control_page")), nullptr);
    EXPECT_NE(dynamic_cast<app::PelmoPerformanceUI*>(find("performance_page")), nullptr);
    // A label from inside the performance layout shows the page loaded its own resource, not only
    // that its element was made.
    EXPECT_NE(find("performance_label"), nullptr);

    // 136 is missing and 137 does not parse: both pages exist, empty.
    auto* macro = dynamic_cast<app::PelmoMacroManageUI*>(find("macro_page"));
    auto* support = dynamic_cast<app::PelmoSupportUI*>(find("support_page"));
    ASSERT_NE(macro, nullptr);
    ASSERT_NE(support, nullptr);
    // Zero children is what an unusable layout leaves behind; it does not make the window build
    // fail.
    EXPECT_EQ(macro->GetCount(), 0);
    EXPECT_EQ(support->GetCount(), 0);
    // The support layout does not parse, so none of its controls exist.
    EXPECT_EQ(find("support_label"), nullptr);
}

TEST_F(MainWindowWithPages, SkipsAnElementThatNamesAPageInAnotherCaseWithEverythingInside)
{
    ASSERT_NE(window.built, nullptr) << window.builder.GetLastErrorMessage();
    // The lower-case page element is dropped together with its children, so the label inside it
    // never reaches the manager.
    EXPECT_EQ(find("inside_lower_case_page_label"), nullptr);
    auto* root = dynamic_cast<ui::CContainerUI*>(window.built);
    ASSERT_NE(root, nullptr);
    // The title and the tabs; nothing in between.
    ASSERT_EQ(root->GetCount(), 2);
    // The tabs sitting at index 1 show that the skipped element left nothing in its place between
    // title and tabs.
    EXPECT_EQ(root->GetItemAt(1), find("Tabs"));
}

TEST_F(MainWindowWithPages, ShowsOnlyTheCurrentSensorPanel)
{
    auto* sensors = dynamic_cast<ui::CTabLayoutUI*>(find("Tab_Sensor"));
    ASSERT_NE(sensors, nullptr);
    const char* panels[] = {"optical_label", "duvo_label", "laser_label"};
    // Visiting 0, 2 and then 1 moves the selection forward and back, so a panel left visible by an
    // earlier selection would show up.
    for (int current : {0, 2, 1}) {
        SCOPED_TRACE(current);
        ASSERT_TRUE(sensors->SelectItem(current));
        for (int panel = 0; panel < 3; ++panel) {
            ui::CControlUI* label = find(panels[panel]);
            ASSERT_NE(label, nullptr) << panels[panel];
            // Exactly one of the three labels is visible each round: the one whose index matches
            // the selected item.
            EXPECT_EQ(label->IsVisible(), panel == current) << panels[panel];
        }
    }
}

TEST(PageLayout, APageWhoseLayoutNamesThatPageAgainHoldsItOnceEmptyInsteadOfBuildingWithoutEnd)
{
    static constexpr std::string_view selfNaming = R"(<Window><HorizontalLayout>
        <Label name="outer_label" /><PelmoMainControl name="inner_page" />
    </HorizontalLayout></Window>)";
    ui::UIApplication application;
    // Replaces the whole fixture set with a single entry, so the main control page's resource id
    // now leads to the self-naming layout.
    PageLayouts layouts({layoutEntry(app::PelmoMainControlUI::kLayoutResource, selfNaming)});

    app::PelmoMainControlUI page;
    // One child built from the layout, with the nested page inside it holding none: the build
    // stopped after a single level.
    ASSERT_EQ(page.GetCount(), 1);
    EXPECT_NE(findInTree(&page, "outer_label"), nullptr);
    auto* inner = dynamic_cast<app::PelmoMainControlUI*>(findInTree(&page, "inner_page"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetCount(), 0);

    // The guard ends with the build: the same layout builds again afterwards.
    app::PelmoMainControlUI again;
    EXPECT_EQ(again.GetCount(), 1);
}

TEST(PageLayout, APageWithoutAnyLayoutModuleStaysEmpty)
{
    ui::UIApplication application;
    // No PageLayouts here, so no program module is installed and the page has no layout to load.
    app::PelmoPerformanceUI page;
    EXPECT_EQ(page.GetCount(), 0);
}
