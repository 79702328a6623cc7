#include "app/macros/MacroRecorder.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "app/keys/KeyTable.h"
#include "app/keys/MouseEventNames.h"
#include "app/macros/MacroEventText.h"
#include "app/macros/MacroLibrary.h"
#include "app/macros/MacroRecord.h"

namespace pelmo::app {

namespace {

constexpr std::uint8_t kEnglish = 0;

struct MouseEventOf {
    MacroEventKind kind;
    MouseButton button;
};

MouseEventOf mouseEventOf(platform::RawMouseButton button, bool pressed)
{
    const MacroEventKind press = pressed ? MacroEventKind::EventMouseDown : MacroEventKind::EventMouseUp;
    switch (button) {
    case platform::RawMouseButton::Left:
        return {press, MouseButton::Left};
    case platform::RawMouseButton::Middle:
        return {press, MouseButton::Middle};
    case platform::RawMouseButton::Right:
        return {press, MouseButton::Right};
    case platform::RawMouseButton::Back:
        return {press, MouseButton::Backward};
    case platform::RawMouseButton::Forward:
        return {press, MouseButton::Forward};
    case platform::RawMouseButton::WheelUp:
        return {MacroEventKind::EventWheelUp, MouseButton::WheelUp};
    case platform::RawMouseButton::WheelDown:
        return {MacroEventKind::EventWheelDown, MouseButton::WheelDown};
    }
    return {press, MouseButton::Left};
}

[[nodiscard]] bool isWheel(platform::RawMouseButton button)
{
    return button == platform::RawMouseButton::WheelUp || button == platform::RawMouseButton::WheelDown;
}

} // namespace

MacroRecorder::MacroRecorder(MacroLibrary& library) : library_(library) {}

RecordingStart MacroRecorder::start(int slot, const DelayChoice& choice)
{
    if (recording_ || slot < 0 || static_cast<std::size_t>(slot) >= library_.macrosInUse())
        return RecordingStart::Refused;

    DelayMode mode = DelayMode::Measure;
    if (choice.ignoreDelays) {
        mode = DelayMode::Ignore;
    } else if (choice.insertDefaultDelay) {
        auto value = typedMilliseconds(choice.defaultDelayText);
        if (!value)
            return RecordingStart::DelayNotANumber;
        // A delay below 1 ms has no seconds text the mouse can play.
        if (*value < 1 || *value > std::numeric_limits<std::int32_t>::max())
            return RecordingStart::DelayNotAPositiveMs;
        mode = DelayMode::Default;
        defaultDelayMs_ = static_cast<std::int32_t>(*value);
    }

    if (!library_.clearEvents(slot))
        return RecordingStart::Refused;
    delayMode_ = mode;
    currentMacro_ = slot;
    blink_ = Blink::Lit;
    clockStarted_ = false;
    recording_ = true;
    return RecordingStart::Started;
}

bool MacroRecorder::stop()
{
    if (!recording_)
        return false;
    finish(RecordingStop::ByUser);
    return true;
}

void MacroRecorder::finish(RecordingStop reason)
{
    recording_ = false;
    blink_ = Blink::StopRequested;
    const bool saved = library_.writeMacroStore();
    if (listener_.stopped)
        listener_.stopped(reason, saved);
}

void MacroRecorder::onPacket(const platform::RawInputPacket& packet)
{
    if (!recording_)
        return;

    if (packet.device == platform::RawDevice::Keyboard) {
        // A key the table lacks leaves no trace: no event, no delay, and its
        // time goes into the next recognised event's delay.
        auto key = findKeyByVirtualKey(static_cast<std::int32_t>(packet.virtualKey));
        if (!key)
            return;
        record(packet.pressed ? MacroEventKind::EventKeyDown : MacroEventKind::EventKeyUp, keyName(*key), false,
               packet.time);
        return;
    }

    // A wheel step is reported as a press; a release of the wheel means nothing.
    if (isWheel(packet.button) && !packet.pressed)
        return;
    // The click that stops recording must not end up in the macro.
    if (packet.button == platform::RawMouseButton::Left && pointerOnStopButton_ && pointerOnStopButton_())
        return;
    const MouseEventOf event = mouseEventOf(packet.button, packet.pressed);
    const bool isRelease = actionText(event.kind) == "up";
    record(event.kind, mouseButtonName(event.button, kEnglish), isRelease, packet.time);
}

void MacroRecorder::record(MacroEventKind kind, std::string_view text, bool isRelease, std::chrono::nanoseconds time)
{
    const int slot = currentMacro_;
    auto append = [&](MacroEventKind appended, std::string_view appendedText) {
        const int position = static_cast<int>(library_.eventCount(slot));
        if (library_.appendEvent(slot, appended, appendedText) && listener_.eventAdded)
            listener_.eventAdded(position, *library_.event(slot, position));
    };

    if (!clockStarted_) {
        clockStarted_ = true;
        lastEventTime_ = time;
        // A mouse button held before recording started gives a release that
        // has no press in the macro; it is left out. A key's release is kept.
        if (isRelease && kindText(kind) == "m")
            return;
        append(kind, text);
    } else {
        const std::chrono::nanoseconds elapsed = time > lastEventTime_ ? time - lastEventTime_ : std::chrono::nanoseconds{0};
        lastEventTime_ = time;
        const bool withDelay = delayMode_ != DelayMode::Ignore;
        // An event is kept together with its delay or not at all.
        if (library_.eventCount(slot) + (withDelay ? 2u : 1u) > kEventsPerMacro) {
            finish(RecordingStop::MacroFull);
            return;
        }
        // A pause longer than the mouse keeps is recorded as the longest it
        // keeps, so that the macro shows what the mouse will play.
        const auto delay = [](std::int64_t milliseconds) {
            return delaySecondsText(std::min<std::int64_t>(milliseconds, kLongestDelayMs));
        };
        if (delayMode_ == DelayMode::Measure)
            append(MacroEventKind::EventDelay,
                   delay(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
        else if (delayMode_ == DelayMode::Default)
            append(MacroEventKind::EventDelay, delay(defaultDelayMs_));
        append(kind, text);
    }

    if (library_.eventCount(slot) >= kEventsPerMacro)
        finish(RecordingStop::MacroFull);
}

BlinkStep MacroRecorder::onBlinkTimer()
{
    switch (blink_) {
    case Blink::Lit:
        blink_ = Blink::Dim;
        return {kImageLit, true};
    case Blink::Dim:
        blink_ = Blink::Lit;
        return {kImageDim, true};
    case Blink::StopRequested:
    case Blink::Idle:
        break;
    }
    blink_ = Blink::Idle;
    return {kImageLit, false};
}

} // namespace pelmo::app
