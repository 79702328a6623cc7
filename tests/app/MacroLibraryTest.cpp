/*
 * Exercises MacroLibrary on a store it shares with the test, which reads the store's macro records
 * directly to check what each edit leaves behind. Macros live in fifteen usable slots out of
 * twenty records. Each macro holds up to 256 events, and each event is stored as three text
 * fields: a kind letter (k, t or m), the event text and an action. The library rewrites names,
 * profile button references and delays when macros or events change, and a deletion saves the
 * macro store file. The last tests cover MacroEventText's formatting helpers.
 */
#include "app/macros/MacroLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "AppTestSupport.h"
#include "app/macros/MacroEventText.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {
namespace {

class MacroLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(folder.file("profile")); }

    // Collects the names of the slots in use only, so slots beyond macrosInUse never appear.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (std::size_t slot = 0; slot < library.macrosInUse(); ++slot)
            result.emplace_back(library.name(static_cast<int>(slot)));
        return result;
    }

    // The event texts of a macro as "kind text action" lines.
    std::vector<std::string> events(int slot) const
    {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < library.eventCount(slot); ++i) {
            const MacroEvent& event = store->macros[slot].events[i];
            // An empty action leaves a trailing space, as in "t 0.050 ", which the delay cases
            // below strip.
            result.push_back(std::string(fieldText(event.kind)) + " " + std::string(fieldText(event.text)) + " " +
                             std::string(fieldText(event.action)));
        }
        return result;
    }

    void createNamed(std::initializer_list<const char*> list)
    {
        // Dereferences createMacro's result, so it is only called while free slots remain.
        for (const char* name : list)
            ASSERT_TRUE(library.renameMacro(*library.createMacro(), name));
    }

    test::TemporaryFolder folder;
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    MacroLibrary library{*store, folder.file("profile/Macros")};
};

using Names = std::vector<std::string>;
using Events = std::vector<std::string>;

TEST_F(MacroLibraryTest, NewMacrosAreNamedAfterTheirSlotUpToFifteen)
{
    EXPECT_EQ(library.createMacro(), 0);
    ASSERT_TRUE(library.renameMacro(0, "Macro_2"));
    EXPECT_EQ(library.createMacro(), 1);
    EXPECT_EQ(names(), (Names{"Macro_2", "Macro_2*"})) << "a taken name gets one star, unchecked";
    // Slot 14 is the fifteenth macro and gets Macro_15, as names count from one. A sixteenth
    // create returns nullopt and leaves macroCount at 15.
    while (library.macrosInUse() < 15)
        ASSERT_TRUE(library.createMacro());
    EXPECT_EQ(library.name(14), "Macro_15");
    EXPECT_EQ(library.createMacro(), std::nullopt);
    EXPECT_EQ(test::copyOf(store->macroCount), 15);
    EXPECT_EQ(fieldText(store->macros[15].name), "") << "the sixteenth slot stays empty";
}

TEST_F(MacroLibraryTest, RenamingToATakenNameAddsAStarPerClash)
{
    createNamed({"Jump", "Jump*", "Walk"});
    // Jump clashes with Jump, then Jump* clashes with Jump*, so two stars are added.
    ASSERT_TRUE(library.renameMacro(2, "Jump"));
    EXPECT_EQ(library.name(2), "Jump**");
    // Renaming to an empty name zeroes the whole name field, not just its first byte.
    ASSERT_TRUE(library.renameMacro(2, ""));
    EXPECT_EQ(library.name(2), "");
    EXPECT_TRUE(std::all_of(std::begin(store->macros[2].name), std::end(store->macros[2].name),
                            [](char c) { return c == 0; }));

    // A full-length name makes room for its star by losing its last character.
    const std::string full(255, 'x');
    ASSERT_TRUE(library.renameMacro(0, full));
    ASSERT_TRUE(library.renameMacro(1, full));
    EXPECT_EQ(library.name(0), full);
    EXPECT_EQ(library.name(1), std::string(254, 'x') + "*");
    // ... or its last character however many bytes that takes.
    const std::string accented = std::string(253, 'y') + "\xC3\xA9";
    ASSERT_TRUE(library.renameMacro(0, accented));
    ASSERT_TRUE(library.renameMacro(1, accented));
    // 253 y plus the two-byte é fill 255 bytes. The star replaces both bytes of é, giving 254
    // bytes and leaving no half character.
    EXPECT_EQ(library.name(1), std::string(253, 'y') + "*");
}

