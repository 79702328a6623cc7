/*
 * Checks that DesktopSession::fromEnvironment names the desktop from a set of session variables.
 * It also checks which pointer settings a SessionPointerSettings built for that session cannot
 * apply, and that each one comes with a reason. No real environment is read: every case supplies
 * its own lookup over a fixed map. A second test pins the wording describeUntaken builds from a
 * list of untaken settings, each with its reason.
 */
#include "platform/session/DesktopSession.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "platform/session/SessionPointerSettings.h"

namespace pelmo::platform {
namespace {

using Setting = PointerSetting;

TEST(DesktopSession, TheSessionsEnvironmentChoosesTheDesktopAndTheSettingsItCannotTake)
{
    // Each row pairs a set of variables with the description expected from describe() and the
    // untaken settings expected, in the order untaken() lists them.
    const struct {
        std::map<std::string, std::string> environment;
        std::string desktop;
        std::vector<Setting> untaken;
    } cases[] = {
        {{{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"},
          {"DISPLAY", ":0"}},
         "GNOME on Wayland",
         {Setting::WheelLines}},
        {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}},
         "GNOME on X11",
         {Setting::WheelLines}},
        {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
         "KDE Plasma on Wayland",
         {}},
        {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, "KDE Plasma on X11", {}},
        {{{"XDG_CURRENT_DESKTOP", "sway"}, {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"},
          {"WAYLAND_DISPLAY", "wayland-1"}},
         "sway",
         {Setting::DoubleClickTime}},
        // Another compositor speaking sway's IPC.
        {{{"XDG_CURRENT_DESKTOP", "Hyprland"}, {"SWAYSOCK", "/tmp/ipc.sock"}, {"XDG_SESSION_TYPE", "wayland"}},
         "sway",
         {Setting::DoubleClickTime}},
        {{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DISPLAY", ":0"}},
         "an X11 session",
         {Setting::DoubleClickTime, Setting::WheelLines}},
        // No session type, but a Wayland socket: X properties would reach Xwayland only.
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         "a Wayland compositor this program does not know",
         {Setting::PointerSpeed, Setting::DoubleClickTime, Setting::WheelLines}},
        {{}, "no desktop session", {Setting::PointerSpeed, Setting::DoubleClickTime, Setting::WheelLines}},
    };
    test::TemporaryFolder folder;
    for (const auto& c : cases) {
        // The lookup answers from the row's map alone and gives nullopt for any variable the row
        // leaves out, so the empty row behaves as if nothing is set.
        const DesktopSession session = DesktopSession::fromEnvironment([&](const char* name) -> std::optional<std::string> {
            if (auto found = c.environment.find(name); found != c.environment.end())
                return found->second;
            return std::nullopt;
        });
        // A failing expectation reports the row's expected description, so the row can be found.
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(session.describe(), c.desktop);
        // Every row reuses the same file in one temporary folder, and the backends come from the
        // session just built.
        const SessionPointerSettings settings(folder.file("pointer-settings"),
                                              SessionPointerSettings::backendsFor(session), session.describe());
        std::vector<Setting> untaken;
        for (const UntakenSetting& each : settings.untaken()) {
            untaken.push_back(each.setting);
            // Every untaken setting must carry a non-empty reason.
            EXPECT_FALSE(each.why.empty());
        }
        EXPECT_EQ(untaken, c.untaken);
        // desktop() has a value exactly when fewer than three settings are untaken. The last two
        // rows list all three, so they expect no desktop; the XFCE row lists two and expects one.
        EXPECT_EQ(settings.desktop().has_value(), c.untaken.size() < 3);
    }
}

TEST(DesktopSession, AnUntakenSettingIsNamedWithTheDesktopsReason)
{
    // An empty list gives an empty string, not a sentence with nothing in it.
    EXPECT_EQ(describeUntaken({}), "");
    EXPECT_EQ(describeUntaken({{Setting::WheelLines, "GNOME has no setting for the lines a wheel notch scrolls"}}),
              "this desktop does not take the wheel lines (GNOME has no setting for the lines a wheel notch scrolls)");
    // The first setting reads "does not take the ..." and each later one is joined by "; nor the
    // ...", each followed by its reason in parentheses.
    EXPECT_EQ(describeUntaken({{Setting::PointerSpeed, "a"}, {Setting::DoubleClickTime, "b"}}),
              "this desktop does not take the pointer speed (a); nor the double-click time (b)");
}

} // namespace
} // namespace pelmo::platform
