/*
 * Shows the rules that tie an application to a profile, and writes every edit back to the rules
 * file at once. `refresh` reads the rules and the profile names, then the Show methods fill the
 * rule rows, the no-match box, the add box and the follow line. While they fill, `filling_` is set
 * so the boxes' own `itemselect` notifications are not taken as edits. `OnNotification` turns
 * choices, Remove clicks and the follow switch into changes of `rules_`, which `Save` writes. A
 * change that alters the rows queues `kRebuild`, so the rows are rebuilt after the sending control
 * is done. A read that fails with an error text sets `rulesFault_`, disables editing and shows the
 * fault.
 */
#include "app/pages/ApplicationsPageController.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/pages/ControlNames.h"
#include "app/texts/ApplicationsPageTexts.h"
#include "app/texts/ProfileCaption.h"
#include "app/texts/TextTable.h"
#include "platform/focus/OpenWindowList.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListContainerElementUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/UINotification.h"
#include "ui/layout/CHorizontalLayoutUI.h"

#include "app/follow/FollowAutostart.h"

namespace pelmo::app {

namespace n = names;

namespace {

using T = ApplicationsPageText;

// A queued notification of the page to itself: the rows and the offered
// applications are rebuilt after the control that asked for it is done.
constexpr std::string_view kRebuild = "appsrebuild";

// The timer on the add box that waits for its drop-down to close.
constexpr unsigned kAddTimer = 41;
// How often, in milliseconds, the add box's timer checks whether the drop-down has closed.
constexpr unsigned kAddCheckMs = 30;

// Attributes of each row's profile box. The `dropbox` value holds attributes of its own, so its
// quotes are written as `&quot;`.
constexpr std::string_view kRowBoxLook =
    R"(bkcolor="#FF0E1014" bordercolor="#FF3A414D" bordersize="1" textpadding="8,0,8,0" itemtextcolor="#FFE8EAED" itembkcolor="#FF171A20" itemhotbkcolor="#FF2F3540" itemselectedtextcolor="#FFE8EAED" itemselectedbkcolor="#FF262B34" itemtextpadding="6,0,6,0" dropbox="bkcolor=&quot;#FF171A20&quot; bordercolor=&quot;#FF3A414D&quot;")";

// The row a control of a rule belongs to (from 0), when its name has the
// prefix.
std::optional<std::size_t> rowOf(const std::string& name, std::string_view prefix)
{
    // Example: with prefix "p", "p3" gives row 2. "p0", "p", "p3x" and names without the prefix
    // give nullopt: numbering starts at 1 and the whole rest of the name must be digits.
    if (!name.starts_with(prefix))
        return std::nullopt;
    std::size_t number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc{} || end != last || number == 0)
        return std::nullopt;
    return number - 1;
}

// The row of rule `number` (from 1): the application's name, its profile
// box and Remove, named by the number.
ui::CControlUI* makeRow(std::size_t number)
{
    // Each control's name ends in the rule number, so `rowOf` can later tell which rule a click or
    // choice came from. The controls float at fixed positions on a 34-pixel line.
    const std::string suffix = std::to_string(number);
    auto* element = new ui::CListContainerElementUI;
    element->ApplyAttribute("height", "34");
    auto* line = new ui::CHorizontalLayoutUI;
    line->ApplyAttributeString(R"(height="34")");
    auto* name = new ui::CLabelUI;
    name->ApplyAttributeString(R"(float="true" pos="11,5,511,29" textcolor="#FFE8EAED" endellipsis="true")");
    name->SetName(std::string(n::kAppRuleNamePrefix) + suffix);
    name->SetMouseEnabled(false);
    auto* profile = new ui::CComboUI;
    profile->ApplyAttributeString(R"(float="true" pos="531,5,751,29")");
    profile->ApplyAttributeString(kRowBoxLook);
    profile->SetName(std::string(n::kAppRuleProfilePrefix) + suffix);
    auto* remove = new ui::CButtonUI;
    remove->ApplyAttributeString(
        R"(float="true" pos="771,5,867,29" normalimage="file='AppRemoveButton1.png'" hotimage="file='AppRemoveButton3.png'")");
    remove->SetName(std::string(n::kAppRuleRemovePrefix) + suffix);
    line->Add(name);
    line->Add(profile);
    line->Add(remove);
    element->Add(line);
    return element;
}

// The control of a row named `name`.
ui::CControlUI* findInRow(ui::CControlUI* row, const std::string& name)
{
    // Walks the whole row with `LookupControl` and a callback that answers the control whose name
    // equals `name`. The callback takes its data as `void*` and only reads it, hence the
    // `const_cast`.
    if (!row)
        return nullptr;
    struct Search {
        static ui::CControlUI* byName(ui::CControlUI* each, void* data)
        {
            return each->GetName() == *static_cast<const std::string*>(data) ? each : nullptr;
        }
    };
    return row->LookupControl(&Search::byName, const_cast<std::string*>(&name), ui::UIFIND_ALL);
}

ui::CListLabelElementUI* makeItem(const std::string& text)
{
    auto* item = new ui::CListLabelElementUI;
    item->SetText(text);
    return item;
}

} // namespace

ApplicationsPageController::ApplicationsPageController(ApplicationsPageContext context)
    : context_(std::move(context))
{
}

// `row` is a row of the page's text table, passed as a cast `ApplicationsPageText`, read in the
// current language.
std::string ApplicationsPageController::Text(std::size_t row) const
{
    return std::string(text(ApplicationsPageTextTable, row, context_.languageIndex));
}

void ApplicationsPageController::refresh()
{
    // The rules start empty before the read, and are emptied again when the read fails with an
    // error text, so a broken file shows no rules. A read that fails without an error text is no
    // fault, and the page stays editable.
    rules_ = AppRules{};
    rulesFault_.clear();
    if (rules_.read(context_.rulesPath) != ReadResult::Ok && !rules_.lastError().empty()) {
        rulesFault_ = rules_.lastError();
        rules_ = AppRules{};
    }
    names_ = ProfileNames{};
    // Names that cannot be read leave the profiles known by number only.
    if (names_.read(context_.profileNamesPath) != ReadResult::Ok)
        names_ = ProfileNames{};
    ShowRules();
    ShowNoMatch();
    ShowOpenApplications();
    ShowFollowing();
    // The boxes are filled first, so they show their content even when a fault disables them.
    SetEditable(rulesFault_.empty());
}

void ApplicationsPageController::FillProfiles(ui::CComboUI& box, bool withStay) const
{
    box.RemoveAll();
    if (withStay)
        box.Add(makeItem(Text(static_cast<std::size_t>(T::StayOnCurrentProfile))));
    for (int profile = 1; profile <= 5; ++profile)
        box.Add(makeItem(profileCaption(names_, profile, context_.languageIndex)));
}

void ApplicationsPageController::ShowRules()
{
    auto* list = dynamic_cast<ui::CListUI*>(context_.manager.LookupControl(n::kAppRuleList.name));
    if (!list)
        return;
    filling_ = true;
    // Rows are kept and written over rather than made anew: a row's names
    // stay with the manager until the row is destroyed, after this has
    // returned, so a new row of the same name would not be found.
    const std::vector<AppRule>& rules = rules_.rules();
    // Surplus rows are removed from the end and missing ones are added. Example: three rows shown
    // and one rule left means rows 3 and 2 are removed, and row 1 is written over.
    while (static_cast<std::size_t>(list->GetCount()) > rules.size())
        list->RemoveAt(list->GetCount() - 1);
    for (std::size_t row = 0; row < rules.size(); ++row) {
        if (row >= static_cast<std::size_t>(list->GetCount()))
            list->Add(makeRow(row + 1));
        ui::CControlUI* element = list->GetItemAt(static_cast<int>(row));
        const std::string number = std::to_string(row + 1);
        if (ui::CControlUI* name = findInRow(element, std::string(n::kAppRuleNamePrefix) + number)) {
            name->SetText(rules[row].application);
            name->SetToolTip(rules[row].application);
        }
        if (auto* profile =
                dynamic_cast<ui::CComboUI*>(findInRow(element, std::string(n::kAppRuleProfilePrefix) + number))) {
            FillProfiles(*profile, false);
            // Rule profiles 1 to 5 map to items 0 to 4. The `itemselect` this may raise is ignored
            // because `filling_` is set.
            profile->SelectItemAt(rules[row].profile - 1);
        }
    }
    filling_ = false;
}

void ApplicationsPageController::ShowNoMatch()
{
    auto* box = dynamic_cast<ui::CComboUI*>(context_.manager.LookupControl(n::kAppNoMatchCmb.name));
    if (!box)
        return;
    filling_ = true;
    FillProfiles(*box, true);
    // Without a no-match profile, item 0 (Stay) is selected.
    box->SelectItemAt(rules_.noMatchProfile().value_or(0));
    filling_ = false;
}

void ApplicationsPageController::ShowOpenApplications()
{
    auto* box = dynamic_cast<ui::CComboUI*>(context_.manager.LookupControl(n::kAppAddCmb.name));
    if (!box)
        return;
    filling_ = true;
    box->RemoveAll();
    std::string why;
    // No list function, or one that fails, leaves `windows` null; a failure's reason is left in
    // `why`.
    std::unique_ptr<platform::OpenWindowList> windows = context_.openWindows ? context_.openWindows(&why) : nullptr;
    std::vector<std::string> applications;
    if (windows)
        applications = windows->applications();
    for (const std::string& application : applications)
        box->Add(makeItem(application));
    if (applications.empty()) {
        // One line that says why nothing is offered; it adds nothing.
        ui::CListLabelElementUI* none =
            makeItem(windows ? Text(static_cast<std::size_t>(T::NoOpenApplication))
                             : Text(static_cast<std::size_t>(T::NoWindowList)) + why);
        none->SetEnabled(false);
        box->Add(none);
    }
    filling_ = false;
}

void ApplicationsPageController::ShowFollowing(const std::string& fault)
{
    // The line shows the first that applies: an unusable rules file, then the fault passed in,
    // then whether following is on. The option is selected by the real autostart state, so after a
    // failed switch it shows what is actually set.
    const bool on = FollowAutostart::enabled();
    if (auto* option = dynamic_cast<ui::COptionUI*>(context_.manager.LookupControl(n::kAppFollowOption.name))) {
        filling_ = true;
        option->Select(on);
        filling_ = false;
    }
    auto* label = context_.manager.LookupControl(n::kAppFollowLabel.name);
    if (!label)
        return;
    std::string line;
    if (!rulesFault_.empty())
        line = Text(static_cast<std::size_t>(T::RulesUnusable)) + rulesFault_;
    else if (!fault.empty())
        line = fault;
    else
        line = Text(static_cast<std::size_t>(on ? T::FollowingOn : T::FollowingOff));
    label->SetText(line);
    label->SetToolTip(line);
}

void ApplicationsPageController::SetEditable(bool editable)
{
    // The follow switch is left out, so autostart can be turned on or off even when the rules file
    // is unusable.
    for (const n::ControlName& control : {n::kAppRuleList, n::kAppAddCmb, n::kAppNoMatchCmb})
        if (ui::CControlUI* found = context_.manager.LookupControl(control.name))
            found->SetEnabled(editable);
}

// A successful write needs nothing more. On failure the file is read again, and `rules_` becomes
// what it holds unless that read fails with an error text; then the unsaved rules stay in memory.
// The fault is shown and the rows are rebuilt from `rules_`.
void ApplicationsPageController::Save()
{
    if (rules_.write(context_.rulesPath))
        return;
    const std::string fault = Text(static_cast<std::size_t>(T::ChangeNotSaved)) + rules_.lastError();
    // What the file holds is what the page shows, once the box that made
    // the change is done.
    AppRules kept;
    if (kept.read(context_.rulesPath) == ReadResult::Ok || kept.lastError().empty())
        rules_ = kept;
    ShowFollowing(fault);
    RebuildLater();
}

void ApplicationsPageController::RebuildLater()
{
    // Sent from the rule list, so it has a sender. `OnNotification` handles `kRebuild` before it
    // looks at the sender.
    context_.manager.DispatchNotification(context_.manager.LookupControl(n::kAppRuleList.name), kRebuild, 0, 0,
                                          true);
}

bool ApplicationsPageController::OnNotification(ui::UINotification& notification)
{
    // The rebuild leaves the follow line alone, so a fault just shown there stays visible.
    if (notification.type == kRebuild) {
        ShowRules();
        ShowNoMatch();
        ShowOpenApplications();
        return true;
    }
    if (!notification.sender)
        return false;
    const std::string& name = notification.sender->GetName();
    if (notification.type == "itemselect" && name == n::kAppAddCmb.name) {
        if (filling_ || !rulesFault_.empty())
            return true;
        // The choice is taken once the drop-down has closed: the keys move
        // it through the open drop-down one item at a time, and a click
        // chooses while the drop-down is still closing.
        addPending_ = true;
        // The timer fires every `kAddCheckMs` until the drop-down is found closed.
        context_.manager.SetTimer(notification.sender, kAddTimer, kAddCheckMs);
        return true;
    }
    if (notification.type == "timer" && name == n::kAppAddCmb.name
        && static_cast<unsigned>(notification.wParam) == kAddTimer) {
        auto& box = static_cast<ui::CComboUI&>(*notification.sender);
        // Still open: wait for the next tick.
        if (box.GetDropDown())
            return true;
        context_.manager.KillTimer(&box, kAddTimer);
        // `std::exchange` clears the pending flag, so one choice adds one rule however many ticks
        // follow. No selection, or a rules fault that appeared meanwhile, adds nothing.
        if (!std::exchange(addPending_, false) || box.GetCurSel() < 0 || !rulesFault_.empty())
            return true;
        const std::string application = box.GetText();
        // `currentProfile` counts from 0 and rules from 1. Example: currentProfile 2 gives profile
        // 3, and anything out of range is clamped into 1 to 5.
        const int profile = std::clamp<int>(context_.currentProfile + 1, 1, 5);
        // A returned problem means the rule was not added; it is shown and nothing is written.
        if (const auto problem = rules_.add(application, profile)) {
            ShowFollowing(Text(static_cast<std::size_t>(T::ChangeNotSaved)) + *problem);
            return true;
        }
        Save();
        // Rebuilds the rows to show the new rule and refills the add box.
        RebuildLater();
        return true;
    }
    if (notification.type == "itemselect" && name == n::kAppNoMatchCmb.name) {
        if (filling_ || !rulesFault_.empty())
            return true;
        const int index = static_cast<int>(notification.wParam);
        // Item 0 (Stay) clears the no-match profile, and items 1 to 5 set that profile. Example:
        // item 2 stores profile 2.
        rules_.setNoMatchProfile(index >= 1 && index <= 5 ? std::optional<int>(index) : std::nullopt);
        Save();
        return true;
    }
    if (notification.type == "itemselect") {
        if (const auto row = rowOf(name, n::kAppRuleProfilePrefix)) {
            // A row past the end of the rules belongs to a list not yet rebuilt and is ignored.
            if (filling_ || *row >= rules_.rules().size())
                return true;
            const int index = static_cast<int>(notification.wParam);
            const std::string application = rules_.rules()[*row].application;
            // Item i means profile i+1. The rule is stored again through `add` with the new
            // profile, and the file is written only when `add` reports no problem.
            if (index >= 0 && index < 5 && !rules_.add(application, index + 1))
                Save();
            return true;
        }
    }
    if (notification.type == "click") {
        if (const auto row = rowOf(name, n::kAppRuleRemovePrefix)) {
            // The rule is removed by its application name, taken from the row's position in
            // `rules_`.
            if (*row < rules_.rules().size() && rules_.remove(rules_.rules()[*row].application)) {
                Save();
                RebuildLater();
            }
            return true;
        }
    }
    if (notification.type == "selectchanged" && name == n::kAppFollowOption.name) {
        if (filling_)
            return true;
        const bool on = static_cast<ui::COptionUI*>(notification.sender)->IsSelected();
        std::string why;
        // Enabling passes `pelmoctl`, which the autostart entry starts.
        const bool switched = on ? FollowAutostart::enable(context_.pelmoctl, &why) : FollowAutostart::disable(&why);
        ShowFollowing(switched ? std::string() : Text(static_cast<std::size_t>(T::SwitchNotChanged)) + why);
        return true;
    }
    return false;
}

} // namespace pelmo::app