TEST_F(MacroLibraryTest, DuplicateNamesAreFoundInTheChosenScope)
{
    createNamed({"A", "B"});
    // Slot 5 lies beyond the two macros in use, yet rename still accepts it.
    ASSERT_TRUE(library.renameMacro(5, "A")) << "a slot beyond the macros in use";
    EXPECT_EQ(library.name(5), "A*") << "renaming compares all fifteen slots";
    // Writes A and its terminating zero into slot 5 directly, so only the scope decides whether it
    // counts.
    std::memcpy(store->macros[5].name, "A", 2);
    EXPECT_FALSE(library.isDuplicateName(0, NameScope::InUse));
    EXPECT_TRUE(library.isDuplicateName(0, NameScope::AllFifteen));
    EXPECT_FALSE(library.isDuplicateName(1, NameScope::AllFifteen));
}

TEST_F(MacroLibraryTest, DeletingAMacroFixesEveryButtonThatPlaysItOrALaterOne)
{
    createNamed({"one", "two", "three", "four"});
    AppProfile& third = store->profiles[2];
    auto assign = [](AppProfile& profile, int button, ButtonFunction function, std::int32_t param) {
        profile.buttonFunction[button] = code(function);
        profile.buttonParam[button] = param;
    };
    // Button parameters refer to macros counting from one, so parameter 2 is macro "two" in slot
    // 1, the one deleted below. Parameter 4 is renumbered to 3, and parameter 1, which comes
    // before the deleted macro, stays.
    assign(third, 4, ButtonFunction::Macro, 4);
    assign(third, 1, ButtonFunction::Macro, 2);
    assign(third, 0, ButtonFunction::Macro, 1);
    assign(third, 6, ButtonFunction::SingleKey, 2);
    assign(store->profiles[0], 9, ButtonFunction::Macro, 2);

    EXPECT_EQ(library.deleteMacro(1), MacroDeletion::Saved);
    EXPECT_EQ(names(), (Names{"one", "three", "four"}));
    EXPECT_EQ(test::copyOf(third.buttonParam[4]), 3) << "macro 4 is now macro 3";
    EXPECT_EQ(test::copyOf(third.buttonFunction[1]), code(ButtonFunction::RightClick)) << "the button's own default";
    EXPECT_EQ(test::copyOf(third.buttonParam[1]), 0);
    EXPECT_EQ(test::copyOf(third.buttonParam[0]), 1);
    EXPECT_EQ(test::copyOf(third.buttonParam[6]), 2) << "a key code is not a macro reference";
    // A button that played the deleted macro returns to its own default, which differs by button:
    // right click for button 1, profile select for button 9.
    EXPECT_EQ(test::copyOf(store->profiles[0].buttonFunction[9]), code(ButtonFunction::ProfileSelect));

    auto file = test::fileBytes(library.macroStorePath());
    ASSERT_EQ(file.size(), kMacroFileSize);
    // The saved file starts with the new count of three.
    EXPECT_EQ(file[0], 3);
    EXPECT_EQ(library.deleteMacro(3), MacroDeletion::Refused) << "only three macros are in use";
}

