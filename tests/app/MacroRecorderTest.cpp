/*
 * Drives MacroRecorder with synthetic raw input packets and checks the events it appends to macro
 * slot 0 of a shared MacroLibrary. Through the listener set up in SetUp, the recorder reports each
 * appended event with its position, and each stop with its reason and whether the save succeeded.
 * It also asks a callback whether the pointer is on the stop button. Timing comes only from packet
 * timestamps, so delays are exact, and a delay choice decides whether delays are measured, dropped
 * or fixed to a default.
 */
#include "app/macros/MacroRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/StoredText.h"

namespace pelmo::app {
namespace {

using namespace std::chrono_literals;
using platform::RawInputPacket;
using platform::RawMouseButton;
using Events = std::vector<std::string>;

// Virtual key codes fed in key packets; F13 is one the recorder does not know.
constexpr std::uint32_t kVkA = 0x41;
constexpr std::uint32_t kVkShift = 0x10;
constexpr std::uint32_t kVkF13 = 0x7C;

class MacroRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder.file("profile"));
        EXPECT_TRUE(library.createMacro());
        // The first callback logs each position and event as the page would show them; the second
        // records why recording stopped and whether the save succeeded.
        recorder.setListener({
            [this](int position, const MacroEvent& event) {
                shown.push_back(std::to_string(position) + " " + line(event));
            },
            [this](RecordingStop reason, bool saved) {
                stops.push_back(reason);
                savedOnStop = saved;
            },
        });
        // Mouse packets consult this, so flipping pointerOnStop mid-test changes how later clicks
        // are handled.
        recorder.setPointerOnStopButton([this] { return pointerOnStop; });
    }

    static std::string line(const MacroEvent& event)
    {
        return std::string(fieldText(event.kind)) + "|" + std::string(fieldText(event.text)) + "|" +
               std::string(fieldText(event.action));
    }

    Events recorded() const
    {
        Events result;
        for (std::size_t i = 0; i < library.eventCount(0); ++i)
            result.push_back(line(*library.event(0, static_cast<int>(i))));
        return result;
    }

    // Times are the packet timestamps, independent of the real clock.
    void key(std::uint32_t vk, bool pressed, std::chrono::milliseconds at)
    {
        recorder.onPacket(RawInputPacket::key(vk, pressed, at));
    }
    void button(RawMouseButton which, bool pressed, std::chrono::milliseconds at)
    {
        recorder.onPacket(RawInputPacket::mouse(which, pressed, at));
    }

    test::TemporaryFolder folder;
    std::unique_ptr<SettingsStore> store = SettingsStore::create();
    MacroLibrary library{*store, folder.file("profile/Macros")};
    MacroRecorder recorder{library};
    Events shown;
    std::vector<RecordingStop> stops;
    bool savedOnStop = false;
    bool pointerOnStop = false;
};

TEST_F(MacroRecorderTest, AKeyPressedAndReleasedGetsTheDelayOfTheChosenMode)
{
    struct Case {
        const char* what;
        DelayChoice choice;
        Events expected;
    };
    // DelayChoice fields read as: ignore delays, use the default delay, and the default text. An
    // empty choice measures the time between events.
    const Case cases[] = {
        {"measured", {}, {"k| A |down", "t|0.250|", "k| A |up"}},
        {"ignored", {true, false, "50"}, {"k| A |down", "k| A |up"}},
        {"default", {false, true, "50"}, {"k| A |down", "t|0.050|", "k| A |up"}},
        {"ignore wins over default", {true, true, "abc"}, {"k| A |down", "k| A |up"}},
    };
    // Each start clears the macro's events, so each run's recorded() shows only that run. When
    // delays are ignored the text "abc" is never parsed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(recorder.start(0, c.choice), RecordingStart::Started);
        // The measured time is cut to whole milliseconds, never rounded up.
        key(kVkA, true, 1000ms);
        // A release at 1250.999 ms after a press at 1000 ms is recorded as 0.250 s.
        recorder.onPacket(RawInputPacket::key(kVkA, false, 1000ms + 250ms + 999us));
        EXPECT_TRUE(recorder.stop());
        EXPECT_EQ(recorded(), c.expected);
    }
    // Positions restart at 0 for every run.
    EXPECT_EQ(shown, (Events{"0 k| A |down", "1 t|0.250|", "2 k| A |up", "0 k| A |down", "1 k| A |up", "0 k| A |down",
                             "1 t|0.050|", "2 k| A |up", "0 k| A |down", "1 k| A |up"}))
        << "the page is told of every event with its position";
}

