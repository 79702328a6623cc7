/*
 * Tests the names the profile bars show and how the user renames a profile. The ProfileBar fixture
 * starts the program, writes a names file that gives profile 2 the name "Drawing", then clicks
 * profile 1 so the bars read that file again. Tests read the tooltips, open the name box with the
 * mouse, type into it, and read the file back from disk to see what was saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pages/ProfileBarNames.h"
#include "app/settings/ProfileNames.h"
#include "tests/shell/ShellTestSupport.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

// The program with a name for profile 2, on its main control page.
class ProfileBar : public test::ProgramTest {
public:
    // The names file is written after the program has started, so only the click at the end of
    // SetUp can bring "Drawing" into the bars.
    void SetUp() override
    {
        test::ProgramTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(settle());
        app::ProfileNames names;
        ASSERT_FALSE(names.setName(2, "Drawing"));
        ASSERT_TRUE(names.write(program->Data().profileNamesPath()));
        // Any profile chosen renews what the bars show.
        click(n::kProfileOptions[0].name);
    }
    // A missing control yields "(missing)" instead of a null dereference, so an absent control
    // shows up as a failed comparison.
    std::string tooltip(std::string_view name) { return control(name) ? control(name)->GetToolTip() : "(missing)"; }
    ui::CEditUI* nameBox() { return dynamic_cast<ui::CEditUI*>(control(n::kProfileNameEdit)); }
    // Reads the file anew on each call, so a test checks what was saved rather than what the
    // window holds; a failed read fails the test but still returns the names object.
    app::ProfileNames stored()
    {
        app::ProfileNames names;
        EXPECT_EQ(names.read(program->Data().profileNamesPath()), app::ReadResult::Ok);
        return names;
    }
    // Types `text` into the open name box and leaves it with Return.
    void typeName(const std::string& text)
    {
        ASSERT_NE(nameBox(), nullptr);
        ASSERT_TRUE(nameBox()->IsVisible());
        nameBox()->SetText(text);
        display->pressKey(platform::VK_RETURN);
        windows().loop().runUntilIdle();
    }
    // Converts the control's client rectangle centre to screen coordinates and clicks there
    // `times` times; two left clicks in a row count as a double-click.
    void at(std::string_view name, platform::MouseButton button, int times)
    {
        const platform::Rect rect = control(name)->GetPos();
        const platform::Point screen = windows().clientToScreen(
            window().GetHWND(), platform::Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        for (int i = 0; i < times; ++i)
            display->click(screen.x, screen.y, button);
    }
};

} // namespace

TEST_F(ProfileBar, EachProfileButtonShowsItsNumberAndNameAsItsTooltipInTheLanguageShown)
{
    EXPECT_EQ(tooltip(n::kProfileOptions[0].name), "Profile 1");
    // "\xC2\xB7" is the UTF-8 middle dot set between the number and the name; the performance
    // page's bar shows the same tooltip.
    EXPECT_EQ(tooltip(n::kProfileOptions[1].name), "Profile 2 \xC2\xB7 Drawing");
    EXPECT_EQ(tooltip(n::kPerfProfileOptions[1].name), "Profile 2 \xC2\xB7 Drawing");
    auto* languages = dynamic_cast<ui::CComboUI*>(control(n::kSelectLanguageCmb.name));
    ASSERT_NE(languages, nullptr);
    languages->SelectItemAt(1);
    EXPECT_EQ(tooltip(n::kProfileOptions[1].name), "配置文件 2 \xC2\xB7 Drawing");
}

TEST_F(ProfileBar, ADoubleClickOrTheContextMenuOpensANameBoxWhoseTextBecomesTheName)
{
    struct Case {
        const char* how;
        platform::MouseButton button;
        int clicks;
        std::size_t profile;
        std::string name;
    } cases[] = {
        {"double-click", platform::MouseButton::Left, 2, 3, "Games"},
        {"context menu", platform::MouseButton::Right, 1, 1, "Office"},
        {"emptied", platform::MouseButton::Left, 2, 2, ""},
    };
    // Profiles are 1-based, so a case's profile indexes kProfileOptions at profile - 1; the
    // emptied case stores "" and its tooltip keeps no dot.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.how);
        at(n::kProfileOptions[each.profile - 1].name, each.button, each.clicks);
        ASSERT_EQ(window().profileBarNames()->renaming(), static_cast<int>(each.profile));
        typeName(each.name);
        EXPECT_FALSE(nameBox()->IsVisible());
        EXPECT_EQ(window().profileBarNames()->renaming(), std::nullopt);
        EXPECT_EQ(stored().name(static_cast<int>(each.profile)), each.name);
        EXPECT_EQ(tooltip(n::kProfileOptions[each.profile - 1].name),
                  "Profile " + std::to_string(each.profile) + (each.name.empty() ? "" : " \xC2\xB7 " + each.name));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProfileBar, ANameThatCannotStandForItsProfileIsToldAndChangesNothing)
{
    // A single click opens nothing.
    at(n::kProfileOptions[3].name, platform::MouseButton::Left, 1);
    EXPECT_EQ(window().profileBarNames()->renaming(), std::nullopt);

    // "drawing" differs from profile 2's name only in case; each refusal must leave profile 4
    // unnamed, keep "Drawing", and show exactly one message.
    for (const std::string& refused : std::vector<std::string>{"3", "drawing", std::string(33, 'x')}) {
        SCOPED_TRACE(refused);
        messages.shown.clear();
        // A left click between keeps the right-clicks from making a double-click.
        at(n::kProfileOptions[3].name, platform::MouseButton::Left, 1);
        at(n::kProfileOptions[3].name, platform::MouseButton::Right, 1);
        typeName(refused);
        EXPECT_EQ(stored().name(4), "");
        EXPECT_EQ(stored().name(2), "Drawing");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.starts_with("The profile keeps its name: ")) << messages.shown[0].text;
    }
}