TEST_F(MacroLibraryTest, DeletingTheOnlyMacroClearsAllTwentySlots)
{
    createNamed({"only"});
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " A "));
    store->macros[17].number = 99; // never used by the program, but present in a file
    EXPECT_EQ(library.deleteMacro(0), MacroDeletion::Saved);
    // The whole macro area, all twenty records, must be zero, not just the fifteen slots the
    // library uses.
    auto macros = macroFileBytes(*store);
    EXPECT_TRUE(std::all_of(macros.begin(), macros.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(MacroLibraryTest, AFailedSaveAfterADeletionIsReported)
{
    // A second library on the same store points at a folder that does not exist. The deletion
    // still happens in the store; only the save fails, and the error names the path.
    MacroLibrary homeless(*store, folder.file("missing/Macros"));
    createNamed({"a", "b"});
    EXPECT_EQ(homeless.deleteMacro(0), MacroDeletion::NotSaved);
    EXPECT_EQ(names(), (Names{"b"}));
    EXPECT_NE(homeless.lastError().find("missing"), std::string::npos);
}

TEST_F(MacroLibraryTest, EventsAreStoredAsTheirThreeTexts)
{
    createNamed({"m"});
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " A "));
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventDelay, delaySecondsText(50)));
    auto bytes = [](const MacroEvent& event) {
        auto begin = reinterpret_cast<const std::uint8_t*>(&event);
        return std::vector<std::uint8_t>(begin, begin + sizeof event);
    };
    // Each event's raw bytes are compared with fixture files, which pins the exact field layout.
    EXPECT_EQ(bytes(store->macros[0].events[0]), test::fixture("key_a_down_event.bin"));
    EXPECT_EQ(bytes(store->macros[0].events[1]), test::fixture("delay_50ms_event.bin"));

    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventWheelUp, "Scroll Wheel Up   "));
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventWheelDown, "Scroll Wheel Down "));
    // Wheel events take their action from their direction, up or down, and a delay has an empty
    // action.
    EXPECT_EQ(events(0), (Events{"k  A  down", "t 0.050 ", "m Scroll Wheel Up    up", "m Scroll Wheel Down  down"}));
}

TEST_F(MacroLibraryTest, InsertingPlacesAnEventAtItsPositionOrNowhere)
{
    createNamed({"m"});
    EXPECT_FALSE(library.appendEvent(0, MacroEventKind::EventKeyDown, "")) << "an empty text changes nothing";
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " A "));
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyUp, " A "));
    // With two events the valid positions are 0 to 2, where 2 appends; 3 and -1 are refused.
    EXPECT_FALSE(library.insertEvent(0, MacroEventKind::EventDelay, "1.000", 3)) << "two beyond the last";
    EXPECT_FALSE(library.insertEvent(0, MacroEventKind::EventDelay, "1.000", -1));
    ASSERT_TRUE(library.insertEvent(0, MacroEventKind::EventDelay, "1.500", 1));
    // After the delay lands at 1 there are three events, so 3 is now the end.
    ASSERT_TRUE(library.insertEvent(0, MacroEventKind::EventMouseUp, "Left Click        ", 3)) << "at the end";
    EXPECT_EQ(events(0), (Events{"k  A  down", "t 1.500 ", "k  A  up", "m Left Click         up"}));
}

TEST_F(MacroLibraryTest, AMacroHoldsAtMostTwoHundredAndFiftySixEvents)
{
    createNamed({"long"});
    // 256 appends fill the macro; after that both append and insert are refused.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " B "));
    EXPECT_FALSE(library.appendEvent(0, MacroEventKind::EventKeyUp, " B "));
    EXPECT_FALSE(library.insertEvent(0, MacroEventKind::EventKeyUp, " B ", 0));
    EXPECT_EQ(test::copyOf(store->macros[0].eventCount), 256);
    EXPECT_EQ(fieldText(store->macros[1].name), "") << "nothing spilled into the next record";
}

TEST_F(MacroLibraryTest, DeletingAnEventClosesTheGapAndTheLastOneEmptiesTheMacro)
{
    createNamed({"m"});
    for (const char* key : {" A ", " B ", " C "})
        ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, key));
    EXPECT_FALSE(library.deleteEvent(0, -1)) << "nothing selected";
    EXPECT_FALSE(library.deleteEvent(0, 3)) << "one past the last event is not an event";
    // Deleting index 1 shifts C down into index 1.
    ASSERT_TRUE(library.deleteEvent(0, 1));
    EXPECT_EQ(events(0), (Events{"k  A  down", "k  C  down"}));
    ASSERT_TRUE(library.deleteEvent(0, 1));
    ASSERT_TRUE(library.deleteEvent(0, 0));
    EXPECT_EQ(test::copyOf(store->macros[0].eventCount), 0);
    // Every event slot, not only the deleted ones, is checked to be empty.
    for (const MacroEvent& event : store->macros[0].events)
        EXPECT_EQ(fieldText(event.text), "");
}