TEST_F(MacroRecorderTest, APauseLongerThanTheMouseKeepsIsRecordedAsTheLongestItKeeps)
{
    struct Case {
        const char* what;
        DelayChoice choice;
    };
    const Case cases[] = {
        {"measured: five hours", {}},
        {"default", {false, true, "99999999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(recorder.start(0, c.choice), RecordingStart::Started);
        key(kVkA, true, 1000ms);
        // Five hours, and a default of 99999999 ms, both exceed 16777215 ms, so both are recorded
        // as 16777.215 s.
        key(kVkA, false, 1000ms + std::chrono::hours(5));
        EXPECT_TRUE(recorder.stop());
        EXPECT_EQ(recorded(), (Events{"k| A |down", "t|16777.215|", "k| A |up"}));
    }
}

TEST_F(MacroRecorderTest, TheFirstReleaseIsKeptForAKeyButNotForAMouseButton)
{
    ASSERT_EQ(recorder.start(0, {}), RecordingStart::Started);
    // A key release with nothing before it is kept as the first event; the right click 20 ms later
    // follows a 0.020 delay.
    key(kVkA, false, 10ms);
    button(RawMouseButton::Right, true, 30ms);
    EXPECT_EQ(recorded(), (Events{"k| A |up", "t|0.020|", "m|Right Click       |down"}));
    EXPECT_TRUE(recorder.stop());

    ASSERT_EQ(recorder.start(0, {}), RecordingStart::Started);
    // The middle-button release at 10 ms is dropped, yet the 30 ms until the back-button press
    // still becomes the opening delay.
    button(RawMouseButton::Middle, false, 10ms);
    button(RawMouseButton::Back, true, 40ms);
    EXPECT_EQ(recorded(), (Events{"t|0.030|", "m|Browser Backward  |down"}))
        << "the dropped release still starts the clock";
}

TEST_F(MacroRecorderTest, WheelStepsAreOneEventEachAndAwayFromTheUserFirstIsDropped)
{
    // Delays are ignored here, so only wheel and button events remain. The first wheel-up step
    // leaves no event, each later step is one event with its direction as action, and wheel
    // releases add nothing.
    ASSERT_EQ(recorder.start(0, {true, false, ""}), RecordingStart::Started);
    button(RawMouseButton::WheelUp, true, 0ms);
    button(RawMouseButton::WheelUp, false, 1ms);
    button(RawMouseButton::WheelDown, true, 5ms);
    button(RawMouseButton::WheelDown, false, 6ms);
    button(RawMouseButton::WheelUp, true, 9ms);
    button(RawMouseButton::Forward, true, 12ms);
    EXPECT_EQ(recorded(), (Events{"m|Scroll Wheel Down |down", "m|Scroll Wheel Up   |up", "m|Browser Forward   |down"}));
}

TEST_F(MacroRecorderTest, TheClickOnTheStopButtonIsNotRecorded)
{
    ASSERT_EQ(recorder.start(0, {}), RecordingStart::Started);
    button(RawMouseButton::Left, true, 0ms);
    button(RawMouseButton::Left, false, 100ms);
    pointerOnStop = true;
    // With the pointer on the stop button, this click and its release at 400 ms are skipped. The
    // key at 350 ms is still recorded, 250 ms after the last recorded event at 100 ms.
    button(RawMouseButton::Left, true, 300ms);
    key(kVkA, true, 350ms); // keys are recorded wherever the pointer is
    button(RawMouseButton::Left, false, 400ms);
    EXPECT_TRUE(recorder.stop());
    EXPECT_EQ(recorded(), (Events{"m|Left Click        |down", "t|0.100|", "m|Left Click        |up", "t|0.250|",
                                  "k| A |down"}));
}

TEST_F(MacroRecorderTest, AnUnknownKeyLeavesNoTraceAndItsTimeGoesToTheNextDelay)
{
    ASSERT_EQ(recorder.start(0, {}), RecordingStart::Started);
    // The delay runs from the Shift press at 100 ms, the first known event, to its release at 700
    // ms.
    key(kVkF13, true, 0ms);
    key(kVkShift, true, 100ms);
    key(kVkF13, false, 200ms);
    key(kVkShift, false, 700ms);
    EXPECT_EQ(recorded(), (Events{"k| Shift |down", "t|0.600|", "k| Shift |up"}))
        << "F13 neither starts the clock nor adds a delay";
}

TEST_F(MacroRecorderTest, ADefaultDelayThatIsNotAPositiveWholeNumberRefusesToStart)
{
    // Puts one event in the macro, so the refused starts below can be seen to leave it unchanged.
    ASSERT_EQ(recorder.start(0, {true, false, ""}), RecordingStart::Started);
    key(kVkA, true, 0ms);
    EXPECT_TRUE(recorder.stop());

    struct Case {
        const char* text;
        RecordingStart expected;
    };
    // A leading space or trailing letters make the text no number. Zero, a negative value and
    // 99999999999 are refused as not a positive millisecond count.
    const Case cases[] = {
        {"abc", RecordingStart::DelayNotANumber},   {"12a", RecordingStart::DelayNotANumber},
        {"", RecordingStart::DelayNotANumber},      {" 50", RecordingStart::DelayNotANumber},
        {"0", RecordingStart::DelayNotAPositiveMs}, {"-20", RecordingStart::DelayNotAPositiveMs},
        {"99999999999", RecordingStart::DelayNotAPositiveMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(recorder.start(0, {false, true, c.text}), c.expected);
        EXPECT_FALSE(recorder.recording());
        EXPECT_EQ(recorded(), (Events{"k| A |down"})) << "a refused start leaves the macro alone";
    }
    // Only slot 0 holds a macro, so slot 3 is refused. A second start while recording is refused
    // too, and the accepted default of 7 ms is kept.
    EXPECT_EQ(recorder.start(3, {}), RecordingStart::Refused) << "no macro in that slot";
    ASSERT_EQ(recorder.start(0, {false, true, "7"}), RecordingStart::Started);
    EXPECT_EQ(recorder.start(0, {}), RecordingStart::Refused) << "already recording";
    EXPECT_EQ(recorder.defaultDelayMs(), 7);
}

TEST_F(MacroRecorderTest, AFullMacroStopsRecordingWithoutLosingWhatWasRecorded)
{
    struct Case {
        const char* what;
        DelayChoice choice;
        std::size_t kept;
    };
    // With delays, an event is kept only together with its delay: after the
    // first event they come in pairs, so the last pair that fits ends at 255.
    const Case cases[] = {{"no delays", {true, false, ""}, 256}, {"measured delays", {}, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stops.clear();
        ASSERT_EQ(recorder.start(0, c.choice), RecordingStart::Started);
        // 400 packets alternate press and release, 1 ms apart. Without delays 256 events fill the
        // macro. With delays, the first event plus 127 delay-and-event pairs make 255, and index
        // 254 is a release.
        for (int i = 0; i < 400; ++i)
            key(kVkA, i % 2 == 0, std::chrono::milliseconds(i));
        // Filling the macro stops recording by itself, reports MacroFull once and saves.
        EXPECT_FALSE(recorder.recording());
        EXPECT_EQ(stops, (std::vector<RecordingStop>{RecordingStop::MacroFull}));
        EXPECT_TRUE(savedOnStop);
        EXPECT_EQ(library.eventCount(0), c.kept);
        EXPECT_EQ(recorded().front(), "k| A |down");
        EXPECT_EQ(recorded().back(), "k| A |up");
        EXPECT_FALSE(recorder.stop()) << "already off";
    }
}

TEST_F(MacroRecorderTest, StoppingSavesTheMacrosAndTheRecordButtonBlinksUntilTheNextTick)
{
    ASSERT_EQ(recorder.start(0, {}), RecordingStart::Started);
    // While recording, each tick alternates between lit and dim and keeps the timer going.
    EXPECT_EQ(recorder.onBlinkTimer().normalImage, MacroRecorder::kImageLit);
    EXPECT_EQ(recorder.onBlinkTimer().normalImage, MacroRecorder::kImageDim);
    EXPECT_TRUE(recorder.onBlinkTimer().keepTimer);
    key(kVkA, true, 0ms);
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(stops, (std::vector<RecordingStop>{RecordingStop::ByUser}));
    // Stopping wrote the whole macro store file.
    EXPECT_EQ(test::fileBytes(folder.file("profile/Macros")).size(), 2053284u);
    // The first tick after stopping leaves the button lit and lets the timer end.
    BlinkStep last = recorder.onBlinkTimer();
    EXPECT_EQ(last.normalImage, MacroRecorder::kImageLit);
    EXPECT_FALSE(last.keepTimer);

    key(kVkA, false, 10ms);
    EXPECT_EQ(recorded(), (Events{"k| A |down"})) << "nothing is recorded after stopping";
}

} // namespace
} // namespace pelmo::app
