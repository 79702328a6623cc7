/*
 * Tests two file choosers. BuiltinFileDialog shows a CFileChooserWnd modal over an owner window on
 * a headless screen. DesktopFileDialog offers an external desktop chooser on X11 and falls back to
 * the builtin one. Each builtin test registers a whenShown callback that drives the chooser with
 * clicks and keys while the dialog runs its own loop. openFile or saveFile returns once the
 * chooser closes, with the chosen path or nullopt. ProfileFolders supplies a temporary tree with
 * hidden entries, a non-profile file and a subfolder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/x11/X11Display.h"
#include "ScopedVariable.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/support/XvfbServer.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListUI.h"
#include "ui/dialogs/BuiltinFileDialog.h"
#include "ui/dialogs/CFileChooserWnd.h"
#include "ui/dialogs/DesktopFileDialog.h"

using namespace pelmo;
using namespace pelmo::platform;
using namespace pelmo::ui;

namespace {

// Binary mode writes the text byte for byte, and the temporary stream closes at the end of the
// statement.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }


// A folder of profiles: two at the top beside a text file and a hidden
// profile, a hidden folder, and a folder "Games" with two more.
struct ProfileFolders {
    ProfileFolders()
    {
        writeText(root.file("profile.zrp"), "p");
        writeText(root.file("notes.txt"), "n");
        writeText(root.file(".hidden.zrp"), "h");
        writeText(root.file("Zeta.zrp"), "z");
        ::mkdir(root.file(".config").c_str(), 0700);
        ::mkdir(root.file("Games").c_str(), 0700);
        writeText(root.file("Games/best.zrp"), "b");
        // A name with spaces and double quotes checks that such names survive listing and
        // selection.
        writeText(root.file("Games/a \"b\" c.zrp"), "a");
    }
    test::TemporaryFolder root;
};

LResult mainProcedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // The owner window needs no behaviour of its own.
    return windows.defWindowProc(window, message, wParam, lParam);
}

// The chooser on a headless screen, modal over a main window.
struct BuiltinChooser : ::testing::Test {
    BuiltinChooser() : dialog(*screen.windows)
    {
        screen.windows->registerClass(WindowClass{"MainWnd", 0, &mainProcedure});
        CreateStruct params;
        params.className = "MainWnd";
        params.style = WS_POPUP | WS_VISIBLE;
        params.x = 200;
        params.y = 100;
        params.width = 1000;
        params.height = 700;
        owner = screen.windows->createWindow(params);
        // The dialog is modal over this owner: the owner is disabled while the chooser is up and
        // enabled again afterwards.
        dialog.setOwner(owner);
        request.title = "Load profile";
        request.folder = folders.root.path();
        request.fileName = "profile.zrp";
        // The first filter is in force when the chooser opens, so notes.txt is not listed.
        // defaultExtension is appended to names typed without one.
        request.filters = {{"ZR profile (*.zrp)", {"*.zrp"}}, {"All files", {"*"}}};
        request.defaultExtension = "zrp";
    }

    HeadlessDisplay& display() { return *screen.display; }
    static std::vector<std::string> texts(CFileChooserWnd& chooser, const char* listName)
    {
        auto* list = static_cast<CListUI*>(chooser.Manager().LookupControl(listName));
        std::vector<std::string> result;
        for (int i = 0; i < list->GetCount(); ++i)
            result.push_back(list->GetItemAt(i)->GetText());
        return result;
    }
    // The screen point in the middle of a control, or of a list's item.
    Point centre(CFileChooserWnd& chooser, CControlUI* control)
    {
        const Rect at = control->GetPos();
        // Control positions are in the chooser's client coordinates, while the display takes
        // screen points.
        return screen.windows->clientToScreen(chooser.GetHWND(), Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    }
    void click(CFileChooserWnd& chooser, const char* name)
    {
        // Running until idle first finishes layout, so the position read is current.
        display().runUntilIdle();
        const Point at = centre(chooser, chooser.Manager().LookupControl(name));
        display().click(at.x, at.y);
    }
    void clickItem(CFileChooserWnd& chooser, const char* listName, int index, int times = 1)
    {
        display().runUntilIdle();
        auto* list = static_cast<CListUI*>(chooser.Manager().LookupControl(listName));
        const Point at = centre(chooser, list->GetItemAt(index));
        for (int i = 0; i < times; ++i)
            display().click(at.x, at.y);
    }
    // Empties the name edit and types into it.
    void typeName(CFileChooserWnd& chooser, const std::string& text)
    {
        // Setting the text directly empties the edit. The click then focuses it so the typed text
        // goes there.
        chooser.Manager().LookupControl(CFileChooserWnd::nameEditName)->SetText({});
        click(chooser, CFileChooserWnd::nameEditName);
        display().typeText(text);
    }
    std::string status(CFileChooserWnd& chooser)
    {
        return chooser.Manager().LookupControl(CFileChooserWnd::statusLabelName)->GetText();
    }

    test::HeadlessScreen screen;
    ProfileFolders folders;
    BuiltinFileDialog dialog;
    WindowHandle owner = NoWindow;
    FileRequest request;
};

} // namespace

TEST_F(BuiltinChooser, NavigatesIntoAFolderByDoubleClickAndPicksAFile)
{
    // The callback runs with the chooser shown, inside the dialog's loop, so everything here
    // happens before openFile returns.
    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        EXPECT_FALSE(screen.windows->isEnabled(owner));
        EXPECT_EQ(screen.windows->owner(chooser.GetHWND()), owner);
        EXPECT_EQ(chooser.Folder(), folders.root.path());
        // Hidden entries are left out and ".." comes first. profile.zrp is listed before Zeta.zrp,
        // so the order is not plain byte order.
        EXPECT_EQ(texts(chooser, CFileChooserWnd::folderListName), (std::vector<std::string>{"..", "Games"}));
        EXPECT_EQ(texts(chooser, CFileChooserWnd::fileListName),
                  (std::vector<std::string>{"profile.zrp", "Zeta.zrp"}));
        EXPECT_EQ(chooser.Manager().LookupControl(CFileChooserWnd::nameEditName)->GetText(), "profile.zrp");

        // Two clicks on item 1, Games, make a double click that enters the folder.
        clickItem(chooser, CFileChooserWnd::folderListName, 1, 2);
        EXPECT_EQ(chooser.Folder(), folders.root.file("Games"));
        EXPECT_EQ(texts(chooser, CFileChooserWnd::fileListName),
                  (std::vector<std::string>{"a \"b\" c.zrp", "best.zrp"}));
        clickItem(chooser, CFileChooserWnd::fileListName, 0);
        EXPECT_EQ(chooser.Manager().LookupControl(CFileChooserWnd::nameEditName)->GetText(), "a \"b\" c.zrp");
        click(chooser, CFileChooserWnd::okButtonName);
    });
    EXPECT_EQ(dialog.openFile(request), folders.root.file("Games/a \"b\" c.zrp"));
    // After the chooser closes, the owner is enabled and active again.
    EXPECT_TRUE(screen.windows->isEnabled(owner));
    EXPECT_EQ(screen.windows->activeWindow(), owner);
}

TEST_F(BuiltinChooser, KeysEnterAFolderAcceptATypedPathAndCancel)
{
    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        // Return on a selected folder enters it; on the edit it accepts.
        clickItem(chooser, CFileChooserWnd::folderListName, 1);
        display().pressKey(VK_RETURN);
        EXPECT_EQ(chooser.Folder(), folders.root.file("Games"));
        clickItem(chooser, CFileChooserWnd::folderListName, 0);
        display().pressKey(VK_RETURN);
        EXPECT_EQ(chooser.Folder(), folders.root.path());
        // The typed path is resolved against the current folder, and "best" is completed to
        // best.zrp.
        typeName(chooser, "Games/best");  // the default extension completes it
        display().pressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.openFile(request), folders.root.file("Games/best.zrp"));

    // Escape and Cancel both close the chooser without a path.
    dialog.setWhenShown([&](CFileChooserWnd&) { display().pressKey(VK_ESCAPE); });
    EXPECT_EQ(dialog.openFile(request), std::nullopt);
    dialog.setWhenShown([&](CFileChooserWnd& chooser) { click(chooser, CFileChooserWnd::cancelButtonName); });
    EXPECT_EQ(dialog.saveFile(request), std::nullopt);
    EXPECT_TRUE(screen.windows->isEnabled(owner));
}

TEST_F(BuiltinChooser, OpeningAMissingFileOrAFifoKeepsTheChooserOpenAndSaysWhich)
{
    // mkfifo makes a named pipe: an entry that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(folders.root.file("pipe.zrp").c_str(), 0600), 0);
    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        typeName(chooser, "missing");
        display().pressKey(VK_RETURN);
        EXPECT_FALSE(chooser.IsClosed());
        EXPECT_EQ(status(chooser), "missing does not exist.");
        // A FIFO exists, but is no file to load.
        typeName(chooser, "pipe.zrp");
        display().pressKey(VK_RETURN);
        EXPECT_FALSE(chooser.IsClosed());
        EXPECT_EQ(status(chooser), "pipe.zrp is a FIFO, not a regular file.");
        // A folder typed in the edit is entered.
        typeName(chooser, folders.root.file("Games"));
        display().pressKey(VK_RETURN);
        EXPECT_EQ(chooser.Folder(), folders.root.file("Games"));
        display().pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.openFile(request), std::nullopt);
}

TEST_F(BuiltinChooser, SavingAddsTheExtensionAndReplacingAFileTakesASecondOk)
{
    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        // Saving under a new name appends the default extension, and the file need not exist.
        typeName(chooser, "new one");
        display().pressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.saveFile(request), folders.root.file("new one.zrp"));

    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        typeName(chooser, "Zeta");
        // Replacing an existing file takes two OKs; the first only warns in the status label.
        click(chooser, CFileChooserWnd::okButtonName);
        EXPECT_FALSE(chooser.IsClosed());
        EXPECT_EQ(status(chooser), "Zeta.zrp exists already. Press OK again to replace it.");
        click(chooser, CFileChooserWnd::okButtonName);
    });
    EXPECT_EQ(dialog.saveFile(request), folders.root.file("Zeta.zrp"));

    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        // A path into a missing folder is refused, with a status saying it does not exist.
        typeName(chooser, "no such folder/x.zrp");
        display().pressKey(VK_RETURN);
        EXPECT_NE(status(chooser).find("does not exist"), std::string::npos) << status(chooser);
        display().pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.saveFile(request), std::nullopt);
}

TEST_F(BuiltinChooser, QuittingWhileTheChooserIsUpClosesItWithoutAnAnswer)
{
    WindowHandle shown = NoWindow;
    dialog.setWhenShown([&](CFileChooserWnd& chooser) {
        shown = chooser.GetHWND();
        // A quit posted while the chooser is up ends its loop. The chooser window is destroyed,
        // nothing is returned, and the owner is enabled again.
        screen.windows->postQuitMessage(0);
    });
    EXPECT_EQ(dialog.openFile(request), std::nullopt);
    EXPECT_FALSE(screen.windows->isWindow(shown));
    EXPECT_TRUE(screen.windows->isEnabled(owner));
}

TEST(DesktopFileDialog, TheDesktopsChooserIsUsedOnlyOnX11AndGivesWayToOursWhenItFails)
{
    test::TemporaryFolder bin;
    // A zenity script placed first on PATH exits with status 255, so the external chooser fails.
    writeText(bin.file("zenity"), "#!/bin/sh\nexit 255\n");
    ::chmod(bin.file("zenity").c_str(), 0755);
    test::ScopedVariable path("PATH", bin.path() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
    test::ScopedVariable noChoice("PELMO_FILE_DIALOG", std::nullopt);
    FileRequest request;
    request.title = "Load profile";
    request.folder = bin.path();

    {
        test::HeadlessScreen screen;
        // On the headless screen no external chooser is offered.
        EXPECT_EQ(DesktopFileDialog(*screen.windows).external(), nullptr);
    }

    test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start";
    ui::UIApplication app;
    std::string error;
    std::unique_ptr<WindowSystem> windows = WindowSystem::open(WindowSystem::Choice::X11, xvfb.display(), &error);
    ASSERT_TRUE(windows) << error;
    {
        // PELMO_FILE_DIALOG=builtin turns the external chooser off even on X11.
        test::ScopedVariable builtin("PELMO_FILE_DIALOG", "builtin");
        EXPECT_EQ(DesktopFileDialog(*windows).external(), nullptr);
    }
    DesktopFileDialog dialog(*windows);
    ASSERT_NE(dialog.external(), nullptr);
    int choosersShown = 0;
    dialog.builtin().setWhenShown([&](CFileChooserWnd& chooser) {
        ++choosersShown;
        chooser.Cancel();
    });
    // The failing external chooser gives way to the builtin one, shown exactly once, and
    // external() is null afterwards.
    EXPECT_EQ(dialog.openFile(request), std::nullopt);
    EXPECT_EQ(choosersShown, 1);
    EXPECT_EQ(dialog.external(), nullptr);
}