TEST_F(MacroLibraryTest, OnlyADelayTakesANewDelayAndOnlyAPositiveOne)
{
    createNamed({"m"});
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " A "));
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventDelay, "0.050"));
    // Junk in the delay's action field is replaced when the delay is set, as the expected "t 1.500
    // " line shows.
    std::memcpy(store->macros[0].events[1].action, "junk", 5);
    EXPECT_FALSE(library.setDelay(0, 0, 1500)) << "a key event";
    EXPECT_FALSE(library.setDelay(0, 1, 0));
    EXPECT_FALSE(library.setDelay(0, 1, -20));
    EXPECT_FALSE(library.setDelay(0, 2, 1500)) << "no event there";
    // setDelay returns the index of the delay it wrote, here 1.
    EXPECT_EQ(library.setDelay(0, 1, 1500), 1);
    EXPECT_EQ(events(0), (Events{"k  A  down", "t 1.500 "}));
}

// The mouse plays delays that follow one another as one pause, their sum;
// each delay edit leaves such a run as that one delay, so the macro page
// shows what the mouse gets.
TEST_F(MacroLibraryTest, DelayEditsJoinDelaysThatFollowOneAnotherIntoOneOfTheirSum)
{
    struct Case {
        const char* name;
        Events before; // "t" lines are delays, others key presses
        std::function<std::optional<int>(MacroLibrary&)> edit;
        std::optional<int> result;
        Events after;
    };
    // Example: inserting 1500 ms at 2, right after the 0.006 delay at 1, makes one delay of 1.506
    // and returns its index 1. Inserting at 3, after B, touches no delay and lands at 3.
    const Case cases[] = {
        {"inserted right after a delay", {"A", "t 0.006", "B"},
         [](MacroLibrary& l) { return l.insertDelay(0, 1500, 2); }, 1, {"A", "t 1.506", "B"}},
        {"inserted right before a delay", {"A", "t 0.006", "B"},
         [](MacroLibrary& l) { return l.insertDelay(0, 1500, 1); }, 1, {"A", "t 1.506", "B"}},
        {"inserted between other events", {"A", "t 0.006", "B"},
         [](MacroLibrary& l) { return l.insertDelay(0, 1500, 3); }, 3, {"A", "t 0.006", "B", "t 1.500"}},
        {"a run a file brought joins the inserted one", {"A", "t 0.100", "t 0.020", "B"},
         [](MacroLibrary& l) { return l.insertDelay(0, 3, 3); }, 1, {"A", "t 0.123", "B"}},
        {"an edited delay joins the delays beside it", {"A", "t 0.100", "t 0.020", "t 0.004", "B"},
         [](MacroLibrary& l) { return l.setDelay(0, 2, 7); }, 1, {"A", "t 0.111", "B"}},
        {"deleting the event between two delays joins them", {"A", "t 0.100", "B", "t 0.200", "C"},
         [](MacroLibrary& l) { return l.deleteEvent(0, 2) ? std::optional<int>(0) : std::nullopt; }, 0,
         {"A", "t 0.300", "C"}},
        {"a sum is capped at what the mouse keeps", {"A", "t 16000.000", "B"},
         [](MacroLibrary& l) { return l.insertDelay(0, 1000000, 2); }, 1, {"A", "t 16777.215", "B"}},
        {"so is a single delay", {"A"},
         [](MacroLibrary& l) { return l.insertDelay(0, 99999999999, 1); }, 1, {"A", "t 16777.215"}},
        {"a delay below 1 ms is refused", {"A", "t 0.006"},
         [](MacroLibrary& l) { return l.insertDelay(0, 0, 2); }, std::nullopt, {"A", "t 0.006"}},
    };
    // More sums: 0.100 + 0.020 + 0.003 gives 0.123. Setting the middle of 0.100, 0.020 and 0.004
    // to 7 ms gives 0.111. 16000 s plus 1000 s is capped at 16777.215 s, that is 16777215 ms.
    for (const Case& c : cases) {
        // Zeroing the whole store resets the shared state between cases, so createNamed makes slot
        // 0 again.
        std::memset(static_cast<void*>(store.get()), 0, sizeof *store);
        createNamed({"m"});
        // A line starting "t " is appended as a delay of the seconds text after that prefix; any
        // other line becomes a key-down with that text.
        for (const std::string& line : c.before)
            ASSERT_TRUE(line.starts_with("t ") ? library.appendEvent(0, MacroEventKind::EventDelay, line.substr(2))
                                               : library.appendEvent(0, MacroEventKind::EventKeyDown, line));
        EXPECT_EQ(c.edit(library), c.result) << c.name;
        Events after;
        for (const std::string& line : events(0))
            after.push_back(line.starts_with("t ") ? line.substr(0, line.size() - 1) : line.substr(2, line.size() - 7));
        EXPECT_EQ(after, c.after) << c.name;
        // Joining shortens the list, so the slots past the new end must have been emptied rather
        // than left holding shifted events.
        for (std::size_t i = after.size(); i < kEventsPerMacro; ++i)
            ASSERT_EQ(fieldText(store->macros[0].events[i].kind), "") << c.name << ": nothing stale past the last event";
    }
}

