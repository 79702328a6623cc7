#include <gtest/gtest.h>

#include <string>

#include "ui/core/AttributeValue.h"
#include "ui/core/CControlUI.h"
#include "ui/painter/ImageDescription.h"

namespace pelmo::ui {
namespace {

// Layout attributes and the keys of image description strings share one
// boolean rule: exactly "true" is true, and every other spelling is false.
TEST(AttributeValueTest, ABooleanIsTrueOnlyWhenItIsExactlyTrueInAttributesAndImageStrings)
{
    const struct {
        const char* value;
        bool expected;
    } cases[] = {
        {"true", true},   {"TRUE", false},  {"True", false}, {"tRUE", false}, {" true", false},
        {"true ", false}, {"truex", false}, {"1", false},    {"yes", false},  {"false", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string("value \"") + each.value + "\"");
        EXPECT_EQ(AttributeValue::Boolean(each.value), each.expected);

        CControlUI control;
        control.ApplyAttribute("float", each.value);
        EXPECT_EQ(control.IsFloat(), each.expected);

        const std::string value = std::string("'") + each.value + "'";
        const auto items =
            ImageDescription::parse("file='a.png' hole=" + value + " xtiled=" + value + " ytiled=" + value);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].hole, each.expected);
        EXPECT_EQ(items[0].xtiled, each.expected);
        EXPECT_EQ(items[0].ytiled, each.expected);
    }
}

} // namespace
} // namespace pelmo::ui
