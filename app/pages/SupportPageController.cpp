/*
 * Drives the support page's version labels, link labels and page buttons. SetUpControls gives the
 * labels their looks once and then shows the texts. refresh shows the texts again and may start a
 * firmware read through the device link on the worker; its callback clears reading_ and shows the
 * texts once more. A click on a listed button opens the matching address for the current language,
 * and a message box gives the address when opening fails.
 */
#include "app/pages/SupportPageController.h"

#include <array>

#include "app/link/DeviceLink.h"
#include "app/link/DeviceWorker.h"
#include "app/pages/ControlNames.h"
#include "app/settings/StoreDefaults.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/SupportLinks.h"
#include "app/texts/TextTable.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/UrlOpener.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CUIManager.h"
#include "ui/core/UINotification.h"

namespace pelmo::app {

namespace n = names;

namespace {

constexpr std::string_view kNoticeCaption = "Notice by App";
constexpr std::string_view kVersionLook = R"(align="left" textcolor="#00FF4444")";
constexpr std::string_view kLinkLook = R"(showhtml="true" align="left" textcolor="#00FF4444")";

// The buttons that open a page, and the page each opens.
struct PageButton {
    n::ControlName control;
    SupportLink page;
};
// The home and social-network pages are each opened by two controls, and one of the two is the
// link label also listed in kLinkLabels.
constexpr std::array<PageButton, 6> kPageButtons = {{
    {n::kUpdateAppBtn, SupportLink::AppUpdate},
    {n::kUpdateFwBtn, SupportLink::FirmwareUpdate},
    {n::kWebsiteLinkBtn, SupportLink::HomePage},
    {n::kLinkWebsiteBtn, SupportLink::HomePage},
    {n::kSocialNetworkLinkBtn, SupportLink::SocialNetwork},
    {n::kLinkSocialNetworkBtn, SupportLink::SocialNetwork},
}};

// The link labels and the address each shows.
constexpr std::array<PageButton, 2> kLinkLabels = {{
    {n::kWebsiteLinkBtn, SupportLink::HomePage},
    {n::kSocialNetworkLinkBtn, SupportLink::SocialNetwork},
}};

} // namespace

SupportPageController::SupportPageController(SupportPageContext context) : context_(context) {}

void SupportPageController::SetUpControls()
{
    // Looks are applied only here; refresh changes texts and tooltips but never looks.
    for (const n::ControlName& label : {n::kApVersionLabel, n::kFwVersionLabel})
        if (ui::CControlUI* control = context_.manager.LookupControl(label.name))
            control->ApplyAttributeString(kVersionLook);
    for (const PageButton& link : kLinkLabels)
        if (ui::CControlUI* control = context_.manager.LookupControl(link.control.name))
            control->ApplyAttributeString(kLinkLook);
    ShowTexts();
}

void SupportPageController::refresh(bool readFirmware)
{
    ShowTexts();
    if (readFirmware)
        ReadFirmware();
}

std::uint16_t SupportPageController::KnownFirmwareVersion() const
{
    const std::uint16_t known = context_.link.firmwareVersionValue();
    // A stored version of 0 counts as never read and shows as kUnknownFirmwareVersion.
    return known != 0 ? known : kUnknownFirmwareVersion;
}

void SupportPageController::ShowTexts()
{
    const std::uint8_t language = context_.languageIndex;
    if (ui::CControlUI* label = context_.manager.LookupControl(n::kApVersionLabel.name))
        label->SetText(std::string(text(MainWindowTextTable, MainWindowText::SoftwareVersionPrefix, language))
                       + std::string(kAppVersionText));
    if (ui::CControlUI* label = context_.manager.LookupControl(n::kFwVersionLabel.name))
        label->SetText(std::string(text(MainWindowTextTable, MainWindowText::FirmwareVersionPrefix, language))
                       + firmwareVersionText(KnownFirmwareVersion()) + " ");
    for (const PageButton& link : kLinkLabels)
        if (ui::CControlUI* control = context_.manager.LookupControl(link.control.name)) {
            // The {u} markup is read as markup because SetUpControls gave these labels showhtml.
            control->SetText(" {u}" + std::string(text(supportLinkTable(), link.page, language)) + "{/u} ");
            // The tooltip follows the language with the text it explains.
            control->SetToolTip(supportLinkAddress(link.page, language));
        }
}

void SupportPageController::ReadFirmware()
{
    // One question at a time: a refresh while one is on its way takes its
    // answer.
    if (reading_)
        return;
    // The flag is set before the request, so a refresh that arrives while the read is pending
    // returns early instead of asking again.
    reading_ = true;
    // The callback uses this and ignores the result: ShowTexts shows whatever version the link
    // holds by then.
    context_.link.readFirmwareInfo(context_.worker, [this](const LinkResult&) {
        // A mouse that did not answer leaves the version last read.
        reading_ = false;
        ShowTexts();
    });
}

bool SupportPageController::OnNotification(ui::UINotification& notification)
{
    // Only a click with a sender can open a page.
    if (notification.type != "click" || !notification.sender)
        return false;
    const std::string& name = notification.sender->GetName();
    // The first button with the sender's name decides the page.
    for (const PageButton& button : kPageButtons)
        if (name == button.control.name) {
            Open(button.page);
            return true;
        }
    return false;
}

void SupportPageController::Open(SupportLink page)
{
    // The address follows the language shown at the moment of the click.
    const std::string address(supportLinkAddress(page, context_.languageIndex));
    std::string error;
    if (context_.urls.open(address, &error))
        return;
    // On failure, both the opener's error text and the full address are shown, so the page can
    // still be opened by hand.
    context_.messages.show(kNoticeCaption,
                           "The web page could not be opened: " + error
                               + ".\nPlease open this address in your browser:\n" + address,
                           platform::MessageIcon::Information);
}

} // namespace pelmo::app
