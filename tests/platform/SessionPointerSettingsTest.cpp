/*
 * Checks SessionPointerSettings, which keeps the double-click time, wheel lines and pointer speed
 * in a session store file and, given a display, applies them there. read() rereads the file on
 * every call and falls back value by value for anything missing or out of range. write() stores
 * the values before applying them, so a failure to apply still leaves them stored.
 * forThisSession() puts the store in a private per-user folder and refuses it once that folder is
 * replaced by a link.
 */
#include "platform/session/SessionPointerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ScopedVariable.h"
#include "TemporaryFolder.h"
#include "XvfbServer.h"
#include "platform/x11/X11PointerControl.h"

namespace pelmo::platform {
namespace {

TEST(SessionPointerSettings, KeepsTheValuesForTheSessionAndSurvivesAGarbledStore)
{
    test::TemporaryFolder folder;
    // No display is given, so write() only touches the store file.
    SessionPointerSettings settings(folder.file("pointer-settings"), std::nullopt);
    EXPECT_EQ(settings.read(), PointerValues{}); // nothing stored yet: the usual desktop values

    const PointerValues applied{900, 7, 14};
    ASSERT_TRUE(settings.write(applied));
    EXPECT_EQ(SessionPointerSettings(folder.file("pointer-settings"), std::nullopt).read(), applied);

    // The valid wheel_lines=4 is kept, while the negative double-click time and the speed 99 fall
    // back to 500 and 10, and the unknown line is ignored. The same object sees the new text, so
    // read() does not cache.
    std::ofstream(folder.file("pointer-settings")) << "wheel_lines=4\ndouble_click_ms=-3\npointer_speed=99\nnoise\n";
    EXPECT_EQ(settings.read(), (PointerValues{500, 4, 10}));
}

TEST(SessionPointerSettings, SetsThePointerSpeedOnAReachableXServer)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    test::TemporaryFolder folder;
    SessionPointerSettings settings(folder.file("pointer-settings"), server.display());
    ASSERT_TRUE(settings.write({600, 2, 16}));
    EXPECT_EQ(settings.read(), (PointerValues{600, 2, 16}));

    // The libinput scale runs from -1 to 1 with the unaccelerated speed in the middle.
    EXPECT_FLOAT_EQ(X11PointerControl::libinputAccelSpeed(10), 0.0f);
    // Worked through (speed − 10) / 10, 20 gives 1 and 2 gives −0.8. Since 0 gives −0.9 rather
    // than −1 and 99 gives 1, speeds are held to 1 through 20 first.
    EXPECT_FLOAT_EQ(X11PointerControl::libinputAccelSpeed(20), 1.0f);
    EXPECT_FLOAT_EQ(X11PointerControl::libinputAccelSpeed(2), -0.8f);
    EXPECT_FLOAT_EQ(X11PointerControl::libinputAccelSpeed(0), -0.9f);
    EXPECT_FLOAT_EQ(X11PointerControl::libinputAccelSpeed(99), 1.0f);
}

TEST(SessionPointerSettings, ReportsADisplayThatCannotBeReached)
{
    test::TemporaryFolder folder;
    // No server answers on this display, so applying must fail.
    SessionPointerSettings settings(folder.file("pointer-settings"), ":4711");
    std::string error;
    EXPECT_FALSE(settings.write({600, 2, 16}, &error));
    EXPECT_NE(error.find(":4711"), std::string::npos);
    EXPECT_EQ(settings.read().wheelScrollLines, 2u); // the session store still holds what it could
}

TEST(SessionPointerSettings, WithoutARuntimeFolderTheStoreIsInAFolderOfThisUsersOwn)
{
    test::TemporaryFolder temporary;
    test::ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedVariable tmpdir("TMPDIR", temporary.path());
    test::ScopedVariable display("DISPLAY", std::nullopt);
    test::ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
    test::ScopedVariable desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    test::ScopedVariable sway("SWAYSOCK", std::nullopt);
    const std::string folder = temporary.file("pelmo-" + std::to_string(::getuid()));

    auto settings = SessionPointerSettings::forThisSession();
    EXPECT_EQ(settings->storeFile(), folder + "/pointer-settings");
    struct stat info {};
    // The folder exists with mode 0700 before anything is written, so forThisSession() already
    // prepares it.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(settings->write({700, 3, 12}));
    EXPECT_EQ(SessionPointerSettings::forThisSession()->read(), (PointerValues{700, 3, 12}));

    // A link put in the folder's place is refused: nothing is read through
    // it and nothing is written.
    test::TemporaryFolder elsewhere;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory_symlink(elsewhere.path(), folder);
    auto refused = SessionPointerSettings::forThisSession();
    std::string error;
    EXPECT_FALSE(refused->write({700, 3, 12}, &error));
    EXPECT_NE(error.find(folder + " is not a folder"), std::string::npos) << error;
    EXPECT_EQ(refused->read(), PointerValues{});
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

} // namespace
} // namespace pelmo::platform
