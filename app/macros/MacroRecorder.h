#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/macros/MacroEvent.h"
#include "platform/input/RawInputPacket.h"

namespace pelmo::app {

class MacroLibrary;

// How the time between two recorded events becomes a delay event.
enum class DelayMode : std::uint8_t {
    Measure = 0, // the measured time, in whole milliseconds
    Ignore = 1,  // no delays at all
    Default = 2, // the default delay the user typed, whatever the real time
};

// The macro page's delay options when recording starts.
struct DelayChoice {
    bool ignoreDelays = false;
    bool insertDefaultDelay = false;
    std::string_view defaultDelayText;
};

enum class RecordingStart {
    Started,
    Refused,              // no macro chosen, or already recording; nothing to tell
    DelayNotANumber,      // "Please input the number word ."
    DelayNotAPositiveMs,  // "Please input the correct number word ." (0 or negative)
};

enum class RecordingStop {
    ByUser,
    MacroFull, // the macro holds as many events as it can; the user is told
};

// What the record button shows after a blink tick, and whether the blink
// timer keeps running.
struct BlinkStep {
    std::string_view normalImage;
    bool keepTimer = true;
};

// Records the user's presses and releases into one macro of the library. It
// is fed raw-input packets (see platform/input) and keeps the delay between
// recognised events by the chosen mode. The macro page owns it, drives the
// blink timer with `onBlinkTimer` and shows each added event through the
// listener; the library's record and the page's list grow together.
class MacroRecorder {
public:
    struct Listener {
        // An event was appended at `position` of the recorded macro.
        std::function<void(int position, const MacroEvent& event)> eventAdded;
        // Recording ended (by the user or because the macro is full); the
        // macro store file has been written.
        std::function<void(RecordingStop reason, bool saved)> stopped;
    };

    static constexpr std::string_view kImageLit = "file='MacroRecord1.png' mask='0xffffffff' ";
    static constexpr std::string_view kImageDim = "file='MacroRecord2.png' mask='0xffffffff' ";
    static constexpr unsigned kBlinkPeriodMs = 600;

    explicit MacroRecorder(MacroLibrary& library);

    void setListener(Listener listener) { listener_ = std::move(listener); }
    // Answers whether the pointer lies on the button that stops recording;
    // the left-button press and release of that click are never recorded.
    void setPointerOnStopButton(std::function<bool()> query) { pointerOnStopButton_ = std::move(query); }

    // Empties `slot` and starts recording into it, unless the slot is no
    // macro in use, recording is on already, or the default delay is not a
    // whole number of milliseconds above 0.
    RecordingStart start(int slot, const DelayChoice& choice);
    // Ends recording and writes the macro store file; false when it was off.
    bool stop();

    // One packet of the raw-input source; ignored while recording is off.
    void onPacket(const platform::RawInputPacket& packet);

    BlinkStep onBlinkTimer();

    [[nodiscard]] bool recording() const { return recording_; }
    int currentMacro() const { return currentMacro_; }
    DelayMode delayMode() const { return delayMode_; }
    std::int32_t defaultDelayMs() const { return defaultDelayMs_; }

private:
    enum class Blink : std::uint8_t { Idle, Lit, Dim, StopRequested };

    void record(MacroEventKind kind, std::string_view text, bool isRelease, std::chrono::nanoseconds time);
    void finish(RecordingStop reason);

    MacroLibrary& library_;
    Listener listener_;
    std::function<bool()> pointerOnStopButton_;

    bool recording_ = false;
    int currentMacro_ = 0;
    bool clockStarted_ = false;
    std::chrono::nanoseconds lastEventTime_{0};
    DelayMode delayMode_ = DelayMode::Measure;
    std::int32_t defaultDelayMs_ = 50;
    Blink blink_ = Blink::Idle;
};

} // namespace pelmo::app
