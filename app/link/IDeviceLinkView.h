#pragma once

namespace pelmo::app {

// What the device link asks of the window that shows the settings. The
// desktop program's main window, pelmoctl and the tests each supply one. The
// link calls it on the user-interface thread only, also for operations whose
// transfers run on the device worker.
class IDeviceLinkView {
public:
    virtual ~IDeviceLinkView() = default;
    // Shows profile `profile` (0..4) on every page.
    virtual void refreshProfileView(int profile) = 0;
    // The profile tab shown (0..4 when valid), and selecting one as a click would.
    virtual int currentProfile() const = 0;
    virtual void selectProfileTab(int profile) = 0;
    // Sets the lighting switch to `on`; false when the window has none.
    [[nodiscard]] virtual bool showLighting(bool on) = 0;
    virtual void applyLayoutForLanguage() = 0;
};

} // namespace pelmo::app
