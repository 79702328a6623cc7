/*
 * Drives the program's macro page through its window, with clicks at control centres, keys sent to
 * the headless display, and direct calls to the page controller's OnCommand. Each test then
 * compares what the name and event lists show with what the settings store holds, and checks the
 * notices gathered in messages, the popups counted by shown, and the files written. SetUp gives
 * the page controller the scripted file dialog before switching to page 2, so every test starts on
 * the macro page with no macros. Helpers read list rows by label position and turn records into
 * text through eventListText, so the screen and the store can be compared string for string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "app/macros/MacroEventText.h"
#include "app/pages/MacroPageController.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoredText.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CContainerUI.h"

using namespace pelmo;
using namespace std::chrono_literals;
namespace n = pelmo::app::names;
using Texts = std::vector<std::string>;

namespace {

// How the event list shows a left click's press and release in English.
const std::string kLeftDown = "Left Click         Down ";
// Both texts keep the list's padding spaces, and comparisons need them exactly.
const std::string kLeftUp = "Left Click         Up   ";

// The program on its macro page, with scripted file dialogs and the texts
// both lists show next to what the records hold.
class MacroPage : public test::ProgramTest {
protected:
    // An ASSERT that fails here ends the test before its body runs, so no test runs on a
    // half-started program.
    void SetUp() override
    {
        test::ProgramTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(settle());
        // The dialog is handed over before any button is clicked, so Export and Import read their
        // answers from `dialogs` and never open a real dialog.
        window().MacroPage()->setFileDialog(&dialogs);
        click(n::kMacroManageBtn.name);
        // Page index 2 is the macro page, the third header switch.
        ASSERT_EQ(window().currentPage(), 2);
    }

    app::MacroPageController& page() { return *window().MacroPage(); }
    app::SettingsStore& store() { return program->Store(); }
    ui::CListUI& list(const app::names::ControlName& name) { return *dynamic_cast<ui::CListUI*>(control(name.name)); }

    // The text of the `index`-th label of each row of a list.
    Texts shownTexts(const app::names::ControlName& name, int index)
    {
        Texts texts;
        ui::CListUI& shown = list(name);
        // Each list element is a container whose first item is the row container. `index` picks a
        // label in that row: 0 is the name in the name list, 1 is the event text in the event
        // list.
        for (int i = 0; i < shown.GetCount(); ++i) {
            auto* element = dynamic_cast<ui::CContainerUI*>(shown.GetItemAt(i));
            auto* row = dynamic_cast<ui::CContainerUI*>(element->GetItemAt(0));
            texts.push_back(row->GetItemAt(index)->GetText());
        }
        return texts;
    }
    Texts names() { return shownTexts(n::kMacroNameList, 0); }
    Texts events() { return shownTexts(n::kMacroItemList, 1); }
    Texts storedNames()
    {
        Texts texts;
        // Reads only the first macroCount slots, so slots left over after a delete do not appear.
        for (int slot = 0; slot < store().macroCount; ++slot)
            texts.emplace_back(app::fieldText(store().macros[slot].name));
        return texts;
    }
    // What the event list of macro `slot` would show, from its record.
    Texts storedEvents(int slot)
    {
        // Builds the same strings the event list shows, so a test can compare the list with the
        // record using EXPECT_EQ.
        Texts texts;
        const app::MacroRecord& record = store().macros[slot];
        for (int i = 0; i < record.eventCount; ++i)
            texts.push_back(*app::eventListText(record.events[i], 0));
        return texts;
    }
    void setText(const app::names::ControlName& name, std::string_view text) { control(name.name)->SetText(text); }
    void newMacros(int count)
    {
        // Each click adds one macro. The page names them Macro_1, Macro_2 and so on, and chooses
        // the newest.
        for (int i = 0; i < count; ++i)
            click(n::kMacroNewBtn.name);
    }
    // Clicks the centre of the row on screen instead of selecting it, so the page's own click
    // handling chooses the macro and reloads its events.
    void chooseMacro(int slot) { click(list(n::kMacroNameList).GetItemAt(slot)); }
    // Selects the event directly, without a click.
    void chooseEvent(int index) { list(n::kMacroItemList).SelectItemAt(index); }
    void setEvent(int index, std::string_view kind, std::string_view text, std::string_view action = {})
    {
        // Writes macro 0's record directly, behind the page's back. The list shows the change only
        // after chooseMacro reloads it.
        app::MacroEvent& event = store().macros[0].events[index];
        app::storeFieldText(event.kind, kind);
        app::storeFieldText(event.text, text);
        app::storeFieldText(event.action, action);
    }
    void click(std::string_view name) { test::ProgramTest::click(name); }
    void click(ui::CControlUI* item)
    {
        ASSERT_TRUE(item);
        // The item's position is in client coordinates, so its centre is converted to screen
        // coordinates before the display clicks there.
        const platform::Rect at = item->GetPos();
        const platform::Point screen = windows().clientToScreen(
            window().GetHWND(), platform::Point{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
        display->click(screen.x, screen.y);
    }
    // Returns an empty string when no notice has been shown, which lets tests expect "" after an
    // action that must stay silent.
    std::string lastMessage() { return messages.shown.empty() ? std::string() : messages.shown.back().text; }

    // Holds the answers the next file dialogs return, in order, and records what each dialog was
    // asked.
    platform::ScriptedFileDialog dialogs;
};

TEST_F(MacroPage, NewMacrosAreListedUpToFifteenAndTheSixteenthOpensTheLimitBox)
{
    // Fifteen is the most macros the store holds. All fifteen are listed, and no popup appears.
    newMacros(15);
    EXPECT_EQ(names().size(), 15u);
    EXPECT_EQ(names(), storedNames());
    EXPECT_EQ(names().back(), "Macro_15");
    EXPECT_EQ(shown("PopupWnd"), 0);

    // The sixteenth New adds nothing. It opens the limit popup, and the count and the list stay at
    // 15.
    click(n::kMacroNewBtn.name);
    EXPECT_EQ(int{store().macroCount}, 15);
    EXPECT_EQ(names().size(), 15u);
    EXPECT_EQ(shown("PopupWnd"), 1);
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kMacroLimitPopup);
}

TEST_F(MacroPage, RenamingInPlaceTakesEffectOnEnterWithAStarForATakenName)
{
    newMacros(2);
    chooseMacro(1);
    click(n::kMacroRenameBtn.name);
    // Row names are numbered from 1, so macro_file_name_2 is the second macro's name box.
    auto* edit = dynamic_cast<ui::CEditUI*>(control("macro_file_name_2"));
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->IsReadOnly());
    edit->SetText("Macro_1");
    // Sends the edit's Return notification directly, as pressing Enter would. Because "Macro_1" is
    // taken, the store gets "Macro_1*", and the box becomes read-only again.
    window().Manager().DispatchNotification(edit, "edit_return");
    EXPECT_EQ(storedNames(), (Texts{"Macro_1", "Macro_1*"}));
    EXPECT_EQ(names(), storedNames());
    EXPECT_TRUE(edit->IsReadOnly());
}

TEST_F(MacroPage, EventCommandsChangeTheListAndTheRecordTogether)
{
    newMacros(1);
    chooseMacro(0);
    // "12a" is not a number and "0" is refused, so neither inserts a delay.
    setText(n::kInsertDelayTimeEdit, "12a");
    click(n::kInsertDelayTimeBtn.name);
    EXPECT_EQ(lastMessage(), "Please input the number of the delay time .");
    setText(n::kInsertDelayTimeEdit, "0");
    click(n::kInsertDelayTimeBtn.name);
    EXPECT_EQ(lastMessage(), "The delay time number should not be 0 .");
    EXPECT_TRUE(events().empty());

    // Three events, then a delay after the first.
    page().OnCommand(2202); // left click: down and up
    // With no event chosen, the 50 ms delay goes at the end. The 1500 ms delay then goes after the
    // chosen event 0, and the selection moves to the new delay at index 1.
    setText(n::kInsertDelayTimeEdit, "50");
    click(n::kInsertDelayTimeBtn.name);
    chooseEvent(0);
    setText(n::kInsertDelayTimeEdit, "1500");
    click(n::kInsertDelayTimeBtn.name);
    EXPECT_EQ(events(), (Texts{kLeftDown, "1.500 Sec Delay ", kLeftUp, "0.050 Sec Delay "}));
    EXPECT_EQ(list(n::kMacroItemList).GetCurSel(), 1);

    chooseEvent(0);
    // Inserts the right press and release after event 0, which gives: left down, right down, right
    // up, 1.500 delay, left up, 0.050 delay.
    page().OnCommand(2205); // right click after the first event
    EXPECT_EQ(events()[1], "Right Click        Down ");
    EXPECT_EQ(events()[2], "Right Click        Up   ");

    // Editing a delay changes only a delay.
    chooseEvent(0);
    // Event 0 is a press, so the edit leaves it alone. Index 3 is the 1.500 delay, which becomes
    // 0.007.
    setText(n::kEditDelayTimeEdit, "7");
    click(n::kEditDelayTimeBtn.name);
    EXPECT_EQ(events()[0], kLeftDown);
    chooseEvent(3);
    click(n::kEditDelayTimeBtn.name);
    EXPECT_EQ(events()[3], "0.007 Sec Delay ");
    // A negative value is refused with the same notice as 0.
    setText(n::kEditDelayTimeEdit, "-3");
    click(n::kEditDelayTimeBtn.name);
    EXPECT_EQ(lastMessage(), "The delay time number to be edit should not be 0 .");

    chooseEvent(3);
    // Removes the 0.007 delay, which leaves 5 events. The list and the record still agree.
    click(n::kDeleteMouseEventBtn.name);
    EXPECT_EQ(events().size(), 5u);
    EXPECT_EQ(events(), storedEvents(0));
}

// The three delay boxes offer 50 ms from the start and through a language
// change, so a recording with a fixed delay and an inserted delay work
// without typing first.
TEST_F(MacroPage, TheDelayBoxesHoldFiftyAtStartAndAfterALanguageChange)
{
    newMacros(1);
    chooseMacro(0);
    auto* languages = dynamic_cast<ui::CComboUI*>(control(n::kSelectLanguageCmb.name));
    ASSERT_NE(languages, nullptr);
    auto* useDefault = dynamic_cast<ui::COptionUI*>(control(n::kInsertDefaultDelayOption.name));
    ASSERT_NE(useDefault, nullptr);
    // Checks language 0 first, then 2, and switches the combo only when that language is not
    // already active.
    for (int language : {0, 2}) {
        SCOPED_TRACE(language);
        if (language != program->LanguageIndex()) {
            languages->SelectItemAt(language);
            windows().loop().runUntilIdle();
            ASSERT_EQ(program->LanguageIndex(), language);
        }
        for (const app::names::ControlName* edit :
             {&n::kDefaultDelayTimeEdit, &n::kInsertDelayTimeEdit, &n::kEditDelayTimeEdit})
            EXPECT_EQ(control(edit->name)->GetText(), "50") << edit->name;
        // Clearing the notices lets lastMessage show only what this round's actions produced.
        messages.shown.clear();

        // With the box still at 50, Insert appends a 0.050 delay without any typing.
        click(n::kInsertDelayTimeBtn.name);
        EXPECT_EQ(lastMessage(), "");
        ASSERT_FALSE(storedEvents(0).empty());
        EXPECT_EQ(storedEvents(0).back(), "0.050 Sec Delay ");

        // Clicking the option toggles it, so it is clicked only when it is off.
        if (!useDefault->IsSelected())
            click(n::kInsertDefaultDelayOption.name);
        ASSERT_TRUE(useDefault->IsSelected());
        click(n::kMacroRecordBtn.name);
        EXPECT_EQ(lastMessage(), "");
        EXPECT_TRUE(page().recording());
        click(n::kMacroRecordStopBtn.name);
        EXPECT_FALSE(page().recording());
    }
}

// A click is a press and a release; a macro near its 256 events takes both
// or neither, and says so once.
TEST_F(MacroPage, AClickGoesInWholeOrIsRefusedWithOneNotice)
{
    // held is the number of events already in the macro, after is the expected count once a click
    // is added, and notices is the number of messages expected.
    struct Case {
        int held;
        std::size_t after;
        std::size_t notices;
    } cases[] = {{254, 256, 0}, {255, 255, 1}, {256, 256, 1}};
    int slot = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.held);
        newMacros(1);
        chooseMacro(slot);
        // Fills the new macro with single events so it reaches the wanted count before the click
        // is tried.
        for (int i = 0; i < each.held; ++i)
            page().OnCommand(2200); // left button up
        ASSERT_EQ(storedEvents(slot).size(), static_cast<std::size_t>(each.held));
        messages.shown.clear();

        page().OnCommand(2202); // left click: down and up
        const Texts stored = storedEvents(slot);
        EXPECT_EQ(stored.size(), each.after);
        EXPECT_EQ(events(), stored);
        EXPECT_EQ(messages.shown.size(), each.notices);
        if (each.notices == 0)
            EXPECT_EQ(Texts(stored.end() - 2, stored.end()), (Texts{kLeftDown, kLeftUp}));
        else
            EXPECT_NE(stored.back(), kLeftDown) << "no press without its release";
        ++slot;
    }
}

// The mouse plays delays that follow one another as one pause of their sum:
// the list shows that one delay, as the record holds it.
TEST_F(MacroPage, ADelayNextToAnotherIsShownAsTheOnePauseTheMouseGets)
{
    newMacros(1);
    chooseMacro(0);
    page().OnCommand(2202); // left click: down and up
    chooseEvent(0);
    setText(n::kInsertDelayTimeEdit, "6");
    click(n::kInsertDelayTimeBtn.name);
    // The 6 ms delay is inserted after event 0 and stays selected at index 1.
    ASSERT_EQ(events(), (Texts{kLeftDown, "0.006 Sec Delay ", kLeftUp}));

    // Right after the delay, then right before it.
    setText(n::kInsertDelayTimeEdit, "1500");
    // Inserting right after the selected delay adds into it: 6 + 1500 = 1506 ms. Inserting after
    // event 0, just before the delay, adds again: 1506 + 4 = 1510 ms.
    click(n::kInsertDelayTimeBtn.name);
    EXPECT_EQ(events(), (Texts{kLeftDown, "1.506 Sec Delay ", kLeftUp}));
    EXPECT_EQ(list(n::kMacroItemList).GetCurSel(), 1);
    chooseEvent(0);
    setText(n::kInsertDelayTimeEdit, "4");
    click(n::kInsertDelayTimeBtn.name);
    EXPECT_EQ(events(), (Texts{kLeftDown, "1.510 Sec Delay ", kLeftUp}));
    EXPECT_EQ(events(), storedEvents(0));

    // Deleting the event between two delays leaves one.
    chooseEvent(2);
    setText(n::kInsertDelayTimeEdit, "90");
    // Inserted after the release at index 2, then a new click follows. This sets up two delays
    // with one event between them.
    click(n::kInsertDelayTimeBtn.name);
    page().OnCommand(2202);
    ASSERT_EQ(events(), (Texts{kLeftDown, "1.510 Sec Delay ", kLeftUp, "0.090 Sec Delay ", kLeftDown, kLeftUp}));
    chooseEvent(2);
    // Deleting the release at index 2 brings 1.510 and 0.090 together, and they become one 1.600
    // delay that stays selected.
    click(n::kDeleteMouseEventBtn.name);
    EXPECT_EQ(events(), (Texts{kLeftDown, "1.600 Sec Delay ", kLeftDown, kLeftUp}));
    EXPECT_EQ(list(n::kMacroItemList).GetCurSel(), 1);
    EXPECT_EQ(events(), storedEvents(0));

    // A macro file may bring delays in a row: editing one makes them one.
    setEvent(1, "t", "0.200");
    setEvent(2, "t", "0.030");
    store().macros[0].eventCount = 4;
    chooseMacro(0);
    ASSERT_EQ(events(), (Texts{kLeftDown, "0.200 Sec Delay ", "0.030 Sec Delay ", kLeftUp}));
    chooseEvent(1);
    setText(n::kEditDelayTimeEdit, "7");
    // The edited delay takes the new 7 ms and absorbs its 30 ms neighbour, which gives 0.037.
    click(n::kEditDelayTimeBtn.name);
    EXPECT_EQ(events(), (Texts{kLeftDown, "0.037 Sec Delay ", kLeftUp}));
    EXPECT_EQ(list(n::kMacroItemList).GetCurSel(), 1);
    EXPECT_EQ(events(), storedEvents(0));
}

TEST_F(MacroPage, DeletingAMacroKeepsNamesAndSlotsAligned)
{
    newMacros(3);
    for (int slot = 0; slot < 3; ++slot) {
        chooseMacro(slot);
        // Gives each macro a different single event: commands 2200, 2203 and 2206 for slots 0, 1
        // and 2.
        page().OnCommand(2200 + static_cast<unsigned>(slot) * 3);
    }
    chooseMacro(0);
    click(n::kMacroDeleteBtn.name);
    EXPECT_EQ(names(), (Texts{"Macro_2", "Macro_3"}));
    // After the delete nothing is chosen, so the event list is empty.
    EXPECT_TRUE(events().empty());
    ui::CListUI& shown = list(n::kMacroNameList);
    for (int i = 0; i < shown.GetCount(); ++i) {
        auto* row = dynamic_cast<ui::CContainerUI*>(dynamic_cast<ui::CContainerUI*>(shown.GetItemAt(i))->GetItemAt(0));
        // Names are renumbered from 1 by row, so the controls still match their slots.
        EXPECT_EQ(row->GetItemAt(0)->GetName(), "macro_file_name_" + std::to_string(i + 1));
    }

    chooseMacro(0);
    // The first slot now holds the former second macro, whose command 2203 recorded a right
    // release.
    EXPECT_EQ(events(), (Texts{"Right Click        Up   "}));
    // The macro store is rewritten at once, with the same size export produces.
    EXPECT_EQ(test::fileBytes(program->Data().macroStorePath()).size(), 2053284u);
}

// A delete moves the later macros down one slot and the buttons that play
// them follow, in the store and in the saved settings, so that a Cancel or
// the next start gives each button the macro it played. The saved settings
// keep what was applied: an edit not applied stays out of them.
TEST_F(MacroPage, ButtonsKeepTheirMacrosWhenADeleteIsFollowedByACancelOrARestart)
{
    newMacros(4);
    click(n::kMainControlBtn.name);
    // Function 15 makes a button play a macro, and its parameter is the macro's 1-based number.
    // Button 3 plays macro 3 and button 4 plays macro 1.
    store().profiles[0].buttonFunction[3] = 15;
    store().profiles[0].buttonParam[3] = 3;
    store().profiles[0].buttonFunction[4] = 15;
    store().profiles[0].buttonParam[4] = 1;
    click(n::kProfileOkBtn.name);
    // OK opens the confirmation popup, and Return answers it, so the profile is applied and saved.
    display->pressKey(pelmo::platform::VK_RETURN);
    ASSERT_TRUE(settle());
    const int appliedRate = store().profiles[0].pollingRateHz;
    // Changes the rate to something other than the applied value, as an edit not yet applied, so
    // the Cancel below has something to take back.
    store().profiles[0].pollingRateHz = appliedRate == 250 ? 125 : 250;

    click(n::kMacroManageBtn.name);
    chooseMacro(0);
    // Deleting macro 1 moves macros 2 to 4 down one slot.
    click(n::kMacroDeleteBtn.name);
    ASSERT_EQ(storedNames(), (Texts{"Macro_2", "Macro_3", "Macro_4"}));

    // What a button of profile 1 plays: a macro's name, or its function.
    const auto plays = [this](int button) -> std::string {
        const app::AppProfile& profile = store().profiles[0];
        const int reference = profile.buttonParam[button];
        if (profile.buttonFunction[button] != 15)
            return "function " + std::to_string(profile.buttonFunction[button]);
        // A reference outside 1..macroCount points at no macro.
        if (reference < 1 || reference > store().macroCount)
            return "no macro " + std::to_string(reference);
        return std::string(app::fieldText(store().macros[reference - 1].name));
    };
    // Button 3 now holds 2 and still plays Macro_3. Button 4's macro is gone, so it falls back to
    // function 9.
    EXPECT_EQ(plays(3), "Macro_3");
    EXPECT_EQ(plays(4), "function 9") << "the deleted macro's button takes its default function";
    // The only notice is the one from the earlier apply. The delete itself is silent.
    EXPECT_EQ(told(), std::vector{applied()}) << "the apply's notice, and nothing from the delete";

    click(n::kMainControlBtn.name);
    click(n::kProfileCancelBtn.name);
    EXPECT_EQ(plays(3), "Macro_3") << "after Cancel";
    EXPECT_EQ(plays(4), "function 9") << "after Cancel";
    // Cancel restores the applied rate but keeps the renumbered button references.
    EXPECT_EQ(int{store().profiles[0].pollingRateHz}, appliedRate);

    // Dropping the program and starting again reads the saved settings and macros back from disk.
    program.reset();
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedNames(), (Texts{"Macro_2", "Macro_3", "Macro_4"}));
    EXPECT_EQ(plays(3), "Macro_3") << "after a restart";
    EXPECT_EQ(plays(4), "function 9") << "after a restart";
}

// Without saved settings a delete has nothing to renumber there and writes
// none; saved settings that cannot be read are left alone and the user is
// told.
TEST_F(MacroPage, ADeleteWritesNoSavedSettingsWhereThereAreNoneAndSaysWhenTheyCannotBeUpdated)
{
    const std::string saved = program->Data().allProfilePath();
    // With no saved settings file, the delete has nothing to renumber and must not create one.
    std::filesystem::remove(saved);
    newMacros(2);
    chooseMacro(0);
    click(n::kMacroDeleteBtn.name);
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_TRUE(messages.shown.empty()) << lastMessage();

    // A directory at the settings path makes the file unreadable and unwritable, and the delete
    // must leave that directory in place.
    std::filesystem::create_directories(saved);
    chooseMacro(0);
    click(n::kMacroDeleteBtn.name);
    EXPECT_EQ(storedNames(), Texts{});
    EXPECT_TRUE(std::filesystem::is_directory(saved));
    // The notice names the problem and the path, while the macro delete itself still happens.
    EXPECT_NE(lastMessage().find("the saved settings could not be updated"), std::string::npos) << lastMessage();
    EXPECT_NE(lastMessage().find(saved), std::string::npos) << lastMessage();
}

TEST_F(MacroPage, ExportAddsTheExtensionAndAnUnreadableImportChangesNothing)
{
    newMacros(2);
    // The export is answered with a name that has no extension, and the import with a file that
    // does not exist.
    dialogs.answers = {home.file("mine"), home.file("missing.zrm")};
    click(n::kMacroExportBtn.name);
    EXPECT_EQ(test::fileBytes(home.file("mine.zrm")).size(), 2053284u);
    // The export dialog opens in the macro files folder, given without its last character.
    EXPECT_EQ(dialogs.asked.back().request.folder, program->Data().macroFilesFolder().substr(0, program->Data().macroFilesFolder().size() - 1));

    // A missing file leaves the list as it was and shows no notice.
    click(n::kMacroImportBtn.name);
    EXPECT_EQ(names(), (Texts{"Macro_1", "Macro_2"}));
    EXPECT_TRUE(messages.shown.empty());

    chooseMacro(1);
    click(n::kMacroDeleteBtn.name);
    EXPECT_EQ(names(), (Texts{"Macro_1"}));
    dialogs.answers = {home.file("mine.zrm")};
    // Importing the exported file replaces the store, so both exported macros come back.
    click(n::kMacroImportBtn.name);
    EXPECT_EQ(names(), (Texts{"Macro_1", "Macro_2"}));
    EXPECT_EQ(test::fileBytes(program->Data().macroStorePath()), test::fileBytes(home.file("mine.zrm")))
        << "an imported file becomes the macro store";
}

TEST_F(MacroPage, RecordingHearsOnlyTheStopButtonAndLeavesItsClickOut)
{
    newMacros(2);
    chooseMacro(1);
    auto* useDefault = dynamic_cast<ui::COptionUI*>(control(n::kInsertDefaultDelayOption.name));
    auto* ignore = dynamic_cast<ui::COptionUI*>(control(n::kIgnoreDelayOption.name));
    // With the default delay on, a box that does not hold a number stops recording before it
    // starts.
    click(n::kInsertDefaultDelayOption.name);
    setText(n::kDefaultDelayTimeEdit, "abc");
    click(n::kMacroRecordBtn.name);
    EXPECT_EQ(lastMessage(), "Please input the number word .");
    EXPECT_FALSE(page().recording());

    click(n::kIgnoreDelayOption.name);
    EXPECT_TRUE(ignore->IsSelected());
    // The delay options exclude each other. The second click turns Ignore off again, so the
    // default delay can be chosen.
    EXPECT_FALSE(useDefault->IsSelected()) << "at most one delay option";
    click(n::kIgnoreDelayOption.name);
    click(n::kInsertDefaultDelayOption.name);
    setText(n::kDefaultDelayTimeEdit, "50");
    click(n::kMacroRecordBtn.name);
    ASSERT_TRUE(page().recording());

    // Without raw input on the headless display, the window's own keys and
    // clicks are recorded.
    display->keyDown(0x41);
    click(n::kMacroNewBtn.name); // recorded, but the button does not react
    display->keyUp(0x41);
    // Each of the four recorded actions is followed by the 50 ms default delay except the last:
    // key, down, up, key, with three delays between them.
    EXPECT_EQ(events(), (Texts{" A ", "0.050 Sec Delay ", kLeftDown, "0.050 Sec Delay ", kLeftUp, "0.050 Sec Delay ",
                               " A "}));
    // New was clicked during recording but made no macro.
    EXPECT_EQ(int{store().macroCount}, 2);

    click(n::kMacroRecordStopBtn.name);
    // A key pressed after Stop is not recorded, and Stop's own click is left out, so 7 events
    // remain.
    display->keyDown(0x41);
    EXPECT_FALSE(page().recording());
    EXPECT_EQ(events(), storedEvents(1));
    EXPECT_EQ(events().size(), 7u) << "neither the stop button's click nor a later key";
    // The recording is saved to the macro store when it stops.
    EXPECT_EQ(test::fileBytes(program->Data().macroStorePath()).size(), 2053284u);
}

// What a click on a control could change, on screen and in the store.
struct Look {
    // Fields start at -1 or empty so that an unset value cannot equal a real one.
    int page = -1;
    std::string focus;
    std::vector<bool> options;
    int chosenMacro = -1;
    int language = -1;
    std::string delayText;
    int macroCount = -1;
    int lightsOn = -1;
    // The profiles as raw bytes, so a change to any of them shows up.
    std::string profiles;
    // Counts top-level windows, which catches any popup a click opens.
    int windows = -1;
    // Defaulted equality lets one EXPECT_EQ compare every field at once.
    bool operator==(const Look&) const = default;
};

TEST_F(MacroPage, WhileRecordingOnlyTheStopButtonTakesClicksAndKeysAreNotTyped)
{
    newMacros(2);
    chooseMacro(1);
    setText(n::kDefaultDelayTimeEdit, "50");
    click(n::kMacroRecordBtn.name);
    ASSERT_TRUE(page().recording());

    const auto look = [&] {
        Look now;
        now.page = window().currentPage();
        ui::CControlUI* focus = window().Manager().GetFocus();
        now.focus = focus ? focus->GetName() : "";
        for (const auto& option : {n::kMainControlBtn, n::kPerformanceBtn, n::kMacroManageBtn, n::kTechSupportBtn,
                                   n::kLedLightOnOffOption, n::kIgnoreDelayOption, n::kInsertDefaultDelayOption})
            now.options.push_back(dynamic_cast<ui::COptionUI*>(control(option.name))->IsSelected());
        // Reads the list's selection, the combo's language and the delay box's text from the
        // controls, so on-screen changes are caught as well as changes to the store.
        now.chosenMacro = list(n::kMacroNameList).GetCurSel();
        now.language = dynamic_cast<ui::CComboUI*>(control(n::kSelectLanguageCmb.name))->GetCurSel();
        now.delayText = control(n::kDefaultDelayTimeEdit.name)->GetText();
        now.macroCount = store().macroCount;
        now.lightsOn = store().lightsOn;
        now.profiles.assign(reinterpret_cast<const char*>(&store().profiles), sizeof store().profiles);
        now.windows = static_cast<int>(windows().topLevelWindows().size());
        return now;
    };
    const Look before = look();
    const std::string_view clicked[] = {
        n::kMainControlBtn.name,      n::kPerformanceBtn.name,      n::kTechSupportBtn.name,
        n::kLedLightOnOffOption.name, n::kSelectLanguageCmb.name,   n::kIgnoreDelayOption.name,
        n::kInsertDefaultDelayOption.name, n::kDefaultDelayTimeEdit.name, "macro_file_name_1",
        n::kMacroNewBtn.name,         n::kMacroDeleteBtn.name,
    };
    for (std::string_view name : clicked) {
        click(name);
        // 0x39 is the 9 key. Pressed after each click, it would reach any box that had taken the
        // focus.
        display->keyDown(0x39);
        display->keyUp(0x39);
        EXPECT_EQ(look(), before) << "after a click on " << name << " and a typed 9";
    }
    // Neither New nor Delete acted during recording.
    EXPECT_EQ(int{store().macroCount}, 2);

    click(n::kMacroRecordStopBtn.name);
    EXPECT_FALSE(page().recording());
    EXPECT_EQ(events(), storedEvents(1));
}

TEST_F(MacroPage, TabWhileRecordingIsRecordedAndLeavesTheFocusWhereItWas)
{
    newMacros(1);
    click(n::kMacroRecordBtn.name);
    ASSERT_TRUE(page().recording());
    ui::CControlUI* focus = window().Manager().GetFocus();
    // During recording, Tab is recorded instead of moving the focus, and it shows no focus ring.
    display->pressKey(platform::VK_TAB);
    EXPECT_EQ(window().Manager().GetFocus(), focus);
    EXPECT_FALSE(window().Manager().FocusMarkShown());
    click(n::kMacroRecordStopBtn.name);
    ASSERT_FALSE(page().recording());

    const Texts recorded = events();
    ASSERT_FALSE(recorded.empty());
    // The Tab is the first recorded event.
    EXPECT_NE(recorded.front().find("Tab"), std::string::npos) << recorded.front();
}

TEST_F(MacroPage, NewChoosesTheNewMacroAndAClickOnANameChoosesItsRow)
{
    newMacros(3);
    EXPECT_EQ(list(n::kMacroNameList).GetCurSel(), 2);
    EXPECT_EQ(page().currentMacro(), 2);

    // Clicking the second name chooses row 1, and Record then records into that macro.
    click("macro_file_name_2");
    EXPECT_EQ(list(n::kMacroNameList).GetCurSel(), 1);
    EXPECT_EQ(page().currentMacro(), 1);

    click(n::kMacroRecordBtn.name);
    EXPECT_TRUE(page().recording()) << "the clicked macro records";
    click(n::kMacroRecordStopBtn.name);

    // A name opened for renaming takes clicks itself again.
    click(n::kMacroRenameBtn.name);
    auto* edit = dynamic_cast<ui::CEditUI*>(control("macro_file_name_2"));
    ASSERT_TRUE(edit);
    // While renaming, the name box takes mouse clicks. Once Return commits the name, it stops
    // taking them, so clicks reach the row again.
    EXPECT_TRUE(edit->IsMouseEnabled());
    edit->SetText("Mine");
    window().Manager().DispatchNotification(edit, "edit_return");
    EXPECT_EQ(storedNames(), (Texts{"Macro_1", "Mine", "Macro_3"}));
    EXPECT_FALSE(edit->IsMouseEnabled());
}

// The near-white pixels of `area` of a screenshot: the names' letters on
// their dark or red rows.
platform::Rect brightInk(const platform::Surface& shot, const platform::Rect& area, int fromX = 0)
{
    // Starts empty and grows one pixel at a time, so the result is the bounding box of the
    // matching pixels, or empty when there are none.
    platform::Rect ink;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = std::max(area.left, fromX); x < area.right; ++x)
            if (((shot.pixel(x, y) >> 8) & 0xFF) > 0xC8)
                ink = ink.united(platform::Rect{x, y, x + 1, y + 1});
    return ink;
}

TEST_F(MacroPage, NamesShowWholeLettersAndEndInAnEllipsisWhereTheyDoNotFit)
{
    newMacros(2);
    click(n::kMacroRenameBtn.name);
    auto* renamed = dynamic_cast<ui::CEditUI*>(control("macro_file_name_2"));
    ASSERT_TRUE(renamed);
    // Forty M's are too wide for the name box, so the name must be shortened on screen.
    const std::string longName(40, 'M');
    renamed->SetText(longName);
    window().Manager().DispatchNotification(renamed, "edit_return");
    ASSERT_EQ(storedNames(), (Texts{"Macro_1", longName}));
    // Choosing the first macro leaves both names as ordinary labels, not an open edit.
    chooseMacro(0);

    // The same words drawn on their own, uncut, in the font of the list.
    const platform::Font& font = window().Manager().GetFont(-1);
    const auto drawnAlone = [&](std::string_view text) {
        // The surface is 8 pixels wider than the text and twice the line height. Drawing at x 4
        // with the baseline at ascent + 4 keeps every stroke inside it.
        platform::Surface alone(font.measure(text) + 8, font.metrics().height * 2);
        alone.clear(0xFF000000);
        platform::TextLayout::drawString(alone, alone.bounds(), font, 4, font.metrics().ascent + 4, text, 0xFFFFFFFF);
        return brightInk(alone, alone.bounds());
    };
    const platform::Surface shot = display->screenshot();
    const platform::Point origin = windows().clientToScreen(window().GetHWND(), platform::Point{0, 0});
    // Inside the border of each name's box.
    const auto onScreen = [&](std::string_view name) {
        const platform::Rect at = control(name)->GetPos().offset(origin.x, origin.y);
        // One pixel is taken off each side so that the box's border is not counted as ink.
        return platform::Rect{at.left + 1, at.top + 1, at.right - 1, at.bottom - 1};
    };

    // Underscores and descenders are not cut off at the row's foot.
    const platform::Rect first = brightInk(shot, onScreen("macro_file_name_1"));
    // If underscores or descenders were clipped at the row's foot, the name's ink would be shorter
    // than the same text drawn alone.
    EXPECT_EQ(first.height(), drawnAlone("Macro_1").height());

    // A name too long for its box ends in dots at the foot of the line, not
    // in a letter cut through.
    const platform::Rect box = onScreen("macro_file_name_2");
    const platform::Rect second = brightInk(shot, box);
    ASSERT_FALSE(second.isEmpty());
    // The ink stops before the box's right edge, so no letter is cut through by the edge.
    EXPECT_LT(second.right, box.right);
    const int dotsWidth = font.measure("\u2026");
    // Looks only at ink from half a dots-width left of the last ink. If its top lies in the lower
    // half of the name's ink, that ink is low dots, not a full-height letter.
    const platform::Rect tail = brightInk(shot, box, second.right - dotsWidth / 2);
    EXPECT_GT(tail.top, second.top + second.height() / 2) << "the last ink of the name is a letter, not the dots";
}

TEST_F(MacroPage, RecordWithoutAMacroSaysWhatIsMissing)
{
    // With no macros, Record does not start and explains what to do instead.
    click(n::kMacroRecordBtn.name);
    EXPECT_FALSE(page().recording());
    EXPECT_EQ(lastMessage(), "There is no macro to record into. Press New to make one, then Record.");
}

TEST_F(MacroPage, AnApplyThatWouldCutAMacroSaysSoBeforeTheConfirmation)
{
    newMacros(2);
    app::MacroRecord& longOne = store().macros[1];
    // Fills the first 200 events of the second macro. The first 100 are presses and the rest
    // releases, as (&event - longOne.events) is the index.
    for (app::MacroEvent& event : std::span(longOne.events, 200)) {
        app::storeFieldText(event.kind, "k");
        app::storeFieldText(event.text, " A ");
        app::storeFieldText(event.action, &event - longOne.events < 100 ? "down" : "up");
    }
    longOne.eventCount = 200;
    store().profiles[0].buttonFunction[3] = 15;
    // Both buttons play macro 2, that is slot 1, so the profile refers to 400 events in total.
    store().profiles[0].buttonParam[3] = 2;
    store().profiles[0].buttonFunction[4] = 15;
    store().profiles[0].buttonParam[4] = 2;

    click(n::kMainControlBtn.name);
    click(n::kProfileOkBtn.name);
    // The OK click shows one notice, about the cut and the 256-event total, before the
    // confirmation popup appears.
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& notice = messages.shown[0].text;
    EXPECT_NE(notice.find("Profile 1: macro \"Macro_2\" cut to its first 128 of 200 events."), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("Profile 1: macros of 256 events together"), std::string::npos) << notice;
    EXPECT_EQ(shown("PopupWnd"), 1) << "the user still chooses to apply or cancel";
}

} // namespace

// Macros are saved as they are made; the profile Cancel takes back the
// profile edits made since the last apply and leaves the macros, and the
// list, as they are.
TEST_F(MacroPage, CancellingTheProfileEditsKeepsTheMacrosMadeSinceTheLastApply)
{
    // Applies once, confirmed with Return, so saved settings exist that Cancel can return to.
    click(n::kMainControlBtn.name);
    click(n::kProfileOkBtn.name);
    display->pressKey(pelmo::platform::VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(std::filesystem::exists(program->Data().allProfilePath()));
    const int appliedRate = store().profiles[0].pollingRateHz;

    click(n::kMacroManageBtn.name);
    newMacros(2);
    ASSERT_EQ(names(), (Texts{"Macro_1", "Macro_2"}));
    click(n::kMainControlBtn.name);
    // A profile edit made after the macros, not applied.
    store().profiles[0].pollingRateHz = appliedRate == 250 ? 125 : 250;
    click(n::kProfileCancelBtn.name);
    // Cancel takes back the rate but leaves both macros in the store.
    EXPECT_EQ(int{store().profiles[0].pollingRateHz}, appliedRate);
    EXPECT_EQ(storedNames(), (Texts{"Macro_1", "Macro_2"}));

    click(n::kMacroManageBtn.name);
    EXPECT_EQ(names(), storedNames());
    // The list still matches the store, and the next new macro is numbered 3.
    newMacros(1);
    EXPECT_EQ(names(), (Texts{"Macro_1", "Macro_2", "Macro_3"}));
    EXPECT_EQ(names(), storedNames());
}
