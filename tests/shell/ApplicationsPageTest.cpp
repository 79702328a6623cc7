/*
 * Drives the applications page through the running program. The page shows one row per rule, each
 * with a profile box. It also has a box of applications with windows open, a fallback box for when
 * no rule matches, and a switch for the login entry that makes the program follow windows. The
 * fixture points `XDG_CONFIG_HOME` at a temporary folder, so the rules file and the autostart
 * entry land there. It writes the language and the rules before start, injects the window list,
 * names profiles 2 and 3, and opens the page. A shared vector stands for the open windows, so a
 * test can add one while the page is up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/follow/AppRules.h"
#include "app/follow/FollowAutostart.h"
#include "app/settings/ProfileNames.h"
#include "platform/focus/OpenWindowList.h"
#include "ScopedVariable.h"
#include "tests/shell/ShellTestSupport.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

// The applications a desktop would list, as the test sets them.
class ListedWindows final : public platform::OpenWindowList {
public:
    explicit ListedWindows(std::vector<std::string> applications) : applications_(std::move(applications)) {}
    // Returns the same list on every call, as it was at construction.
    std::vector<std::string> applications() override { return applications_; }

private:
    std::vector<std::string> applications_;
};

std::string contentOf(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program on its applications page, with its rules and autostart
// entry in a configuration folder of the test's own.
class ApplicationsPage : public test::ProgramTest {
public:
    // Starts the program with `rules` (and names Drawing and Games for
    // profiles 2 and 3) and shows the page; the desktop lists `open`, or
    // lists nothing when `open` is null.
    void startWith(const app::AppRules& rules, std::shared_ptr<std::vector<std::string>> open,
                   int language = 0)
    {
        // The language goes into `config.ini` before start, so the page comes up in it; the third
        // test passes 1 and checks the texts it gets.
        std::ofstream(home.file("config.ini")) << "[Configuration Option]\r\nlang=" << language << "\r\n";
        app::AppRules written = rules;
        ASSERT_TRUE(written.write(rulesPath())) << written.lastError();
        app::SessionServices services;
        // The factory holds the shared pointer and copies `*open` on each call, so a window pushed
        // later shows in the next listing. When `open` is null, the reason written to `why` is
        // what the add box shows.
        services.openWindows = [open](std::string* why) -> std::unique_ptr<platform::OpenWindowList> {
            if (!open) {
                *why = "no X display";
                return nullptr;
            }
            return std::make_unique<ListedWindows>(*open);
        };
        ASSERT_TRUE(start(std::move(services)));
        ASSERT_TRUE(settle());
        app::ProfileNames names;
        // `setName`, like `add`, gives a falsy result on success. The names are written after
        // start, because the path comes from the running program, and before the page is opened,
        // so the page reads them.
        ASSERT_FALSE(names.setName(2, "Drawing"));
        ASSERT_FALSE(names.setName(3, "Games"));
        ASSERT_TRUE(names.write(program->Data().profileNamesPath()));
        click(n::kApplicationsBtn.name);
        idle();
    }
    void idle() { windows().loop().runUntilIdle(); }
    // The file lives under the redirected config folder, so each test starts from its own.
    std::string rulesPath() const { return config.path() + "/pelmo/applications.json"; }
    app::AppRules storedRules()
    {
        app::AppRules stored;
        // EXPECT rather than ASSERT, since the helper returns a value; a failed read still returns
        // an empty rule set.
        EXPECT_EQ(stored.read(rulesPath()), app::ReadResult::Ok) << stored.lastError();
        return stored;
    }
    ui::CComboUI* combo(std::string_view name) { return dynamic_cast<ui::CComboUI*>(control(name)); }
    // Rows are counted from 1, matching the suffixes the page gives its controls.
    ui::CComboUI* ruleProfile(int row) { return combo(std::string(n::kAppRuleProfilePrefix) + std::to_string(row)); }
    std::string ruleName(int row)
    {
        ui::CControlUI* label = control(std::string(n::kAppRuleNamePrefix) + std::to_string(row));
        // A missing row yields a text naming it, so a failed comparison shows which row was
        // absent.
        return label ? label->GetText() : "(no row " + std::to_string(row) + ")";
    }
    int rows()
    {
        auto* list = dynamic_cast<ui::CListUI*>(control(n::kAppRuleList.name));
        // -1 tells a missing list apart from an empty one.
        return list ? list->GetCount() : -1;
    }
    std::vector<std::string> items(std::string_view name)
    {
        std::vector<std::string> texts;
        if (ui::CComboUI* box = combo(name))
            for (int i = 0; i < box->GetCount(); ++i)
                texts.push_back(box->GetItemAt(i)->GetText());
        return texts;
    }
    std::string followLine() { return control(n::kAppFollowLabel.name)->GetText(); }

    test::TemporaryFolder config;
    // Declared after `config`, so the folder exists when the variable is set. Members are
    // destroyed in reverse order, so the variable is restored before the folder goes.
    test::ScopedVariable configVariable{"XDG_CONFIG_HOME", config.path()};
};

app::AppRules twoRules()
{
    app::AppRules rules;
    EXPECT_FALSE(rules.add("gimp", 2));
    EXPECT_FALSE(rules.add("steam", 3));
    return rules;
}

} // namespace

TEST_F(ApplicationsPage, ShowsEachRuleWithItsProfileByNumberAndNameAndWritesEveryEditToTheRulesFile)
{
    startWith(twoRules(), std::make_shared<std::vector<std::string>>());
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(ruleName(1), "gimp");
    EXPECT_EQ(ruleName(2), "steam");
    ASSERT_NE(ruleProfile(1), nullptr);
    EXPECT_EQ(ruleProfile(1)->GetText(), "Profile 2 \xC2\xB7 Drawing");
    EXPECT_EQ(ruleProfile(2)->GetText(), "Profile 3 \xC2\xB7 Games");
    // The fallback box starts with "Stay" and then lists profiles 1 to 5, so each item index
    // equals its profile number.
    EXPECT_EQ(items(n::kAppNoMatchCmb.name),
              (std::vector<std::string>{"Stay on the current profile", "Profile 1", "Profile 2 \xC2\xB7 Drawing",
                                        "Profile 3 \xC2\xB7 Games", "Profile 4", "Profile 5"}));
    EXPECT_EQ(combo(n::kAppNoMatchCmb.name)->GetCurSel(), 0);

    // A rule's box changes its profile, the no-match box the fallback.
    ruleProfile(2)->SelectItemAt(4);
    combo(n::kAppNoMatchCmb.name)->SelectItemAt(1);
    // Each selection is written to the file at once. Rule boxes count from profile 1, so item 4
    // stored steam as 5; in the fallback box, item 1 is profile 1.
    EXPECT_EQ(storedRules().rules(), (std::vector<app::AppRule>{{"gimp", 2}, {"steam", 5}}));
    EXPECT_EQ(storedRules().noMatchProfile(), 1);

    // Remove takes the rule of its own row away, in the file and on the page.
    click(std::string(n::kAppRuleRemovePrefix) + "1");
    idle();
    EXPECT_EQ(storedRules().rules(), (std::vector<app::AppRule>{{"steam", 5}}));
    ASSERT_EQ(rows(), 1);
    // After removing row 1, steam moves up to row 1 and keeps its profile 5.
    EXPECT_EQ(ruleName(1), "steam");
    EXPECT_EQ(ruleProfile(1)->GetText(), "Profile 5");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ApplicationsPage, AnApplicationWithAWindowOpenBecomesARuleForTheProfileShown)
{
    auto open = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Blender", "gimp"});
    startWith(twoRules(), open);
    EXPECT_EQ(items(n::kAppAddCmb.name), (std::vector<std::string>{"Blender", "gimp"}));

    // The program shows profile 4 when Blender is chosen.
    click(n::kMainControlBtn.name);
    // Choosing profile 4 (option index 3) on the main page makes 4 the profile a newly added rule
    // gets.
    click(n::kProfileOptions[3].name);
    click(n::kApplicationsBtn.name);
    idle();
    // Added before the choice, so krita shows only if the page lists the windows again after
    // adding a rule.
    open->push_back("krita");
    combo(n::kAppAddCmb.name)->SelectItemAt(0);
    // The rule appears after the event loop runs, so the test waits for the third row rather than
    // checking at once.
    ASSERT_TRUE(windows().loop().runUntil([this] { return rows() == 3; }, 2000));
    idle();
    EXPECT_EQ(storedRules().rules(),
              (std::vector<app::AppRule>{{"gimp", 2}, {"steam", 3}, {"Blender", 4}}));
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(ruleName(3), "Blender");
    EXPECT_EQ(ruleProfile(3)->GetText(), "Profile 4");
    // The box offers the windows open now again, none of them chosen.
    EXPECT_EQ(items(n::kAppAddCmb.name), (std::vector<std::string>{"Blender", "gimp", "krita"}));
    // No item stays chosen, so choosing the same application again still counts as a choice.
    EXPECT_EQ(combo(n::kAppAddCmb.name)->GetCurSel(), -1);

    // An application that has a rule already keeps one, with the new profile.
    combo(n::kAppAddCmb.name)->SelectItemAt(1);
    // Choosing gimp again changes the profile of its existing first row rather than adding a
    // fourth.
    ASSERT_TRUE(windows().loop().runUntil([this] { return ruleProfile(1)->GetText() == "Profile 4"; }, 2000));
    EXPECT_EQ(storedRules().rules(),
              (std::vector<app::AppRule>{{"gimp", 4}, {"steam", 3}, {"Blender", 4}}));
}

TEST_F(ApplicationsPage, SaysWhyNothingIsOfferedWhenTheDesktopListsNoWindows)
{
    startWith(twoRules(), nullptr, 1);
    const std::vector<std::string> offered = items(n::kAppAddCmb.name);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], "無法列出開啟的視窗：no X display");
    // The one item carries the reason and is disabled, so it cannot become a rule.
    EXPECT_FALSE(combo(n::kAppAddCmb.name)->GetItemAt(0)->IsEnabled());
    EXPECT_EQ(items(n::kAppNoMatchCmb.name).front(), "維持目前的配置文件");
}

TEST_F(ApplicationsPage, AnUnusableRulesFileIsShownWithItsFaultAndNeverOverwritten)
{
    startWith(twoRules(), std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Blender"}));
    // Profile 9 is outside 1 to 5, which makes the file unusable.
    const std::string hostile = R"({"rules": [{"application": "gimp", "profile": 9}]})";
    // Written behind the page's back; leaving and re-entering the page makes it read the file
    // again.
    std::ofstream(rulesPath()) << hostile;
    click(n::kMainControlBtn.name);
    click(n::kApplicationsBtn.name);
    idle();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(followLine().starts_with("The rules file is left as it is, because it cannot be used: "))
        << followLine();
    for (const n::ControlName& box : {n::kAppRuleList, n::kAppAddCmb, n::kAppNoMatchCmb})
        EXPECT_FALSE(control(box.name)->IsEnabled()) << box.name;
    // Choices on the disabled boxes must still leave the file byte for byte as written.
    combo(n::kAppAddCmb.name)->SelectItemAt(0);
    combo(n::kAppNoMatchCmb.name)->SelectItemAt(2);
    idle();
    EXPECT_EQ(contentOf(rulesPath()), hostile);
}

TEST_F(ApplicationsPage, TheSwitchWritesAndRemovesTheFollowersLoginEntry)
{
    startWith(twoRules(), std::make_shared<std::vector<std::string>>());
    const std::string entry = app::FollowAutostart::path();
    // The entry must sit under the redirected config folder, so switching it touches nothing
    // outside the test.
    ASSERT_TRUE(entry.starts_with(config.path() + "/autostart/")) << entry;
    auto* option = dynamic_cast<ui::COptionUI*>(control(n::kAppFollowOption.name));
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->IsSelected());
    EXPECT_EQ(followLine(), "Off: the profile changes only when you choose one.");

    click(n::kAppFollowOption.name);
    EXPECT_TRUE(option->IsSelected());
    EXPECT_NE(contentOf(entry).find("pelmoctl follow"), std::string::npos) << contentOf(entry);
    EXPECT_TRUE(followLine().starts_with("On: ")) << followLine();

    click(n::kAppFollowOption.name);
    EXPECT_FALSE(option->IsSelected());
    EXPECT_FALSE(std::filesystem::exists(entry));

    // Where the entry cannot be written the switch stays off and says why.
    std::filesystem::remove_all(config.path() + "/autostart");
    // A plain file where the autostart folder should be makes writing the entry fail.
    std::ofstream(config.path() + "/autostart") << "not a folder";
    click(n::kAppFollowOption.name);
    EXPECT_FALSE(option->IsSelected());
    EXPECT_TRUE(followLine().starts_with("Following could not be switched: ")) << followLine();
}
