/*
 * Assigns a function to each mouse button of a profile through a pop-up menu and two popups,
 * writing it into the settings store's profile records and the button captions. A click on an
 * assignment button stores it as `currentButton` and opens the menu. `onAssignmentCommand` maps a
 * chosen menu command to a `ButtonFunction`, and refuses to take away a profile's only Left Click.
 * It then stores the function, or opens the Single Key or play-option popup. Those popups answer
 * by notifications, and `pendingProfile_` and `pendingButton_`, set when a popup opens, tell
 * `SingleKeyChosen` and `PlayOptionChosen` which record to change.
 */
#include "app/pages/AssignmentController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "app/keys/KeyTable.h"
#include "app/macros/MacroLibrary.h"
#include "app/macros/MacroPlayOption.h"
#include "app/pages/ControlNames.h"
#include "app/popups/CKeysMessageWnd.h"
#include "app/popups/CMacroPlayOptionWnd.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoredText.h"
#include "app/texts/AssignmentMenuTexts.h"
#include "app/texts/FunctionNames.h"
#include "app/texts/Languages.h"
#include "app/texts/TextTable.h"
#include "platform/graphics/Font.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/CUIManager.h"
#include "ui/menu/CMenuElementUI.h"
#include "ui/menu/CMenuUI.h"

