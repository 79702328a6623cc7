/*
 * Drives the running program through its support page: each test writes a configuration with a
 * language index, starts a session with an optional URL opener, and clicks controls by name. Texts
 * and tooltips are read back from the controls, opened addresses from a recording opener, and
 * notices from the recorded message boxes. The firmware test changes the simulated mouse's version
 * and fault settings between visits. It then loops the program until the page stops reading the
 * firmware.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/pages/SupportPageController.h"
#include "app/texts/ProductLinks.h"
#include "platform/system/UrlOpener.h"
#include "ScopedVariable.h"
#include "tests/shell/ShellTestSupport.h"
#include "ui/controls/CComboUI.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

// The program on its support page, with a launcher the test reads.
class SupportPage : public test::ProgramTest {
public:
    void startIn(int language, std::unique_ptr<platform::UrlOpener> opener = nullptr)
    {
        // Written before start() so the new session picks up the language index; settle() then
        // lets startup finish before the test clicks anything.
        std::ofstream(home.file("config.ini")) << "[Configuration Option]\r\nlang=" << language << "\r\n";
        ASSERT_TRUE(start(app::SessionServices{nullptr, std::move(opener)}));
        ASSERT_TRUE(settle());
    }
    // Unknown names yield "(missing)" instead of dereferencing null, so an absent control shows up
    // as a failed comparison with readable text.
    std::string text(std::string_view name) { return control(name) ? control(name)->GetText() : "(missing)"; }
    std::string tooltip(std::string_view name) { return control(name) ? control(name)->GetToolTip() : "(missing)"; }
    // Runs the program until the mouse's answer about its version is shown.
    bool firmwareAnswered()
    {
        // Keeps the event loop running until readingFirmware() turns false or the limit of 5000
        // passes. The tests assert the result, so a mouse that never answers fails rather than
        // hangs.
        return windows().loop().runUntil([this] { return !window().supportPage()->readingFirmware(); }, 5000);
    }
};

} // namespace

TEST_F(SupportPage, EachButtonOpensItsPageInTheLanguageShown)
{
    auto opener = std::make_unique<platform::RecordingUrlOpener>();
    // The reference is taken before ownership moves into the session, so the addresses it records
    // stay readable after startIn().
    platform::RecordingUrlOpener& urls = *opener;
    startIn(2, std::move(opener));
    // Shows the support page before its labels and link texts are read.
    click(n::kTechSupportBtn.name);
    EXPECT_EQ(text(n::kApVersionLabel.name), "目前软件版本 ： V2.30");
    EXPECT_EQ(text(n::kFwVersionLabel.name), "目前固件版本 ： V1.23 ");
    EXPECT_EQ(text(n::kWebsiteLinkBtn.name), " {u} https://www.pelmo.org/zh-cn/ {/u} ");
    EXPECT_EQ(tooltip(n::kWebsiteLinkBtn.name), "https://www.pelmo.org/zh-cn/");

    // Every address has two controls, a button and a link, so the expected list below pairs them;
    // both update buttons lead to the same support address.
    for (const n::ControlName& button : {n::kUpdateAppBtn, n::kUpdateFwBtn, n::kWebsiteLinkBtn, n::kLinkWebsiteBtn,
                                         n::kSocialNetworkLinkBtn, n::kLinkSocialNetworkBtn})
        click(button.name);
    // The link tables are indexed by the same language index that was passed to startIn().
    const std::string support(app::links::SupportPage[2]);
    const std::string homePage(app::links::HomePage[2]);
    const std::string social(app::links::SocialNetworkPage[2]);
    EXPECT_EQ(urls.opened, (std::vector<std::string>{support, support, homePage, homePage, social, social}));
    // With every address taken by the recording opener, no notice is expected.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SupportPage, ChangingTheLanguageRenewsTheVersionAndLinkTexts)
{
    startIn(0);
    EXPECT_EQ(text(n::kApVersionLabel.name), "Current SoftWare Version : V2.30");
    EXPECT_EQ(text(n::kFwVersionLabel.name), "Current FirmWare Version : V1.23 ");
    // dynamic_cast checks that the control really is a combo box before it is driven directly.
    auto* languages = dynamic_cast<ui::CComboUI*>(control(n::kSelectLanguageCmb.name));
    ASSERT_NE(languages, nullptr);
    // The new texts are expected right after SelectItemAt with no loop run, so the renewal has to
    // happen within the selection call.
    languages->SelectItemAt(1);
    EXPECT_EQ(text(n::kApVersionLabel.name), "目前軟體版本 ： V2.30");
    EXPECT_EQ(text(n::kFwVersionLabel.name), "目前韌體版本 ： V1.23 ");
    EXPECT_EQ(text(n::kWebsiteLinkBtn.name), " {u} https://www.pelmo.org/zh-tw/ {/u} ");
    EXPECT_EQ(text(n::kSocialNetworkLinkBtn.name), " {u} https://www.facebook.com/pelmomice.tw {/u} ");
    EXPECT_EQ(tooltip(n::kSocialNetworkLinkBtn.name), "https://www.facebook.com/pelmomice.tw");
}

TEST_F(SupportPage, WithoutXdgOpenTheNoticeGivesTheAddress)
{
    test::TemporaryFolder nothing;
    // An empty folder as PATH leaves no xdg-open to find.
    test::ScopedVariable path("PATH", nothing.path());
    startIn(0);  // the desktop's own launcher
    click(n::kTechSupportBtn.name);
    click(n::kLinkWebsiteBtn.name);
    // Opening fails, so exactly one notice must appear. Its text must hold the address after a
    // line break and name xdg-utils, so the page can still be reached by hand.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Notice by App");
    EXPECT_NE(messages.shown[0].text.find("\nhttps://www.pelmo.org/en/"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("xdg-utils"), std::string::npos) << messages.shown[0].text;
}

TEST_F(SupportPage, TheFirmwareIsAskedAfreshWhenThePageIsShownAndASilentMouseKeepsTheLastVersion)
{
    startIn(0, std::make_unique<platform::RecordingUrlOpener>());
    // The mouse reports 1234, which the label shows as V12.34: the last two digits become the part
    // after the point.
    mouseState().firmwareVersion = 1234;
    click(n::kTechSupportBtn.name);
    ASSERT_TRUE(firmwareAnswered());
    EXPECT_EQ(text(n::kFwVersionLabel.name), "Current FirmWare Version : V12.34 ");

    faults().failGetAt = 1;  // the version's reply
    // By the same rule 524 would show as V5.24, but the failed reply leaves the label at V12.34,
    // with no notice and the window not left busy.
    mouseState().firmwareVersion = 524;
    click(n::kMainControlBtn.name);
    // Leaving the page and returning to it is what starts a fresh read.
    click(n::kTechSupportBtn.name);
    ASSERT_TRUE(firmwareAnswered());
    EXPECT_EQ(text(n::kFwVersionLabel.name), "Current FirmWare Version : V12.34 ");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(window().busy());

    click(n::kMainControlBtn.name);
    // With no fault set this time, the third visit reads 524 and shows V5.24.
    click(n::kTechSupportBtn.name);
    ASSERT_TRUE(firmwareAnswered());
    EXPECT_EQ(text(n::kFwVersionLabel.name), "Current FirmWare Version : V5.24 ");
}
