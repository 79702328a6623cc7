#include "app/shell/ProfileFileFlow.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/link/IDeviceLinkView.h"
#include "app/pages/ControlNames.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "platform/dialogs/MessageBox.h"
#include "ui/core/CControlUI.h"
#include "ui/core/UINotification.h"

namespace pelmo::app {

namespace n = names;

namespace {

constexpr const char* kNoticeCaption = "Notice by App";

[[nodiscard]] bool isOneOf(std::string_view name, const n::ControlName& main, const n::ControlName& performance)
{
    return name == main.name || name == performance.name;
}

} // namespace

ProfileFileFlow::ProfileFileFlow(ProfileFileContext context) : context_(context), dialogs_(&context.dialogs) {}

bool ProfileFileFlow::OnNotification(const ui::UINotification& notification)
{
    if (notification.type != "click" || !notification.sender)
        return false;
    const std::string& name = notification.sender->GetName();
    if (isOneOf(name, n::kProfileLoadBtn, n::kPerfProfileLoadBtn))
        load();
    else if (isOneOf(name, n::kProfileSaveBtn, n::kPerfProfileSaveBtn))
        save();
    else if (isOneOf(name, n::kProfileCancelBtn, n::kPerfProfileCancelBtn))
        cancel();
    else
        return false;
    return true;
}

platform::FileRequest ProfileFileFlow::request(bool save) const
{
    platform::FileRequest request;
    request.title = save ? "Save As" : "Open";
    request.folder = context_.files.folder().profileFolder();
    request.fileName = "profile.zrp";
    request.filters = {{"ZR profile (*.zrp)", {"*.zrp"}}, {"All files(*.*)", {"*"}}};
    request.defaultExtension = "zrp";
    return request;
}

void ProfileFileFlow::load()
{
    // The profile shown when the user asked is the one the file replaces.
    const int profile = context_.view.currentProfile();
    const std::optional<std::string> chosen = dialogs_->openFile(request(false));
    if (!chosen)
        return;
    // A file that cannot be read leaves the profile, and the name the
    // labels show for it, as they were.
    if (context_.files.loadProfileFile(*chosen, profile) != ReadResult::Ok) {
        context_.messages.show(kNoticeCaption, "Load the profile error .", platform::MessageIcon::Error);
        return;
    }
    context_.view.refreshProfileView(profile);
}

void ProfileFileFlow::save()
{
    const int profile = context_.view.currentProfile();
    const std::optional<std::string> chosen = dialogs_->saveFile(request(true));
    if (!chosen)
        return;
    // Saving names the profile after its file; the labels show that name
    // once the file holds the profile, never the name of a file not written.
    if (!context_.files.saveProfileFile(*chosen, profile)) {
        context_.messages.show(kNoticeCaption, "Save the profile error .", platform::MessageIcon::Error);
        return;
    }
    context_.view.refreshProfileView(profile);
}

void ProfileFileFlow::cancel()
{
    // Only the profiles go back. The macros are saved as they are made, so
    // the settings file's copy of them is older than the macro file and the
    // macro page; and the lighting reaches the mouse the moment it is
    // switched, so it is no edit to take back either.
    const std::unique_ptr<SettingsStore> kept = SettingsStore::create();
    *kept = context_.store;
    if (context_.files.readAllProfiles() != ReadResult::Ok) {
        // Nothing was applied yet (or the file is unreadable): say so rather
        // than let the user believe the changes were dropped.
        context_.messages.show(kNoticeCaption,
                               "There are no applied settings to go back to (" + context_.files.lastError()
                                   + ").\nYour changes are kept; apply them to keep them on the mouse.",
                               platform::MessageIcon::Warning);
        return;
    }
    kept->activeProfile = context_.store.activeProfile;
    std::memcpy(static_cast<void*>(kept->profiles), context_.store.profiles, sizeof kept->profiles);
    context_.store = *kept;
    context_.view.refreshProfileView(context_.view.currentProfile());
}

} // namespace pelmo::app
