#pragma once

#include "platform/dialogs/FileDialog.h"

namespace pelmo::platform {
class MessageBox;
}

namespace pelmo::ui {
struct UINotification;
}

namespace pelmo::app {

class IDeviceLinkView;
class SettingsFiles;
struct SettingsStore;

// What the profile-file buttons work with; all of it outlives the flow.
struct ProfileFileContext {
    SettingsStore& store;
    SettingsFiles& files;
    platform::MessageBox& messages;
    platform::FileDialog& dialogs;
    // The window showing the profiles: which one is shown, and showing one.
    IDeviceLinkView& view;
};

// The profile bar's Load, Save and Cancel buttons on the main control and
// performance pages: a single profile loaded from or saved to a .zrp file the
// user chooses, and the settings of all profiles taken back from the settings
// file. These change only the store and the window, never the mouse.
class ProfileFileFlow {
public:
    explicit ProfileFileFlow(ProfileFileContext context);

    // True when the notification was a click on one of the flow's buttons.
    [[nodiscard]] bool OnNotification(const ui::UINotification& notification);

    void load();
    void save();
    // Takes every profile back as the settings file holds it; the macros and
    // the lighting stay as they are.
    void cancel();

    // The file chooser the flow asks from now on (a test's script); it
    // outlives the flow.
    void useFileDialog(platform::FileDialog& dialogs) { dialogs_ = &dialogs; }

private:
    platform::FileRequest request(bool save) const;

    ProfileFileContext context_;
    platform::FileDialog* dialogs_;
};

} // namespace pelmo::app
