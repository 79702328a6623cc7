/*
 * Tests how CLayoutBuilder turns XML layout markup into a control tree. It covers includes and
 * their count, layouts embedded as resources, Default registrations, unknown and custom elements,
 * pos and size, fonts, colours, alignment words, Window attributes, dialog stretch, error
 * messages, depth and count limits, the factory's element names and focus set during a build. Some
 * tests build through the fixture's build(), which passes no manager and puts the root in a
 * unique_ptr; others use LayoutWindow, which builds into a real window's manager so that
 * registrations such as Default and Font take effect. The skin folder and program module are set
 * in UIResources before the builds that read them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "TestLayoutResources.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "ui/painter/UIPaintResources.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/ui/LayoutTestSupport.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/builder/ControlFactory.h"
#include "ui/builder/IDialogBuilderCallback.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CContainerUI.h"
#include "ui/resources/ResourceModule.h"
#include "ui/resources/UIResources.h"

using namespace pelmo;
using namespace pelmo::ui;
using namespace pelmo::test;
using platform::Rect;
using platform::TextStyle;

namespace {

struct CLayoutBuilderTest : ::testing::Test {

    // Builds without a manager; the test owns the result.
    std::unique_ptr<CControlUI> build(const std::string& layout, IDialogBuilderCallback* callback = nullptr)
    {
        // A failed build gives an empty pointer, and the tests then read GetLastErrorMessage.
        return std::unique_ptr<CControlUI>(builder.Create(layout, {}, callback));
    }
    // dynamic_cast gives null when the root is not a container, which the tests assert against
    // before using it.
    static CContainerUI* container(CControlUI* control) { return dynamic_cast<CContainerUI*>(control); }

    HeadlessScreen screen;
    CLayoutBuilder builder;
};

// Remembers the names it was asked for; makes a container holding a label of
// its own for "PelmoPanel".
class RecordingCallback : public IDialogBuilderCallback {
public:
    // Called for each element name the factory does not create, including the lower-case "button".
    // Returning null makes the builder skip that element and all its children.
    CControlUI* CreateCustomControl(std::string_view name) override
    {
        asked.emplace_back(name);
        if (name != "PelmoPanel")
            return nullptr;
        auto* panel = new CContainerUI;
        auto* own = new CLabelUI;
        own->SetName("own_label");
        panel->Add(own);
        return panel;
    }
    std::vector<std::string> asked;
};

} // namespace

TEST_F(CLayoutBuilderTest, IncludedFilesAreBuiltCountTimesIntoTheIncludingContainer)
{
    TemporaryFolder skin;
    // The temporary stream is flushed and closed at the end of the statement, before any build
    // reads the file.
    std::ofstream(skin.file("row.xml")) << R"(<Window><Button text="row" /></Window>)";
    UIResources::SetSkinFolder(skin.path());
    struct Case {
        const char* include;
        int rows;
    } cases[] = {
        {R"(<Include source="row.xml" count="3" />)", 3},
        {R"(<Include source="row.xml" />)", 1},
        {R"(<Include source="row.xml" count="0" />)", 0},
        {R"(<Include source="missing.xml" count="2" />)", 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.include);
        // The Include sits between two labels, so the included rows are items 1 to rows and the
        // count is rows + 2; a count of 0 or a missing file adds nothing and does not fail the
        // build.
        auto list = build(std::string(R"(<Window><VerticalLayout><Label />)") + each.include + "<Label /></VerticalLayout></Window>");
        ASSERT_NE(container(list.get()), nullptr);
        ASSERT_EQ(container(list.get())->GetCount(), each.rows + 2);
        for (int row = 1; row <= each.rows; ++row) {
            auto* button = dynamic_cast<CButtonUI*>(container(list.get())->GetItemAt(row));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetText(), "row");
        }
    }
}

TEST_F(CLayoutBuilderTest, EmbeddedLayoutIsBuiltByIdWithItsResourceIncludesAndWindowAttributes)
{
    ResourceModule program("/opt/pelmo/PelmoMice", embedded::TestLayoutResources());
    // Create looks layouts up by id in this module, so the module must be set first.
    UIResources::SetProgramModule(&program);
    // The program asks for type "xml"; the resources are stored as "XML".
    LayoutWindow window(screen, 100, 100, [](CLayoutBuilder& layoutBuilder, CUIManager& manager) {
        return layoutBuilder.Create(133, "xml", nullptr, &manager);
    });
    ASSERT_NE(window.built, nullptr) << window.builder.GetLastErrorMessage();
    EXPECT_EQ(window.built->GetName(), "root");
    // The Window element's own attributes give a 320 x 200 client area and a 30-pixel caption,
    // even though the window was created 100 x 100.
    EXPECT_EQ(screen.windows->clientRect(window.GetHWND()), (Rect{0, 0, 320, 200}));
    EXPECT_EQ(window.manager.GetCaptionRect(), (Rect{0, 0, 0, 30}));

    auto* row = window.find<CContainerUI>("mode_row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetCount(), 2);
    EXPECT_EQ(dynamic_cast<COptionUI*>(row->GetItemAt(1))->GetGroup(), "mode");
    // Options register their group with the manager as they are built, so both members are found
    // under "mode".
    const std::vector<CControlUI*>* group = window.manager.OptionGroupMembers("mode");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), 2u);
    ASSERT_NE(window.find<CButtonUI>("ok_btn"), nullptr);
    EXPECT_EQ(window.find<CButtonUI>("ok_btn")->GetFixedHeight(), 24);

    CLayoutBuilder missing;
    // An id with no resource fails with the file-opening message, and a type other than xml finds
    // nothing either.
    EXPECT_EQ(missing.Create(135, "xml"), nullptr);
    EXPECT_EQ(missing.GetLastErrorMessage(), "Error opening file");
    EXPECT_EQ(missing.Create(133, "bitmap"), nullptr);
}

TEST_F(CLayoutBuilderTest, DefaultsComeBeforeTheElementsOwnAttributesAndTheFirstDefaultOfANameWins)
{
    // The &quot; entities let each Default value hold attribute text with quotes.
    const std::string layout = R"(<Window>
        <Default name="Label" value="text=&quot;from default&quot; width=&quot;40&quot; height=&quot;10&quot;" />
        <Default name="Label" value="width=&quot;99&quot; text=&quot;second default&quot;" />
        <VerticalLayout>
          <Default name="Button" value="text=&quot;not at the top&quot;" />
          <Label name="plain_label" />
          <Label name="own_label" height="30" text="own" />
          <Button name="plain_btn" />
        </VerticalLayout>
      </Window>)";
    LayoutWindow window(screen, 200, 100, layout);
    auto* plain = window.find<CLabelUI>("plain_label");
    auto* own = window.find<CLabelUI>("own_label");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(own, nullptr);
    // plain_label takes everything from the first Label default. own_label keeps its own text and
    // height but still gets the default's width 40. The second default's width 99 is never used.
    EXPECT_EQ(plain->GetText(), "from default");
    EXPECT_EQ(plain->GetFixedWidth(), 40);
    EXPECT_EQ(plain->GetFixedHeight(), 10);
    EXPECT_EQ(own->GetText(), "own");
    EXPECT_EQ(own->GetFixedWidth(), 40);
    EXPECT_EQ(own->GetFixedHeight(), 30);
    // A Default below the root's level is no registration.
    EXPECT_EQ(window.find<CButtonUI>("plain_btn")->GetText(), "");

    // Without a manager nothing is registered and no default applies.
    auto bare = build(layout);
    ASSERT_NE(container(bare.get()), nullptr);
    // Item 0 is plain_label, whose text stays empty when no default applies.
    EXPECT_EQ(container(bare.get())->GetItemAt(0)->GetText(), "");
}

TEST_F(CLayoutBuilderTest, UnknownElementsAreSkippedWithTheirSubtreeAndCustomNamesGoToTheCallback)
{
    RecordingCallback callback;
    LayoutWindow window(screen, 200, 200, R"(<Window><VerticalLayout name="root">
        <Mystery><Button name="hidden_btn" /></Mystery>
        <PelmoPanel name="panel"><Button name="inner_btn" /></PelmoPanel>
        <button name="lower_btn" />
        <Button name="last_btn" />
      </VerticalLayout></Window>)",
                        &callback);
    // The lower-case "button" goes to the callback, so element names are matched with case; the
    // Button inside Mystery is never reached because that subtree is skipped.
    EXPECT_EQ(callback.asked, (std::vector<std::string>{"Mystery", "PelmoPanel", "button"}));
    ASSERT_NE(window.built, nullptr);
    // Only panel and last_btn end up in the root.
    EXPECT_EQ(container(window.built)->GetCount(), 2);
    EXPECT_EQ(window.manager.LookupControl("hidden_btn"), nullptr);
    EXPECT_EQ(window.manager.LookupControl("lower_btn"), nullptr);
    ASSERT_NE(window.find<CButtonUI>("last_btn"), nullptr);
    // A custom control's children follow what it made of itself.
    auto* panel = window.find<CContainerUI>("panel");
    ASSERT_NE(panel, nullptr);
    // The callback's own_label comes first, then the child from the markup.
    ASSERT_EQ(panel->GetCount(), 2);
    EXPECT_EQ(panel->GetItemAt(0)->GetName(), "own_label");
    EXPECT_EQ(panel->GetItemAt(1)->GetName(), "inner_btn");
}

TEST_F(CLayoutBuilderTest, PosTakesItsSizeOnlyWhenTheSizeIsNotNegativeInEitherOrderOfAttributes)
{
    struct Case {
        const char* attributes;
        Rect placed;
    } cases[] = {
        {R"(pos="120,47,0,0" width="178" height="19")", Rect{120, 47, 298, 66}},
        {R"(width="178" height="19" pos="120,47,0,0")", Rect{120, 47, 298, 66}},
        {R"(pos="10,20,40,60")", Rect{10, 20, 40, 60}},
        {R"(pos="10,20,40,60" width="5")", Rect{10, 20, 15, 60}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.attributes);
        // float="true" inside a plain Container keeps the label at exactly its pos.
        LayoutWindow window(screen, 400, 200, std::string(R"(<Window><Container><Label name="placed_label" float="true" )") +
                                          each.attributes + " /></Container></Window>");
        screen.display->runUntilIdle();
        ASSERT_NE(window.find<CLabelUI>("placed_label"), nullptr);
        EXPECT_EQ(window.find<CLabelUI>("placed_label")->GetPos(), each.placed);
    }
}

TEST_F(CLayoutBuilderTest, FontsGoToTheWindowsListInOrderAndWithoutSizeAreTwelvePixels)
{
    LayoutWindow window(screen, 100, 100, R"(<Window>
        <Font name="DejaVu Sans" />
        <Font name="DejaVu Serif" size="20" bold="true" italic="true" default="true" />
        <Font size="30" />
        <Label />
      </Window>)");
    // Fonts are numbered in declaration order; the first one has no size, so its height is 12.
    const platform::FontDescription& first = window.manager.GetFont(0).description();
    EXPECT_EQ(first.face, "DejaVu Sans");
    EXPECT_EQ(first.height, 12);
    EXPECT_FALSE(first.bold);
    const platform::FontDescription& second = window.manager.GetFont(1).description();
    EXPECT_EQ(second.height, 20);
    EXPECT_TRUE(second.bold);
    EXPECT_TRUE(second.italic);
    // default="true" makes the second font the window's default.
    EXPECT_EQ(window.manager.DefaultFontDescription(), second);
    // A Font without a name is ignored.
    EXPECT_EQ(window.manager.PaintResources().FontCount(), 2u);
}

TEST_F(CLayoutBuilderTest, ColoursAreReadAsAlphaRedGreenBlueWithOrWithoutPrefix)
{
    struct Case {
        const char* value;
        std::uint32_t colour;
    } cases[] = {
        {"#FF3C3C3C", 0xFF3C3C3Cu}, {"0xFF3C3C3C", 0xFF3C3C3Cu}, {"FF3C3C3C", 0xFF3C3C3Cu},
        {"#00FFFFFF", 0x00FFFFFFu}, {"#nonsense", 0u},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.value);
        auto control = build(std::string(R"(<Window><Label bkcolor=")") + each.value + R"(" textcolor=")" +
                             each.value + R"(" /></Window>)");
        auto* label = dynamic_cast<CLabelUI*>(control.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetBkColor(), each.colour);
        EXPECT_EQ(label->GetTextColor(), each.colour);
    }
}

TEST_F(CLayoutBuilderTest, AlignmentWordsSetTheTextStyleWhereverTheyStand)
{
    struct Case {
        const char* align;
        unsigned style;
    } cases[] = {
        {"left", TextStyle::VCenter},
        {"center", TextStyle::Center | TextStyle::VCenter},
        {"centerwrap", TextStyle::Center | TextStyle::VCenter},
        {"right", TextStyle::Right | TextStyle::VCenter},
        {"top", 0},
        {"bottom", TextStyle::Bottom},
        {"right top", TextStyle::Right},
        {"bottom right", TextStyle::Right | TextStyle::Bottom},
        {"center bottom", TextStyle::Center | TextStyle::Bottom},
        {"middle", TextStyle::VCenter},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.align);
        auto control = build(std::string(R"(<Window><Label align=")") + each.align + R"(" /></Window>)");
        ASSERT_NE(dynamic_cast<CLabelUI*>(control.get()), nullptr);
        EXPECT_EQ(dynamic_cast<CLabelUI*>(control.get())->GetTextStyle(), each.style);
    }
    // A button's style also carries SingleLine, and endellipsis adds EndEllipsis.
    auto button = build(R"(<Window><Button align="left" endellipsis="true" /></Window>)");
    EXPECT_EQ(dynamic_cast<CButtonUI*>(button.get())->GetTextStyle(),
              TextStyle::VCenter | TextStyle::SingleLine | TextStyle::EndEllipsis);
}

TEST_F(CLayoutBuilderTest, WindowAttributesGoToTheManagerOnlyFromARootNamedWindow)
{
    LayoutWindow window(screen, 100, 100, R"(<Window size="300,150" sizebox="4,4,6,6" caption="0,0,0,28" roundcorner="5,5"
        mininfo="120,60" maxinfo="600,400" alpha="200" defaultfontcolor="#FF112233" disabledfontcolor="#FF445566"
        linkfontcolor="#FF0000AA" linkhoverfontcolor="#FFAA0000" selectedcolor="#FF00AA00"><Control /></Window>)");
    // size sets the client area to 300 x 150 instead of the 100 x 100 the window was created with.
    EXPECT_EQ(screen.windows->clientRect(window.GetHWND()), (Rect{0, 0, 300, 150}));
    EXPECT_EQ(window.manager.GetSizeBox(), (Rect{4, 4, 6, 6}));
    EXPECT_EQ(window.manager.GetRoundCorner(), (UISize{5, 5}));
    EXPECT_EQ(window.manager.GetMinInfo(), (UISize{120, 60}));
    EXPECT_EQ(window.manager.GetMaxInfo(), (UISize{600, 400}));
    // alpha becomes the manager's transparency value.
    EXPECT_EQ(window.manager.GetTransparent(), 200);
    const UIPaintResources& colours = window.manager.PaintResources();
    EXPECT_EQ(colours.textColour, 0xFF112233u);
    EXPECT_EQ(colours.disabledTextColour, 0xFF445566u);
    EXPECT_EQ(colours.linkColour, 0xFF0000AAu);
    EXPECT_EQ(colours.linkHoverColour, 0xFFAA0000u);
    EXPECT_EQ(colours.selectedBackgroundColour, 0xFF00AA00u);

    // The same attributes on a root named Page are ignored: the client area stays 100 x 100 and
    // there is no caption.
    LayoutWindow page(screen, 100, 100, R"(<Page size="300,150" caption="0,0,0,28"><Control /></Page>)");
    ASSERT_NE(page.built, nullptr);
    EXPECT_EQ(screen.windows->clientRect(page.GetHWND()), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(page.manager.GetCaptionRect(), (Rect{}));
}

TEST_F(CLayoutBuilderTest, StretchedControlsOfADialogLayoutFollowItsGrowth)
{
    LayoutWindow window(screen, 200, 100, R"(<Window><DialogLayout>
        <Control name="grow" pos="10,10,50,30" stretch="size_x move_y" />
        <Control name="fixed" pos="60,10,80,30" />
      </DialogLayout></Window>)");
    screen.display->runUntilIdle();
    EXPECT_EQ(window.manager.LookupControl("grow")->GetPos(), (Rect{10, 10, 50, 30}));
    // Resizing the window to 300 x 200 grows the layout by 100 in both width and height.
    screen.windows->setWindowPos(window.GetHWND(), platform::ZOrder::Keep, 0, 0, 300, 200,
                                 platform::SWP_NOMOVE | platform::SWP_NOZORDER);
    screen.display->runUntilIdle();
    // size_x adds the 100 of extra width to the right edge, 50 + 100 = 150, and move_y shifts the
    // top and bottom by the 100 of extra height, 10 to 110 and 30 to 130; the unstretched control
    // stays put.
    EXPECT_EQ(window.manager.LookupControl("grow")->GetPos(), (Rect{10, 110, 150, 130}));
    EXPECT_EQ(window.manager.LookupControl("fixed")->GetPos(), (Rect{60, 10, 80, 30}));
}

TEST_F(CLayoutBuilderTest, FailuresReturnNoneWithTheReadersOrTheBuildersMessage)
{
    struct Case {
        std::string layout;
        std::string message;
    } cases[] = {
        {R"(<Window><Button text='single' /></Window>)", "Expected attribute value"},
        {"<Window><Label><Button /></Label></Window>", "Parent is not a container"},
        {"layout-that-does-not-exist.xml", "Error opening file"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.layout);
        EXPECT_EQ(builder.Create(each.layout), nullptr);
        EXPECT_EQ(builder.GetLastErrorMessage(), each.message);
    }
    // A good build clears the message, and the loaded text builds again.
    auto first = build("<Window><Button name=\"again_btn\" /></Window>");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(builder.GetLastErrorMessage(), "");
    // Create with no arguments builds again from the text loaded last, giving a separate tree.
    std::unique_ptr<CControlUI> second(builder.Create());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->GetName(), "again_btn");
}

TEST_F(CLayoutBuilderTest, DeepOrRunawayLayoutsFailWithAClearMessageInsteadOfExhaustingTheStack)
{
    auto nested = [](int depth) {
        std::string text = "<Window>";
        for (int i = 0; i < depth; ++i)
            text += "<Container>";
        for (int i = 0; i < depth; ++i)
            text += "</Container>";
        return text + "</Window>";
    };
    // A nesting exactly maxControlDepth deep still builds; a nesting of 100000 fails with
    // controlsTooDeep.
    EXPECT_NE(build(nested(CLayoutBuilder::maxControlDepth)), nullptr);
    EXPECT_EQ(build(nested(100000)), nullptr);
    EXPECT_EQ(builder.GetLastErrorMessage(), CLayoutBuilder::controlsTooDeep);

    // Exposes a C string's bytes, without the terminator, as resource data.
    auto bytes = [](const char* text) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
    };
    // Resource 7 includes itself, so its includes never end; resource 8 includes resource 9, which
    // holds one Control, 70000 times.
    ResourceModule program("/opt/pelmo/PelmoMice",
                           {{7, "XML", bytes(R"(<Window><Include source="7" /></Window>)")},
                            {8, "XML", bytes(R"(<Window><Include source="9" count="70000" /></Window>)")},
                            {9, "XML", bytes("<Window><Control /></Window>")}});
    UIResources::SetProgramModule(&program);
    EXPECT_EQ(builder.Create(7, "xml"), nullptr);
    // The self-include stops at the include depth limit.
    EXPECT_EQ(builder.GetLastErrorMessage(), CLayoutBuilder::includesTooDeep);
    EXPECT_EQ(builder.Create(8, "xml"), nullptr);
    // The 70000 included controls go past the control count limit.
    EXPECT_EQ(builder.GetLastErrorMessage(), CLayoutBuilder::tooManyControls);
}

TEST_F(CLayoutBuilderTest, EveryFrameworkElementNameCreatesItsOwnClass)
{
    // For each registered element name, the factory must make a control whose class is the name
    // plus "UI" and which answers AsInterface for that name.
    for (const ControlFactory::Entry& entry : ControlFactory::Entries()) {
        SCOPED_TRACE(entry.elementName);
        std::unique_ptr<CControlUI> control(ControlFactory::Create(entry.elementName));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetClass(), std::string(entry.elementName) + "UI");
        EXPECT_NE(control->AsInterface(entry.elementName), nullptr);
    }
    // Lookup matches with case, and Window is not a control element.
    EXPECT_EQ(ControlFactory::Create("button"), nullptr);
    EXPECT_EQ(ControlFactory::Create("Window"), nullptr);
}

TEST_F(CLayoutBuilderTest, AControlFocusedByAnAttributeWhileBuildingIsNotLeftAsTheWindowsFocus)
{
    LayoutWindow window(screen, 100, 100, R"(<Window><Control name="root_control" /></Window>)");
    // selectedid="1" selects the second page during a build into the window's manager; the build
    // must leave the manager with no focus, because the test owns this tree and destroys it below.
    std::unique_ptr<CControlUI> tabs(window.builder.Create(
        R"(<Window><TabLayout selectedid="1"><Control /><Control name="second_page" /></TabLayout></Window>)", {},
        nullptr, &window.manager));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(window.manager.GetFocus(), nullptr);
    // Destroys the built tree while the window and its manager live on.
    tabs.reset();
    // With a dangling focus this would reach the destroyed page.
    window.find<CControlUI>("root_control")->SetFocus();
    EXPECT_EQ(window.manager.GetFocus(), window.find<CControlUI>("root_control"));
}
