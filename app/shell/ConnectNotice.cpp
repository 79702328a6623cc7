/*
 * Builds what the user reads after a connect, after an open the system refused, and before an
 * apply of settings never read from the mouse. connectNotice writes one line per damaged file and
 * adds a closing text chosen by the report's source. accessNotice picks language-specific lines
 * from MouseAccessTextTable and fills their {source}, {folder} and {rule} fields with the udev
 * rule's paths from the install layout.
 */
#include "app/shell/ConnectNotice.h"

#include "app/link/DeviceLink.h"
#include "app/link/LinkResult.h"
#include "app/texts/MouseAccessTexts.h"
#include "app/texts/TextTable.h"
#include "platform/system/InstallLayout.h"

namespace pelmo::app {

namespace {

void fillIn(std::string& text, std::string_view field, const std::string& value)
{
    // Replaces every occurrence of `field`. The search resumes just past the inserted value, so a
    // value that itself contains `field` is not expanded again.
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
}

} // namespace

[[nodiscard]] std::optional<ConnectNotice> connectNotice(const ConnectReport& report)
{
    using Source = ConnectReport::Source;
    ConnectNotice notice;
    // Each damaged file adds its own line, ending with a newline.
    for (const std::string& damaged : report.damagedFiles)
        notice.text += "A settings file is damaged: " + damaged + ".\n";
    switch (report.source) {
    case Source::DataFolder:
        // The data-folder and mouse sources say something only when a file was damaged. With no
        // damaged file the text stays empty and no notice is returned.
        if (!report.damagedFiles.empty())
            notice.text += "The macros saved with the settings are used instead.";
        break;
    case Source::Mouse:
        if (!report.damagedFiles.empty())
            notice.text += "The mouse's own settings were read instead; Apply saves them as new settings files.";
        break;
    // Kept edits and an unread mouse are always told, whether or not files were damaged.
    case Source::KeptEdits:
        notice.text += "The mouse is back. Your changes in this window are kept, but they have not been applied "
                       "to the mouse yet: click Apply to send them, or Cancel to drop them.";
        break;
    case Source::NotRead:
        // The unread mouse is the only case shown with the error icon.
        notice.icon = platform::MessageIcon::Error;
        notice.text += "The mouse's settings could not be read: " + report.read.describe()
                       + ".\nThe window keeps the settings it had, which may not be what the mouse holds; nothing "
                         "was sent to the mouse. Unplug and replug the mouse to read it again.";
        break;
    }
    if (notice.text.empty())
        return std::nullopt;
    // Strips the newline a damaged-file line leaves when no closing text follows it.
    if (notice.text.back() == '\n')
        notice.text.pop_back();
    return notice;
}

std::optional<ConnectNotice> accessNotice(const LinkResult& opened, std::uint8_t languageIndex,
                                          const platform::InstallLayout& layout, bool ruleInstalled)
{
    // Only an open the system refused gets this notice; any other failure returns none.
    if (!opened.accessRefused())
        return std::nullopt;
    const auto line = [languageIndex](MouseAccessText row) {
        return std::string(text(MouseAccessTextTable, row, languageIndex));
    };
    const std::string rule = layout.udevRuleFile();
    const std::string source = layout.udevRuleSource();
    std::string fix;
    if (ruleInstalled) {
        fix = line(MouseAccessText::SeatOnly);
    } else {
        // Uses the reinstall text when the rule's source path is the installed rule's own path,
        // and the copy text otherwise, followed by the two udevadm commands and the replug line.
        fix = line(source == rule ? MouseAccessText::ReinstallRule : MouseAccessText::CopyRule)
              + "\n    udevadm control --reload\n    udevadm trigger\n" + line(MouseAccessText::OrReplug);
        // An empty source path is replaced by the RuleInSources text.
        fillIn(fix, "{source}", source.empty() ? line(MouseAccessText::RuleInSources) : source);
        // {folder} becomes the rule's directory with its trailing slash:
        // "/etc/udev/rules.d/70-x.rules" gives "/etc/udev/rules.d/". A path with no '/' gives an
        // empty folder, since npos + 1 is 0.
        fillIn(fix, "{folder}", rule.substr(0, rule.rfind('/') + 1));
    }
    // Filled last and in both branches, so a {rule} brought in by the texts inserted above is
    // filled as well.
    fillIn(fix, "{rule}", rule);
    return ConnectNotice{line(MouseAccessText::Refused) + "\n" + fix, platform::MessageIcon::Warning};
}

std::string unconfirmedApplyNotice()
{
    return "These settings were never read from this mouse: it could not be read when it was connected. Applying "
           "them replaces everything the mouse holds. Cancel at the next question to keep the mouse as it is.";
}

} // namespace pelmo::app
