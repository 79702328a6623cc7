/*
 * Tests ExternalFileDialog, which finds a desktop file chooser on PATH, runs it as a child process
 * with an argument vector and takes its printed answer as the chosen path. The exit status
 * separates a cancel from a failure. The fixture puts a temporary bin folder first on PATH with
 * shell-script choosers that record their arguments and answer from files beside them. It also
 * builds a headless window system on the real clock with an owner window. A timer on that owner
 * shows whether the message loop keeps running during a run, and whether the owner is disabled
 * then. XDG_CURRENT_DESKTOP decides whether zenity or kdialog is preferred.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/dialogs/ExternalFileDialog.h"
#include "platform/files/AtomicFile.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "ScopedVariable.h"
#include "tests/platform/TemporaryFolder.h"

using namespace pelmo;
using namespace pelmo::platform;
using Kind = ExternalFileDialog::Outcome::Kind;

namespace {

// A stand-in for the desktop's chooser: it writes its arguments to "args"
// beside itself (each ending in a NUL), prints "answer" when there is one,
// sleeps "pause" seconds when asked, and exits with "status" (0 unless
// given).
constexpr const char* fakeChooser = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s\0' "$@" > "$here/args"
if [ -f "$here/pause" ]; then sleep "$(cat "$here/pause")"; fi
if [ -f "$here/answer" ]; then cat "$here/answer"; fi
exit "$(cat "$here/status" 2>/dev/null || echo 0)"
)sh";


void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A headless screen on the real clock (the chooser is a real process), an
// owner window, and a folder first on PATH that holds the fake choosers.
struct ExternalChooser : ::testing::Test {
    // A missing PATH leaves only the bin folder. GNOME is set so that zenity, not kdialog, is the
    // preferred chooser unless a test sets KDE.
    ExternalChooser() : path("PATH", bin.path() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "")),
                        desktop("XDG_CURRENT_DESKTOP", "GNOME")
    {
        auto backend = std::make_unique<HeadlessDisplay>();
        display = backend.get();
        display->useRealClock();
        windows = std::make_unique<WindowSystem>(std::move(backend));
        windows->registerClass(WindowClass{"MainWnd", 0, &ExternalChooser::ownerProcedure});
        CreateStruct params;
        params.className = "MainWnd";
        params.style = WS_POPUP | WS_VISIBLE;
        params.width = params.height = 100;
        owner = windows->createWindow(params);
        // The title holds quotes and a $(...) command. If it ever reached a shell,
        // /tmp/pelmo-no-shell would be created, and the first test checks that it is not.
        request.title = "Load the \"best\" profile; $(touch /tmp/pelmo-no-shell)";
        request.folder = profiles.path();
        request.fileName = "profile.zrp";
        request.filters = {{"ZR profile (*.zrp)", {"*.zrp"}}, {"All files", {"*"}}};
        request.defaultExtension = "zrp";
    }

    void install(const std::string& name)
    {
        // The script is written to bin under the chooser's name and made executable, so the PATH
        // search finds it.
        writeText(bin.file(name), fakeChooser);
        ::chmod(bin.file(name).c_str(), 0755);
    }
    std::vector<std::string> arguments() const
    {
        // Splits on NUL, matching the script's printf '%s\0', so arguments that contain spaces or
        // newlines come back unchanged.
        std::ifstream in(bin.file("args"), std::ios::binary);
        std::vector<std::string> result;
        for (std::string argument; std::getline(in, argument, '\0');)
            result.push_back(argument);
        return result;
    }
    std::unique_ptr<ExternalFileDialog> chooser()
    {
        // find gives null when no known chooser is on PATH. The owner is set only on a chooser
        // that was found.
        auto found = ExternalFileDialog::find(*windows);
        if (found)
            found->setOwner(owner);
        return found;
    }

    static LResult ownerProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam,
                                  LParam lParam)
    {
        // At each tick, records whether the owner was enabled at least once, so a single enabled
        // tick fails the disabled check.
        if (message == WM_TIMER) {
            ++ticks;
            ownerEnabledDuringRun = ownerEnabledDuringRun || windows.isEnabled(window);
        }
        return windows.defWindowProc(window, message, wParam, lParam);
    }
    // Static because the window procedure is a plain function pointer with no fixture. Tests that
    // read them reset them first.
    static inline int ticks = 0;
    static inline bool ownerEnabledDuringRun = false;

    test::TemporaryFolder bin;
    test::TemporaryFolder profiles;
    test::ScopedVariable path;
    test::ScopedVariable desktop;
    HeadlessDisplay* display = nullptr;
    std::unique_ptr<WindowSystem> windows;
    WindowHandle owner = NoWindow;
    FileRequest request;
};

} // namespace

TEST_F(ExternalChooser, ZenityIsRunWithAnArgumentVectorAndItsAnswerIsTakenAsItIs)
{
    install("zenity");
    auto dialog = chooser();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tool(), ExternalFileDialog::Tool::Zenity);
    // The spaces, quotes and $HOME must come back literally, with only the trailing newline
    // removed.
    const std::string chosen = profiles.path() + "/my profiles/it's \"best\" $HOME.zrp";
    writeText(bin.file("answer"), chosen + "\n");
    EXPECT_EQ(dialog->openFile(request), chosen);
    // The start file joins the request's folder and file name. Each filter becomes "name |
    // patterns".
    EXPECT_EQ(arguments(), (std::vector<std::string>{
                               "--file-selection", "--title=" + request.title,
                               "--filename=" + profiles.path() + "/profile.zrp",
                               "--file-filter=ZR profile (*.zrp) | *.zrp", "--file-filter=All files | *"}));
    struct stat info {};
    EXPECT_NE(::stat("/tmp/pelmo-no-shell", &info), 0) << "the title reached a shell";

    // Saving asks zenity to confirm a replacement; a typed name without an
    // extension gets the default one.
    writeText(bin.file("answer"), profiles.path() + "/best\n");
    // A name without an extension gets the default one: "best" becomes "best.zrp".
    EXPECT_EQ(dialog->saveFile(request), profiles.path() + "/best.zrp");
    const std::vector<std::string> saveArguments = arguments();
    ASSERT_GE(saveArguments.size(), 3u);
    EXPECT_EQ(saveArguments[1], "--save");
    EXPECT_EQ(saveArguments[2], "--confirm-overwrite");
    // ... unless a file of that name exists, which nobody asked about.
    writeText(profiles.file("best.zrp"), "keep");
    // When best.zrp already exists, the answer is kept as "best". The chooser confirmed replacing
    // only the name that was typed, so adding the extension could replace a file nobody was asked
    // about.
    EXPECT_EQ(dialog->saveFile(request), profiles.path() + "/best");
}

TEST_F(ExternalChooser, CancellingGivesNoneAndAChooserThatFailsIsReported)
{
    install("zenity");
    auto dialog = chooser();
    ASSERT_TRUE(dialog);
    struct Case {
        std::string status;
        std::string answer;
        Kind kind;
    };
    // Status 1, or status 0 with nothing printed, counts as a cancel. Any other status is a
    // failure even if a path was printed, the path is dropped, and the error names the status.
    const Case cases[] = {
        {"1", "", Kind::Cancelled},
        {"0", "", Kind::Cancelled},
        {"5", profiles.file("late.zrp"), Kind::Failed},
        {"255", "", Kind::Failed},
    };
    for (const Case& row : cases) {
        writeText(bin.file("status"), row.status);
        writeText(bin.file("answer"), row.answer);
        const ExternalFileDialog::Outcome outcome = dialog->run(false, request);
        EXPECT_EQ(outcome.kind, row.kind) << "status " << row.status;
        EXPECT_TRUE(outcome.path.empty());
        if (row.kind == Kind::Failed) {
            EXPECT_NE(outcome.error.find("status " + row.status), std::string::npos) << outcome.error;
        }
    }
    // The last row left status 255 in place, so openFile gives nullopt and keeps the error for
    // lastError.
    EXPECT_EQ(dialog->openFile(request), std::nullopt);
    EXPECT_FALSE(dialog->lastError().empty());

    // A chooser whose program does not exist fails with "cannot run" instead of counting as a
    // cancel.
    ExternalFileDialog missing(*windows, ExternalFileDialog::Tool::Zenity, bin.file("gone"));
    const ExternalFileDialog::Outcome outcome = missing.run(false, request);
    EXPECT_EQ(outcome.kind, Kind::Failed);
    EXPECT_NE(outcome.error.find("cannot run"), std::string::npos) << outcome.error;
}

TEST_F(ExternalChooser, OnAKdeDesktopKdialogIsPreferredWithItsOwnSyntax)
{
    install("zenity");
    install("kdialog");
    test::ScopedVariable kde("XDG_CURRENT_DESKTOP", "KDE");
    auto dialog = chooser();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tool(), ExternalFileDialog::Tool::KDialog);
    writeText(bin.file("answer"), profiles.file("a.zrp") + "\n");
    EXPECT_EQ(dialog->saveFile(request), profiles.file("a.zrp"));
    // kdialog takes the title as a separate argument and the start path after the mode. Its
    // filters are "patterns|name" lines joined by newlines, the reverse order of zenity's.
    EXPECT_EQ(arguments(), (std::vector<std::string>{"--title", request.title, "--getsavefilename",
                                                     profiles.path() + "/profile.zrp",
                                                     "*.zrp|ZR profile (*.zrp)\n*|All files"}));
}

TEST_F(ExternalChooser, WithoutAChooserOnThePathThereIsNone)
{
    // PATH now holds the empty fake bin, an empty entry and a relative one, and none of them
    // yields a chooser.
    test::ScopedVariable onlyBin("PATH", bin.path() + "::relative");
    EXPECT_EQ(chooser(), nullptr);
}

TEST_F(ExternalChooser, TheWindowsKeepRunningWhileTheChooserIsOpenAndTheOwnerTakesNoInput)
{
    install("zenity");
    auto dialog = chooser();
    ASSERT_TRUE(dialog);
    // The chooser sleeps 0.3 s. With a 20 ms timer that allows about 15 ticks, and at least 5 are
    // required to show the loop kept dispatching messages.
    writeText(bin.file("pause"), "0.3");
    writeText(bin.file("answer"), profiles.file("a.zrp"));
    ticks = 0;
    ownerEnabledDuringRun = false;
    windows->setTimer(owner, 1, 20);
    EXPECT_EQ(dialog->openFile(request), profiles.file("a.zrp"));
    windows->killTimer(owner, 1);
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(ownerEnabledDuringRun);
    // The owner is disabled while the chooser runs and enabled again once it returns.
    EXPECT_TRUE(windows->isEnabled(owner));
}
