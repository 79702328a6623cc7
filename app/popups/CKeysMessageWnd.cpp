/*
 * Runs the single-key popup on top of SkinnedPopupWnd. OnOpened sets the font, makes the edit
 * read-only and fills the labels' texts. From then on, FilterMessage takes every key message
 * before any control and passes presses and releases to KeyPressed and KeyReleased. These keep
 * held_, one bit per modifier side, and light or darken the modifier labels. KeyPressed also looks
 * each pressed key up in the key table to set chosen_, which OK sends in its answer.
 */
#include "app/popups/CKeysMessageWnd.h"

#include <array>
#include <utility>

#include "app/pages/ControlNames.h"
#include "app/texts/KeyPopupTexts.h"
#include "app/texts/TextTable.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"

namespace pelmo::app {

using namespace pelmo::platform;
namespace n = names;

namespace {

constexpr int kSingleKeyLayout = 143;
constexpr int kSharedFont = 1;
// Lit modifier labels take this colour; unlit ones are set to 0.
constexpr std::uint32_t kLitModifier = 0x00FFFFFF;

constexpr std::array<PopupKind, 1> kAnswers = {{
    {"", "button_singlekey", "button_singlekey_cancel", true},
}};

// Bit 24 of a key message's lParam is the Windows extended-key flag. The right Ctrl and Alt keys
// set it, and neither Shift key does.
[[nodiscard]] bool extendedKey(LParam lParam) { return (static_cast<std::uint32_t>(lParam) >> 24) & 1u; }

} // namespace

CKeysMessageWnd::CKeysMessageWnd(bool& popupOpen, std::uint8_t languageIndex)
    : SkinnedPopupWnd(kSingleKeyLayout, kAnswers, 0, popupOpen), languageIndex_(languageIndex)
{
}

bool CKeysMessageWnd::IsOkButton(std::string_view name) const { return name == n::kKeysOkBtn.name; }

bool CKeysMessageWnd::IsCancelButton(std::string_view name) const { return name == n::kKeysCancelBtn.name; }

ui::CLabelUI* CKeysMessageWnd::Label(std::string_view name)
{
    return dynamic_cast<ui::CLabelUI*>(Manager().LookupControl(name));
}

void CKeysMessageWnd::OnOpened()
{
    ui::CUIManager& manager = Manager();
    // Font 1 becomes the default only when the paint resources hold more than one font.
    if (static_cast<std::size_t>(kSharedFont) < manager.PaintResources().FontCount())
        manager.SetDefaultFont(manager.GetFont(kSharedFont).description());
    // edit_ may stay null; every later use checks it first.
    edit_ = dynamic_cast<ui::CEditUI*>(manager.LookupControl(n::kKeysNameEdit.name));
    if (edit_) {
        edit_->ApplyAttributeString(
            R"(font="1" bkcolor="#FF000000" nativebkcolor="#FF000000" textcolor="#00FFFFFF" textpadding="200,0,0,-2")");
        // The edit names the key; typing into it would name none.
        edit_->SetReadOnly(true);
    }
    if (ui::CLabelUI* title = Label(n::kKeysTitleLabel.name))
        title->SetText(text(KeyPopupTextTable, KeyPopupText::SingleKeyTitle, languageIndex_));
    if (ui::CLabelUI* prompt = Label(n::kKeysInputLabel.name))
        prompt->SetText(text(KeyPopupTextTable, KeyPopupText::SingleKeyPrompt, languageIndex_));
    // The modifier labels keep fixed English names in every language.
    if (ui::CLabelUI* shift = Label(n::kKeysShiftLabel.name))
        shift->SetText("Shift");
    if (ui::CLabelUI* ctrl = Label(n::kKeysCtrlLabel.name))
        ctrl->SetText(" Ctrl");
    if (ui::CLabelUI* alt = Label(n::kKeysAltLabel.name))
        alt->SetText(" Alt ");
}

void CKeysMessageWnd::KeyPressed(unsigned virtualKey, LParam lParam)
{
    // Labels of modifiers no longer held go dark at the next press.
    const std::array<std::pair<std::string_view, std::uint8_t>, 3> labels = {{
        {n::kKeysShiftLabel.name, LeftShift | RightShift},
        {n::kKeysCtrlLabel.name, LeftCtrl | RightCtrl},
        {n::kKeysAltLabel.name, LeftAlt | RightAlt},
    }};
    for (const auto& [name, bits] : labels)
        if (!(held_ & bits))
            if (ui::CLabelUI* label = Label(name))
                label->SetTextColor(0);
    const bool right = extendedKey(lParam);
    auto light = [this](std::string_view name) {
        if (ui::CLabelUI* label = Label(name))
            label->SetTextColor(kLitModifier);
    };
    if (virtualKey == VK_SHIFT) {
        light(n::kKeysShiftLabel.name);
        // Shift has no extended flag, so the side comes from VK_LSHIFT's state. A negative value
        // means the left key is down; otherwise the right one is assumed.
        held_ |= Windows().keyState(VK_LSHIFT) < 0 ? LeftShift : RightShift;
    } else if (virtualKey == VK_CONTROL) {
        light(n::kKeysCtrlLabel.name);
        held_ |= right ? RightCtrl : LeftCtrl;
    } else if (virtualKey == VK_MENU) {
        light(n::kKeysAltLabel.name);
        held_ |= right ? RightAlt : LeftAlt;
    }
    // Every press, modifiers included, replaces the choice, and a key that is not in the table
    // resets chosen_ to NoKey.
    const std::optional<KeyIndex> key = findKeyByVirtualKey(static_cast<std::int32_t>(virtualKey));
    chosen_ = key.value_or(NoKey);
    if (edit_)
        edit_->SetText(keyName(chosen_));
}

void CKeysMessageWnd::KeyReleased(unsigned virtualKey, LParam lParam)
{
    const bool right = extendedKey(lParam);
    // Releasing either Shift clears both Shift bits. Ctrl and Alt clear only the side the extended
    // flag names.
    if (virtualKey == VK_SHIFT)
        held_ &= static_cast<std::uint8_t>(~(LeftShift | RightShift));
    else if (virtualKey == VK_CONTROL)
        held_ &= static_cast<std::uint8_t>(~(right ? RightCtrl : LeftCtrl));
    else if (virtualKey == VK_MENU)
        held_ &= static_cast<std::uint8_t>(~(right ? RightAlt : LeftAlt));
}

LResult CKeysMessageWnd::FilterMessage(unsigned message, WParam wParam, LParam lParam, bool& handled)
{
    handled = false;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Both plain and system presses count, so keys pressed with Alt reach KeyPressed too.
        KeyPressed(static_cast<unsigned>(wParam), lParam);
        handled = true;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        KeyReleased(static_cast<unsigned>(wParam), lParam);
        handled = true;
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Characters are swallowed as well, so nothing the keys produce reaches the edit.
        handled = true;
        break;
    default:
        break;
    }
    return 0;
}

void CKeysMessageWnd::OnNotification(ui::UINotification& notification)
{
    if (notification.type != "click" || !notification.sender)
        return;
    const std::string& name = notification.sender->GetName();
    // OK sends chosen_ as it stands, which is NoKey when no table key was pressed.
    if (IsOkButton(name))
        Answer(true, chosen_);
    else if (IsCancelButton(name))
        Answer(false);
}

} // namespace pelmo::app
