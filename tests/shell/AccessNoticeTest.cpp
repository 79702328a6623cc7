/*
 * Tests the notice shown when the mouse cannot be opened. `accessNotice` takes a failed open, a
 * language, the install layout and whether the udev rule is in place. The first test feeds a
 * refused open through each install tree and each language, and checks the notice's heading, the
 * rule path and commands it names, and that no `{` placeholder is left. The second checks that
 * every other failed open, and a successful one, gives no notice at all.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "app/link/LinkResult.h"
#include "app/shell/ConnectNotice.h"
#include "app/texts/MouseAccessTexts.h"
#include "app/texts/TextTable.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/system/InstallLayout.h"

using namespace pelmo;

namespace {

// A failed open as the library reports it: its reason, and whether its open
// state said the system refused this user.
app::LinkResult openFailed(std::string reason, bool accessDenied = false)
{
    // Starting from `notOpened()` keeps every other field at its not-opened value, so only the
    // reason and the refusal flag differ between cases.
    app::LinkResult result = app::LinkResult::notOpened();
    result.openProblem = std::move(reason);
    result.accessDenied = accessDenied;
    return result;
}

platform::InstallLayout layoutIn(const std::string& executableFolder, const std::set<std::string>& folders)
{
    // Folder checks answer from `folders` only, so no real disk is read, and the layout follows
    // from the executable folder and the set alone.
    return platform::InstallLayout::find(
        executableFolder, [&](const std::string& path) { return folders.contains(path); },
        {"../lib", "../share/pelmo"});
}

} // namespace

TEST(AccessNotice, ARefusedNodeNamesTheFixForEachTreeInEveryLanguage)
{
    // A permission error with the refusal flag set is the one open the first test expects a notice
    // for.
    const app::LinkResult refused = openFailed(platform::describeHidrawOpenFailure("/dev/hidraw3", EACCES), true);
    struct Case {
        const char* what;
        platform::InstallLayout layout;
        bool ruleInstalled;
        std::vector<std::string> mentions;
    };
    // Each case pairs a layout and a rule state with texts the notice must contain. With the rule
    // in place, SSH is mentioned; without it, the reload and trigger commands are. The build tree
    // has no share folder, so its rule is named by `data/udev/70-pelmo.rules`.
    const std::vector<Case> cases = {
        {"the package, rule in place", layoutIn("/usr/bin/", {"/usr/share/pelmo/"}), true,
         {"/usr/lib/udev/rules.d/70-pelmo.rules", "SSH"}},
        {"the package, rule gone", layoutIn("/usr/bin/", {"/usr/share/pelmo/"}), false,
         {"/usr/lib/udev/rules.d/70-pelmo.rules", "udevadm control --reload\n", "udevadm trigger\n"}},
        {"installed to ~/.local", layoutIn("/home/u/.local/bin/", {"/home/u/.local/share/pelmo/"}), false,
         {"/home/u/.local/lib/udev/rules.d/70-pelmo.rules", "/etc/udev/rules.d/", "udevadm control --reload\n",
          "udevadm trigger\n"}},
        {"a copy in /etc", layoutIn("/home/u/.local/bin/", {"/home/u/.local/share/pelmo/"}), true,
         {"/etc/udev/rules.d/70-pelmo.rules", "SSH"}},
        {"the build tree", layoutIn("/work/build/bin/", {}), false,
         {"data/udev/70-pelmo.rules", "/etc/udev/rules.d/", "udevadm trigger\n"}},
    };
    for (const Case& each : cases) {
        for (std::uint8_t language = 0; language < app::kLanguageCount; ++language) {
            SCOPED_TRACE(std::string(each.what) + ", language " + std::to_string(language));
            const auto notice = app::accessNotice(refused, language, each.layout, each.ruleInstalled);
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->text.starts_with(
                std::string(text(app::MouseAccessTextTable, app::MouseAccessText::Refused, language)) + "\n"))
                << notice->text;
            for (const std::string& mention : each.mentions)
                EXPECT_NE(notice->text.find(mention), std::string::npos) << notice->text << "\nlacks: " << mention;
            // A `{` left in the text means a field of the template was never filled.
            EXPECT_EQ(notice->text.find('{'), std::string::npos) << "a field left unfilled: " << notice->text;
        }
    }
}

TEST(AccessNotice, EveryOtherFailedOpenIsLeftToTheNotDetectedPopup)
{
    const platform::InstallLayout layout = layoutIn("/usr/bin/", {"/usr/share/pelmo/"});
    // A missing device, a node that does not exist, an empty reason and a successful open all lack
    // the refusal flag, so each must give no notice.
    for (const app::LinkResult& result :
         {openFailed("no Pelmo mouse (USB 251f:1002) is connected"),
          openFailed(platform::describeHidrawOpenFailure("/dev/hidraw3", ENOENT)), openFailed(""),
          app::LinkResult::openedOk()})
        EXPECT_FALSE(app::accessNotice(result, 0, layout, true)) << result.openProblem;
}
