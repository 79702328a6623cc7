#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/pages/PelmoPerformanceUI.h"
#include "tests/pages/PageTestSupport.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/UIEvent.h"
#include "ui/window/UIApplication.h"

using namespace pelmo;
using namespace pelmo::test;
using ui::UIEventType;

namespace {

// The container a page sits in, recording every event that reaches it.
class RecordingParent : public ui::CContainerUI {
public:
    void HandleEvent(ui::UIEvent& event) override
    {
        received.push_back(event.type);
        senders.push_back(event.sender);
    }
    std::vector<UIEventType> received;
    std::vector<ui::CControlUI*> senders;
};

struct PerformancePage : ::testing::Test {
    PerformancePage()
    {
        page = new app::PelmoPerformanceUI;
        parent.Add(page);
    }
    std::vector<UIEventType> deliver(std::initializer_list<UIEventType> types)
    {
        parent.received.clear();
        parent.senders.clear();
        for (UIEventType type : types) {
            ui::UIEvent event;
            event.type = type;
            event.sender = page;
            page->HandleEvent(event);
        }
        return parent.received;
    }

    ui::UIApplication application;
    PageLayouts layouts;
    RecordingParent parent;
    app::PelmoPerformanceUI* page = nullptr;
};

} // namespace

TEST_F(PerformancePage, DropsButtonReleasesAndWheelTurnsThatReachItAndPassesOnTheRestLikeAContainer)
{
    ASSERT_EQ(page->GetCount(), 1);
    // A plain container passes what it does not use on to its parent; the
    // page keeps releases and wheel turns from going anywhere.
    EXPECT_EQ(deliver({UIEventType::ButtonUp, UIEventType::ScrollWheel, UIEventType::MouseMove,
                       UIEventType::ButtonDown, UIEventType::KeyDown}),
              (std::vector<UIEventType>{UIEventType::MouseMove, UIEventType::ButtonDown, UIEventType::KeyDown}));
}

TEST_F(PerformancePage, HandsEveryMouseEventToItsParentWhileItDoesNotTakeTheMouse)
{
    page->SetMouseEnabled(false);
    EXPECT_EQ(deliver({UIEventType::ButtonUp, UIEventType::ScrollWheel, UIEventType::MouseMove, UIEventType::KeyDown}),
              (std::vector<UIEventType>{UIEventType::ButtonUp, UIEventType::ScrollWheel, UIEventType::MouseMove,
                                        UIEventType::KeyDown}));
    // The sender stays the page that first received the event.
    for (ui::CControlUI* sender : parent.senders)
        EXPECT_EQ(sender, page);
}
