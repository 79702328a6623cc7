#include "app/shell/ConnectNotice.h"

#include "app/link/DeviceLink.h"

namespace pelmo::app {

[[nodiscard]] std::optional<ConnectNotice> connectNotice(const ConnectReport& report)
{
    using Source = ConnectReport::Source;
    ConnectNotice notice;
    for (const std::string& damaged : report.damagedFiles)
        notice.text += "A settings file is damaged: " + damaged + ".\n";
    switch (report.source) {
    case Source::DataFolder:
        if (!report.damagedFiles.empty())
            notice.text += "The macros saved with the settings are used instead.";
        break;
    case Source::Mouse:
        if (!report.damagedFiles.empty())
            notice.text += "The mouse's own settings were read instead; Apply saves them as new settings files.";
        break;
    case Source::KeptEdits:
        notice.text += "The mouse is back. Your changes in this window are kept, but they have not been applied "
                       "to the mouse yet: click Apply to send them, or Cancel to drop them.";
        break;
    case Source::NotRead:
        notice.icon = platform::MessageIcon::Error;
        notice.text += "The mouse's settings could not be read: " + report.read.describe()
                       + ".\nThe window keeps the settings it had, which may not be what the mouse holds; nothing "
                         "was sent to the mouse. Unplug and replug the mouse to read it again.";
        break;
    }
    if (notice.text.empty())
        return std::nullopt;
    if (notice.text.back() == '\n')
        notice.text.pop_back();
    return notice;
}

std::string unconfirmedApplyNotice()
{
    return "These settings were never read from this mouse: it could not be read when it was connected. Applying "
           "them replaces everything the mouse holds. Cancel at the next question to keep the mouse as it is.";
}

} // namespace pelmo::app
