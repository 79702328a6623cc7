#pragma once

#include <memory>
#include <string>

#include "platform/input/RawInputSource.h"

namespace pelmo::platform {

class DisplayBackend;

// Raw key and button events of every keyboard and mouse of an X server,
// whichever window has the focus, through XInput2 (XI_RawKeyPress and
// XI_RawKeyRelease, XI_RawButtonPress and XI_RawButtonRelease on the root
// window). It has a connection of its own, whose descriptor the display's
// loop watches; the events are selected only while the source is started.
// Buttons 1-3 are left, middle and right, 4 and 5 the wheel away from and
// towards the user, 8 and 9 back and forward; time stamps are the server's
// monotonic milliseconds.
class XInput2RawInput final : public RawInputSource {
public:
    // None, with `error` set, when the server cannot be reached or has no
    // XInput2 2.1 (2.0 hides raw events from all but a grabbing client, so a
    // click's release goes missing); the caller then falls back to the
    // window's own input.
    static std::unique_ptr<XInput2RawInput> open(DisplayBackend& loop, const std::string& displayName,
                                                 std::string* error = nullptr);
    ~XInput2RawInput() override;
    XInput2RawInput(const XInput2RawInput&) = delete;
    XInput2RawInput& operator=(const XInput2RawInput&) = delete;

    void start(Handler handler) override;
    void stop() override;
    [[nodiscard]] bool seesOtherWindows() const override { return true; }

private:
    struct Impl;
    explicit XInput2RawInput(std::unique_ptr<Impl> impl);
    void readEvents();
    void select(bool on);

    std::unique_ptr<Impl> impl_;
};

} // namespace pelmo::platform