TEST_F(MacroLibraryTest, AFullMacroStillTakesADelayThatJoinsAnother)
{
    createNamed({"long"});
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " B "));
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventDelay, "0.006"));
    // The delay at 255 is the last event. Inserting at 256 appends right after it and joins it,
    // giving 1.506 at index 255 even though the macro is full.
    EXPECT_EQ(library.insertDelay(0, 1500, 256), 255);
    EXPECT_EQ(fieldText(store->macros[0].events[255].text), "1.506");
    EXPECT_EQ(library.insertDelay(0, 4, 255), 255) << "before the delay joins it as well";
    EXPECT_EQ(fieldText(store->macros[0].events[255].text), "1.510");
    // Position 1 sits between two key events, so the delay would need a slot of its own, which a
    // full macro lacks.
    EXPECT_EQ(library.insertDelay(0, 1500, 1), std::nullopt) << "no room for a delay that joins none";
    EXPECT_EQ(library.eventCount(0), 256u);
}

TEST_F(MacroLibraryTest, ClearingBeforeRecordingEmptiesTheMacro)
{
    createNamed({"m"});
    ASSERT_TRUE(library.appendEvent(0, MacroEventKind::EventKeyDown, " A "));
    ASSERT_TRUE(library.clearEvents(0));
    EXPECT_EQ(library.eventCount(0), 0u);
    EXPECT_EQ(fieldText(store->macros[0].events[0].kind), "");
    // Slot 15 lies past the fifteen usable slots, so clearing it is refused.
    EXPECT_FALSE(library.clearEvents(15));
}

TEST(MacroEventText, DelaysAreWrittenAsSecondsWithThreeDecimals)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {7, "0.007"}, {50, "0.050"}, {1000, "1.000"}, {1234, "1.234"}, {100000, "100.000"}, {0, "0.000"},
    };
    // Milliseconds become seconds with exactly three decimals, e.g. 7 gives 0.007 and 100000 gives
    // 100.000.
    for (auto [milliseconds, text] : cases)
        EXPECT_EQ(delaySecondsText(milliseconds), text);
}

TEST(MacroEventText, StoredEventsShowAsTheMacroPageListsThem)
{
    auto event = [](const char* kind, const char* text, const char* action) {
        MacroEvent e{};
        storeFieldText(e.kind, kind);
        storeFieldText(e.text, text);
        storeFieldText(e.action, action);
        return e;
    };
    // The second argument picks the wording. Key events show their text alone, delays append "Sec
    // Delay", and with 1 the mouse event is worded differently. An unknown action or kind gives
    // nullopt.
    EXPECT_EQ(eventListText(event("k", " A ", "up"), 0), " A ");
    EXPECT_EQ(eventListText(event("t", "0.250", ""), 0), "0.250 Sec Delay ");
    EXPECT_EQ(eventListText(event("m", "Left Click        ", "down"), 1), "左鍵    向下   ");
    EXPECT_EQ(eventListText(event("m", "Wheel Up       ", "up"), 0), "Wheel Up        Up   ");
    EXPECT_EQ(eventListText(event("m", "Left Click        ", "unknown"), 0), std::nullopt);
    EXPECT_EQ(eventListText(event("x", "", ""), 0), std::nullopt);
}

} // namespace
} // namespace pelmo::app
