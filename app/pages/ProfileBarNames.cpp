/*
 * Lets the user name the profiles on two bars of five profile buttons each. SetUpControls makes
 * the buttons raise menus and adds one hidden edit box beside each bar. A right-click menu, or a
 * double-click followed by its click, opens the box over the button, and pressing Return there
 * writes the name into the names file. The names file is read again before each change, and the
 * names are shown as the buttons' tooltips. doubleClicked must be called for a press before that
 * press's click notification arrives, and renaming_ holds the profile between OpenNameBox and
 * TakeName.
 */
#include "app/pages/ProfileBarNames.h"

#include <array>
#include <span>

#include "app/pages/ControlNames.h"
#include "app/texts/ProfileCaption.h"
#include "platform/dialogs/MessageBox.h"
#include "ui/controls/CEditUI.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/UINotification.h"

namespace pelmo::app {

namespace n = names;

namespace {

constexpr std::string_view kNoticeCaption = "Notice by App";

// The two bars' profile buttons, and the name box made for each bar.
const std::array<std::span<const n::ControlName, 5>, 2> kBars = {n::kProfileOptions, n::kPerfProfileOptions};
// kNameBoxes[bar] is the box made for the buttons of kBars[bar]; both arrays share the index.
constexpr std::array<std::string_view, 2> kNameBoxes = {n::kProfileNameEdit, n::kPerfProfileNameEdit};

// Floating and hidden: OpenNameBox places it with "pos" and shows it only while a name is being
// typed.
constexpr std::string_view kNameBoxLook =
    R"(float="true" visible="false" textpadding="8,0,8,0" bkcolor="#FF0E1014" bordercolor="#FFFF3C3C" bordersize="1" textcolor="#FFE8EAED" nativebkcolor="#FF0E1014")";

} // namespace

ProfileBarNames::ProfileBarNames(ProfileBarNamesContext context) : context_(std::move(context)) {}

void ProfileBarNames::SetUpControls()
{
    for (std::size_t bar = 0; bar < kBars.size(); ++bar) {
        ui::CControlUI* first = nullptr;
        for (const n::ControlName& option : kBars[bar])
            if (ui::CControlUI* control = context_.manager.LookupControl(option.name)) {
                // The buttons then send the "menu" notifications that OnNotification opens the
                // name box for.
                control->ApplyAttribute("menu", "true");
                // The box goes into the parent of the first button found on the bar.
                first = first ? first : control;
            }
        auto* parent = first ? dynamic_cast<ui::CContainerUI*>(first->GetParent()) : nullptr;
        // No box is made when the bar has no buttons, their parent is not a container, or a box
        // already exists, so a second call adds nothing.
        if (!parent || context_.manager.LookupControl(kNameBoxes[bar]))
            continue;
        auto* box = new ui::CEditUI;
        box->ApplyAttributeString(kNameBoxLook);
        box->SetName(std::string(kNameBoxes[bar]));
        // A name can be no longer than ProfileNames accepts.
        box->SetMaxChar(static_cast<int>(ProfileNames::kMaxCharacters));
        parent->Add(box);
    }
    refresh();
}

void ProfileBarNames::refresh()
{
    // Starting from empty names means a file without entries leaves every profile unnamed.
    names_ = ProfileNames{};
    // Names that cannot be read leave the profiles known by number only.
    if (names_.read(context_.profileNamesPath) != ReadResult::Ok)
        names_ = ProfileNames{};
    ShowTooltips();
}

void ProfileBarNames::ShowTooltips()
{
    // Button i stands for profile i + 1 on both bars, so both bars show the same names.
    for (const auto& bar : kBars)
        for (std::size_t i = 0; i < bar.size(); ++i)
            if (ui::CControlUI* option = context_.manager.LookupControl(bar[i].name))
                option->SetToolTip(profileCaption(names_, static_cast<int>(i) + 1, context_.languageIndex));
}

void ProfileBarNames::doubleClicked(platform::Point at)
{
    // Cleared first, so a double-click outside every button forgets an earlier one.
    doubleClicked_.reset();
    for (std::size_t bar = 0; bar < kBars.size(); ++bar)
        for (std::size_t i = 0; i < kBars[bar].size(); ++i) {
            const ui::CControlUI* option = context_.manager.LookupControl(kBars[bar][i].name);
            // Only visible buttons count, and when two contain the point the later one wins.
            if (option && option->IsVisible() && option->GetPos().contains(at.x, at.y))
                doubleClicked_ = std::pair{bar, static_cast<int>(i) + 1};
        }
}

void ProfileBarNames::OpenNameBox(std::size_t bar, int profile)
{
    auto* box = dynamic_cast<ui::CEditUI*>(context_.manager.LookupControl(kNameBoxes[bar]));
    // profile runs from 1 to 5, so profile - 1 indexes the bar's buttons.
    const ui::CControlUI* option = context_.manager.LookupControl(kBars[bar][static_cast<std::size_t>(profile - 1)].name);
    // Without a box, a button or the box's parent no rename starts, and renaming_ keeps its value.
    if (!box || !option || !box->GetParent())
        return;
    // Over the button and into the next: 32 characters fit.
    const platform::Rect at = option->GetPos();
    const platform::Rect parent = box->GetParent()->GetPos();
    // The box floats in its parent, so its position is relative to it. Example: a button at x 320
    // in a parent at x 300 gives a box from 20 to 220.
    const int left = at.left - parent.left;
    const int top = at.top - parent.top;
    box->ApplyAttribute("pos", std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(left + 200)
                                   + "," + std::to_string(at.bottom - parent.top));
    box->SetText(names_.name(profile));
    box->SetVisible(true);
    renaming_ = profile;
    box->SetFocus();
}

void ProfileBarNames::TakeName(ui::CEditUI& box)
{
    // Requires a rename in progress; OnNotification calls here only while renaming_ holds a
    // profile.
    const int profile = *renaming_;
    renaming_.reset();
    box.SetVisible(false);
    // The names as the file holds them now: another program may have named
    // a profile meanwhile.
    refresh();
    // An unchanged name writes nothing to the file.
    if (box.GetText() == names_.name(profile))
        return;
    // setName returns the reason when it refuses the name, and the file is left untouched.
    if (const auto problem = names_.setName(profile, box.GetText())) {
        context_.messages.show(kNoticeCaption, "The profile keeps its name: " + *problem + ".",
                               platform::MessageIcon::Information);
        return;
    }
    if (!names_.write(context_.profileNamesPath)) {
        context_.messages.show(kNoticeCaption,
                               "The name could not be saved: " + names_.lastError()
                                   + ".\nThe profile keeps the name it had.",
                               platform::MessageIcon::Warning);
        // Reading the file again drops the unsaved name from the tooltips.
        refresh();
        return;
    }
    ShowTooltips();
}

bool ProfileBarNames::OnNotification(ui::UINotification& notification)
{
    if (!notification.sender)
        return false;
    const std::string& name = notification.sender->GetName();
    // Return counts only while a rename runs, and only from one of the two name boxes.
    if (notification.type == "edit_return" && renaming_
        && (name == kNameBoxes[0] || name == kNameBoxes[1])) {
        TakeName(static_cast<ui::CEditUI&>(*notification.sender));
        return true;
    }
    const bool menu = notification.type == "menu";
    if (!menu && notification.type != "click")
        return false;
    for (std::size_t bar = 0; bar < kBars.size(); ++bar)
        for (std::size_t i = 0; i < kBars[bar].size(); ++i) {
            if (name != kBars[bar][i].name)
                continue;
            const int profile = static_cast<int>(i) + 1;
            // True when the last double-click landed on this very button, so the click that
            // follows it opens the box.
            const bool doubled = doubleClicked_ == std::pair{bar, profile};
            // A click uses up the recorded double-click, while a menu leaves it in place.
            if (!menu)
                doubleClicked_.reset();
            if (menu || doubled)
                OpenNameBox(bar, profile);
            // The click also selects the profile, as any click does.
            return menu;
        }
    return false;
}

} // namespace pelmo::app