namespace pelmo::app {

using namespace pelmo::platform;
namespace n = names;

namespace {

// The menu's width and row height, then its colours as ARGB.
constexpr int kMenuWidth = 180;
constexpr int kMenuItemHeight = 20;
constexpr std::uint32_t kMenuBackground = 0xFF202020;
constexpr std::uint32_t kMenuLine = 0xFF3A414D;
constexpr std::uint32_t kMenuText = 0xFFFFFFFF;
// The skin's hot surface, under the row the pointer or the keys are on and
// the row whose sub-menu is open.
constexpr std::uint32_t kMenuHighlight = 0xFF2F3540;

// One menu command and the function it assigns.
struct CommandFunction {
    unsigned command;
    ButtonFunction function;
};

// The menu's function commands; the macro commands follow from their range.
constexpr std::array<CommandFunction, 17> kFunctionCommands = {{
    {2010, ButtonFunction::LeftClick},
    {2011, ButtonFunction::RightClick},
    {2012, ButtonFunction::ScrollWheelClick},
    {2013, ButtonFunction::BrowserForward},
    {2014, ButtonFunction::BrowserBackward},
    {2015, ButtonFunction::ScrollUp},
    {2016, ButtonFunction::ScrollDown},
    {2020, ButtonFunction::DpiUp},
    {2021, ButtonFunction::DpiDown},
    {2022, ButtonFunction::DpiLevelSwitch},
    {2023, ButtonFunction::ProfileSelect},
    {2024, ButtonFunction::DoubleClick},
    {2025, ButtonFunction::TripleClick},
    {2026, ButtonFunction::SniperSwitch},
    {2030, ButtonFunction::SingleKey},
    {2031, ButtonFunction::Disable},
    {2032, ButtonFunction::Default},
}};

// Same as the Left Click entry's command in `kFunctionCommands`; choosing it never raises the
// left-button warning.
constexpr unsigned kLeftClickCommand = 2010;

// Answers 0 for a function with no entry, such as `Macro`, whose commands come from the macro
// range instead.
unsigned commandOf(ButtonFunction function)
{
    for (const CommandFunction& entry : kFunctionCommands)
        if (entry.function == function)
            return entry.command;
    return 0;
}

// Only `type` is lowercased, so `answer` must be written in lowercase. Example: "Button_SingleKey"
// matches "button_singlekey", and strings of different length never match.
[[nodiscard]] bool sameAnswer(std::string_view type, std::string_view answer)
{
    return type.size() == answer.size()
           && std::equal(type.begin(), type.end(), answer.begin(),
                         [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

AssignmentController::AssignmentController(AssignmentContext context) : context_(std::move(context)) {}

// The macro range is checked first. Any command outside it and not in the table, such as 2017,
// gives nullopt.
std::optional<ButtonFunction> AssignmentController::functionOfCommand(unsigned command)
{
    if (command >= kFirstMacroCommand && command <= kLastMacroCommand)
        return ButtonFunction::Macro;
    for (const CommandFunction& entry : kFunctionCommands)
        if (entry.command == command)
            return entry.function;
    return std::nullopt;
}

// Gives nullopt for a profile or button out of range, for a macro when no macro is in use, and for
// a function without a name row. `buttonParam` stores a macro's slot plus 1. Example: 3 means slot
// 2, while 0 or a value past the limit falls back to slot 0.
std::optional<std::string> AssignmentController::buttonLabelText(int profile, int button) const
{
    if (profile < 0 || profile >= static_cast<int>(kProfileCount) || button < 0
        || button >= static_cast<int>(kButtonCount))
        return std::nullopt;
    const AppProfile& record = context_.store.profiles[profile];
    const std::int32_t code = record.buttonFunction[button];
    if (code == app::code(ButtonFunction::Macro)) {
        if (context_.macros.macrosInUse() == 0)
            return std::nullopt;
        int slot = record.buttonParam[button] - 1;
        if (slot < 0 || slot >= static_cast<int>(kMacrosInUseLimit))
            slot = 0;
        return displayText(context_.macros.name(slot));
    }
    const std::optional<std::size_t> row = functionNameRow(static_cast<ButtonFunction>(code));
    if (!row)
        return std::nullopt;
    return std::string(text(FunctionNameTable, *row, context_.languageIndex));
}

// A button index past the named assignment buttons changes nothing.
void AssignmentController::SetCaption(std::size_t button, std::string_view caption)
{
    if (button >= n::kAssignmentButtons.size())
        return;
    if (auto* control = dynamic_cast<ui::CButtonUI*>(context_.manager.LookupControl(n::kAssignmentButtons[button].name)))
        control->SetText(caption);
}

// A button with no caption keeps the text it had.
void AssignmentController::showButtonLabels(int profile)
{
    for (std::size_t button = 0; button < kButtonCount; ++button)
        if (std::optional<std::string> caption = buttonLabelText(profile, static_cast<int>(button)))
            SetCaption(button, *caption);
}

// True only when this button is Left Click and no other button of the profile is. Example: buttons
// 0 and 2 both Left Click gives false for each.
bool AssignmentController::LastLeftClick(std::size_t profile, std::size_t button) const
{
    const AppProfile& record = context_.store.profiles[profile];
    const std::int32_t left = code(ButtonFunction::LeftClick);
    if (record.buttonFunction[button] != left)
        return false;
    for (std::size_t other = 0; other < kButtonCount; ++other)
        if (other != button && record.buttonFunction[other] == left)
            return false;
    return true;
}

void AssignmentController::ShowLeftWarning(std::size_t button)
{
    if (auto* label = dynamic_cast<ui::CLabelUI*>(context_.manager.LookupControl(n::kLeftWarningLabels[button].name))) {
        label->ApplyAttributeString(R"(align="left" nativebkcolor="#FF000000" textcolor="#00FF0000")");
        label->SetBkColor(0xFF000000);
        label->SetText(LeftButtonWarningText[languageColumn(context_.languageIndex)]);
    }
    context_.leftWarningShown = true;
    context_.manager.Windows().setTimer(context_.manager.GetPaintWindow(), context_.leftWarningTimer, kWarningMs);
}

void AssignmentController::onAssignmentCommand(unsigned command)
{
    const std::optional<ButtonFunction> function = functionOfCommand(command);
    if (!function)
        return;
    // A profile past the last is clamped to the last, and a button out of range falls back to
    // button 0.
    const std::size_t profile = std::min<std::size_t>(context_.currentProfile, kProfileCount - 1);
    const std::size_t button = context_.currentButton < kButtonCount ? context_.currentButton : 0;
    AppProfile& record = context_.store.profiles[profile];

    // A macro command of no macro in use (the empty row of an empty macro
    // menu, or a slot past the last macro) chooses nothing.
    const int slot = static_cast<int>(command) - static_cast<int>(kFirstMacroCommand);
    if (*function == ButtonFunction::Macro && slot >= static_cast<int>(context_.macros.macrosInUse()))
        return;

    // What the button would become; Single Key becomes it only once a key
    // is chosen, but the rule is checked now, before the popup opens.
    const ButtonFunction result = *function == ButtonFunction::Default ? ButtonDefaultTable[button] : *function;
    // The warning is skipped for the Left Click command itself and for a Default that resolves to
    // Left Click, since both keep a left button.
    if (command != kLeftClickCommand && result != ButtonFunction::LeftClick && LastLeftClick(profile, button)) {
        ShowLeftWarning(button);
        return;
    }
    switch (*function) {
    case ButtonFunction::SingleKey:
        OpenSingleKeyPopup(button);
        return;
    case ButtonFunction::Macro:
        // The record is written before the popup opens, so a cancelled popup still leaves the
        // macro assigned with its earlier `macroRepeat`.
        record.buttonFunction[button] = code(ButtonFunction::Macro);
        record.buttonParam[button] = slot + 1;
        SetCaption(button, displayText(context_.macros.name(slot)));
        OpenPlayOptionPopup(profile, button);
        return;
    default:
        // Default stores the button's own default function from `ButtonDefaultTable`, not a code
        // of Default.
        record.buttonFunction[button] = code(result);
        if (const std::optional<std::size_t> row = functionNameRow(result))
            SetCaption(button, text(FunctionNameTable, *row, context_.languageIndex));
        return;
    }
}

// The pending profile and button are set before the popup opens, so its answer changes this
// button. The popup opens at the pointer, in screen coordinates. If `Init` fails, `popup` still
// owns it and deletes it on return.
void AssignmentController::OpenSingleKeyPopup(std::size_t button)
{
    ui::CControlUI* owner = context_.manager.LookupControl(n::kAssignmentButtons[button].name);
    if (!owner)
        return;
    pendingProfile_ = context_.currentProfile;
    pendingButton_ = button;
    // The popup is ours until it is shown; from then on its window owns it.
    auto popup = std::make_unique<CKeysMessageWnd>(context_.popupOpen, context_.languageIndex);
    const Point at = context_.manager.Windows().clientToScreen(context_.manager.GetPaintWindow(),
                                                               context_.manager.GetMousePos());
    if (popup->Init(owner, at.x, at.y))
        popup.release();
}

void AssignmentController::OpenPlayOptionPopup(std::size_t profile, std::size_t button)
{
    ui::CControlUI* owner = context_.manager.LookupControl(n::kAssignmentButtons[button].name);
    if (!owner)
        return;
    pendingProfile_ = profile;
    pendingButton_ = button;
    // A copy: the packed record's field is no place for a reference.
    const std::int32_t stored = context_.store.profiles[profile].macroRepeat[button];
    // The popup starts from the button's stored play option.
    auto popup = std::make_unique<CMacroPlayOptionWnd>(context_.popupOpen, stored, context_.languageIndex);
    const Point at = context_.manager.Windows().clientToScreen(context_.manager.GetPaintWindow(),
                                                               context_.manager.GetMousePos());
    if (popup->Init(owner, at.x, at.y))
        popup.release();
}

void AssignmentController::SingleKeyChosen(unsigned key)
{
    // `key` indexes `KeyTable`. The record stores that key's virtual-key code, not the index.
    if (key >= kKeyCount)
        return;
    AppProfile& record = context_.store.profiles[pendingProfile_];
    record.buttonFunction[pendingButton_] = code(ButtonFunction::SingleKey);
    record.buttonParam[pendingButton_] = KeyTable[key].vk;
    SetCaption(pendingButton_, keyButtonLabel(static_cast<KeyIndex>(key)));
}

void AssignmentController::PlayOptionChosen(unsigned item, int count)
{
    // `item` must be a `MacroPlayOption` value, 0 to 3, and `count` matters for Times only.
    // Example: item 1 with count 5 stores 5, item 2 stores 241, and item 0 stores 1.
    if (item > static_cast<unsigned>(MacroPlayOption::Toggle))
        return;
    context_.store.profiles[pendingProfile_].macroRepeat[pendingButton_] =
        storedPlayOption(static_cast<MacroPlayOption>(item), count);
}

bool AssignmentController::OnNotification(ui::UINotification& notification)
{
    const std::string& type = notification.type;
    // A click on an assignment button first ends a left-button warning still shown, then opens the
    // menu for that button.
    if (type == "click" && notification.sender) {
        const std::string& name = notification.sender->GetName();
        for (std::size_t button = 0; button < n::kAssignmentButtons.size(); ++button)
            if (name == n::kAssignmentButtons[button].name) {
                if (context_.leftWarningShown)
                    context_.endLeftWarning();
                context_.currentButton = static_cast<std::uint8_t>(button);
                openAssignmentMenu();
                return true;
            }
        // Other clicks are answered false, so they are left to other handlers.
        return false;
    }
    if (sameAnswer(type, "button_singlekey")) {
        // `wParam` carries the chosen key's index into `KeyTable`.
        SingleKeyChosen(static_cast<unsigned>(notification.wParam));
        return true;
    }
    if (sameAnswer(type, "macro_playoption_ok")) {
        // `wParam` carries the chosen option's item and `lParam` the repeat count.
        PlayOptionChosen(static_cast<unsigned>(notification.wParam), static_cast<int>(notification.lParam));
        return true;
    }
    // A cancel belongs to the page but changes nothing.
    return sameAnswer(type, "button_singlekey_cancel") || sameAnswer(type, "macro_playoption_cancel");
}

void AssignmentController::openAssignmentMenu()
{
    // Same fallback to button 0 as in `onAssignmentCommand`.
    const std::size_t button = context_.currentButton < kButtonCount ? context_.currentButton : 0;
    ui::CControlUI* owner = context_.manager.LookupControl(n::kAssignmentButtons[button].name);
    if (!owner)
        return;
    WindowSystem& windows = context_.manager.Windows();
    const WindowHandle window = context_.manager.GetPaintWindow();
    const Rect rect = owner->GetPos();
    // The menu opens under the button's bottom-left corner, in screen coordinates.
    const Point at = windows.clientToScreen(window, Point{rect.left, rect.bottom});
    const std::uint8_t language = context_.languageIndex;

    auto* menu = new ui::CMenuUI;
    menu->SetMenuWidth(kMenuWidth);
    menu->SetItemHeight(kMenuItemHeight);
    menu->SetBkColor(kMenuBackground);
    menu->SetLineColor(0);
    menu->SetHighlightColor(kMenuHighlight);
    const int font = languageInfo(language).defaultFont;
    // The language's font is used only when its index is within the loaded fonts; otherwise the
    // menu keeps its own font.
    if (font >= 0 && static_cast<std::size_t>(font) < context_.manager.PaintResources().FontCount())
        menu->SetFont(context_.manager.GetFont(font).description());
    // A menu that fails to initialise is deleted here; once `Init` succeeds, this code no longer
    // deletes it.
    if (!menu->Init(windows, at, window)) {
        delete menu;
        return;
    }
    context_.assignMenuOpen = true;

    auto functionName = [language](ButtonFunction function) {
        // A function without a name row falls back to row `kFunctionNameRows`.
        return text(FunctionNameTable, functionNameRow(function).value_or(kFunctionNameRows), language);
    };
    // Adds a header with a sub-menu. The sub-menu holds one item for each function whose code lies
    // from `first` to `last`, in code order, each with its command from `commandOf`.
    auto addGroup = [&](AssignmentMenuText header, unsigned command, ButtonFunction first, ButtonFunction last) {
        ui::CMenuElementUI* entry =
            menu->AddItem(text(AssignmentMenuTextTable, header, language), command, {}, kMenuText, 0, true);
        menu->AddSeparator(kMenuLine);
        ui::CMenuUI* sub = entry ? entry->GetSubMenu() : nullptr;
        if (!sub)
            return;
        for (std::int32_t each = code(first); each <= code(last); ++each) {
            const auto function = static_cast<ButtonFunction>(each);
            sub->AddItem(functionName(function), commandOf(function));
            sub->AddSeparator(kMenuLine);
        }
    };
    addGroup(AssignmentMenuText::MouseFunctions, kMouseFunctionsCommand, ButtonFunction::LeftClick,
             ButtonFunction::ScrollDown);
    addGroup(AssignmentMenuText::GameFunctions, kGameFunctionsCommand, ButtonFunction::DpiUp,
             ButtonFunction::SniperSwitch);

    ui::CMenuElementUI* macros = menu->AddItem(text(AssignmentMenuTextTable, AssignmentMenuText::Macros, language),
                                               kMacrosCommand, {}, kMenuText, 0, true);
    menu->AddSeparator(kMenuLine);
    // One item per macro in use, with command `kFirstMacroCommand` plus its slot. With none in
    // use, a single empty row gets `kFirstMacroCommand`. `onAssignmentCommand` then finds slot 0
    // not below 0 macros in use, so choosing that row changes nothing.
    if (ui::CMenuUI* sub = macros ? macros->GetSubMenu() : nullptr) {
        const std::size_t inUse = context_.macros.macrosInUse();
        for (std::size_t slot = 0; slot < inUse; ++slot) {
            sub->AddItem(displayText(context_.macros.name(static_cast<int>(slot))),
                         kFirstMacroCommand + static_cast<unsigned>(slot));
            sub->AddSeparator(kMenuLine);
        }
        if (inUse == 0)
            sub->AddItem("", kFirstMacroCommand);
    }
    // Single Key, Disable and Default are items of the top menu itself, with no sub-menu.
    for (ButtonFunction function : {ButtonFunction::SingleKey, ButtonFunction::Disable, ButtonFunction::Default}) {
        menu->AddItem(functionName(function), commandOf(function));
        menu->AddSeparator(kMenuLine);
    }
    menu->Show();
}

} // namespace pelmo::app
