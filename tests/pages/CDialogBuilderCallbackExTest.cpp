/*
 * Checks that the page builder callback turns each known element name into its page control with
 * the matching class name, filled from that page's own layout, and turns any other name into
 * nullptr. Each case creates the control, takes ownership of the returned pointer, checks that it
 * is a container, and then either expects it empty, when its layout is missing or malformed, or
 * expects a single child tree holding a control that only that page's layout defines. The
 * application and layout objects are built before the callback in both tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/pages/CDialogBuilderCallbackEx.h"
#include "tests/pages/PageTestSupport.h"
#include "ui/core/CContainerUI.h"
#include "ui/window/UIApplication.h"

using namespace pelmo;
using namespace pelmo::test;

TEST(CDialogBuilderCallbackEx, CreatesEachPageForItsExactNameAndBuildsItFromItsOwnLayout)
{
    ui::UIApplication application;
    PageLayouts layouts;
    app::CDialogBuilderCallbackEx callback;
    struct Case {
        std::string_view element;
        std::string_view pageClass;
        // A control of the page's own layout; none where that layout is
        // missing (136) or malformed (137).
        std::string_view ownControl;
    } cases[] = {
        {"PelmoMainControl", "PelmoMainControlUI", "Tab_Sensor"},
        {"PelmoPerformance", "PelmoPerformanceUI", "performance_label"},
        {"PelmoMacro", "PelmoMacroManageUI", {}},
        {"PelmoSupport", "PelmoSupportUI", {}},
        {"OpticalSensor", "MC_SensorOpticalUI", "optical_label"},
        {"DUVOSensor", "MC_SensorDUVOUI", "duvo_label"},
        {"LaserSensor", "MC_SensorLaserUI", "laser_label"},
        {"OnTheFlyDPI", "MC_OnTheFlyDPIUI", "on_the_fly_label"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.element);
        // The callback returns a raw pointer; the test takes ownership so each page is destroyed
        // at the end of its iteration.
        std::unique_ptr<ui::CControlUI> page(callback.CreateCustomControl(each.element));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetClass(), each.pageClass);
        auto* container = dynamic_cast<ui::CContainerUI*>(page.get());
        ASSERT_NE(container, nullptr);
        // Where the page's layout is missing or malformed, the page is still created, but with no
        // children.
        if (each.ownControl.empty()) {
            EXPECT_EQ(container->GetCount(), 0);
        } else {
            // One child, the layout's root, and the named control must be found somewhere beneath
            // it.
            EXPECT_EQ(container->GetCount(), 1);
            EXPECT_NE(findInTree(page.get(), each.ownControl), nullptr);
        }
    }
}

TEST(CDialogBuilderCallbackEx, KnowsNoOtherSpellingOfThePageNames)
{
    ui::UIApplication application;
    PageLayouts layouts;
    app::CDialogBuilderCallbackEx callback;
    // Case changes, surrounding spaces, a page's class name, a near-miss name and the empty name
    // must all create nothing; names are matched exactly.
    for (std::string_view element : {"pelmomaincontrol", "PELMOMAINCONTROL", "PelmoMainControlUI", " PelmoMainControl",
                                     "PelmoMainControl ", "PelmoMacroManage", "Opticalsensor", "OnTheFlyDpi",
                                     "MC_OnTheFlyDPIUI", "", "Label"}) {
        SCOPED_TRACE(element);
        EXPECT_EQ(callback.CreateCustomControl(element), nullptr);
    }
}
