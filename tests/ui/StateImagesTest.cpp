#include <gtest/gtest.h>

#include <string>

#include "ui/controls/ControlState.h"
#include "ui/controls/StateImages.h"

namespace pelmo::ui {
namespace {

// The five images named after their states, and a set whose pushed and
// focused states have none.
StateImages allImages() { return StateImages{"normal", "hot", "pushed", "focused", "disabled"}; }
StateImages withoutPushedOrFocused() { return StateImages{"normal", "hot", "", "", "disabled"}; }

TEST(StateImagesTest, TheHighestRankingActiveStateChoosesAndOnlyPickLetsALowerStateStandIn)
{
    constexpr unsigned all = UISTATE_DISABLED | UISTATE_PUSHED | UISTATE_HOT | UISTATE_FOCUSED;
    struct Case {
        StateImages images;
        unsigned state;
        const char* pick;
        const char* pickFirstState;
    };
    const Case cases[] = {
        {allImages(), 0, "normal", "normal"},
        {allImages(), all, "disabled", "disabled"},
        {allImages(), UISTATE_PUSHED | UISTATE_HOT | UISTATE_FOCUSED, "pushed", "pushed"},
        {allImages(), UISTATE_HOT | UISTATE_FOCUSED, "hot", "hot"},
        {allImages(), UISTATE_FOCUSED, "focused", "focused"},
        // Bits without an image of their own choose nothing.
        {allImages(), UISTATE_SELECTED | UISTATE_CAPTURED, "normal", "normal"},
        // A pushed state without its image: the hot image stands in, or the
        // normal one when only the first state may choose.
        {withoutPushedOrFocused(), UISTATE_PUSHED | UISTATE_HOT, "hot", "normal"},
        {withoutPushedOrFocused(), UISTATE_FOCUSED, "normal", "normal"},
        {StateImages{"normal", "hot", "pushed", "focused", ""}, UISTATE_DISABLED | UISTATE_HOT, "hot", "normal"},
        {StateImages{}, all, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        EXPECT_EQ(c.images.Pick(c.state), c.pick);
        EXPECT_EQ(c.images.PickFirstState(c.state), c.pickFirstState);
    }
}

TEST(StateImagesTest, ImageAttributesNameTheirFieldsAndNothingElseDoes)
{
    StateImages images;
    EXPECT_EQ(images.Field("normalimage"), &images.normal);
    EXPECT_EQ(images.Field("hotimage"), &images.hot);
    EXPECT_EQ(images.Field("pushedimage"), &images.pushed);
    EXPECT_EQ(images.Field("focusedimage"), &images.focused);
    EXPECT_EQ(images.Field("disabledimage"), &images.disabled);
    EXPECT_EQ(images.Field("selectedimage"), nullptr);
    EXPECT_EQ(images.Field("NormalImage"), nullptr);
}

} // namespace
} // namespace pelmo::ui
