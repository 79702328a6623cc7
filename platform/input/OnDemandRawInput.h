#pragma once

#include <functional>
#include <memory>

#include "platform/input/RawInputSource.h"

namespace pelmo::platform {

// A raw input source that is opened when recording first starts, not when
// the program starts: opening one (XInput2 takes a connection of its own to
// the X server) costs a start that may never record a macro. Until then, and
// for good when the opener gives none, the main window's own input serves.
// Once opened, the source is kept for later recordings.
class OnDemandRawInput final : public RawInputSource {
public:
    using Opener = std::function<std::unique_ptr<RawInputSource>()>;

    explicit OnDemandRawInput(Opener open) : open_(std::move(open)) {}

    void start(Handler handler) override;
    void stop() override;
    // Opens the source to answer, as a recording would.
    [[nodiscard]] bool seesOtherWindows() const override { return source().seesOtherWindows(); }
    void windowMessage(unsigned message, WParam wParam, LParam lParam, std::chrono::nanoseconds time) override;

    // Whether the opener has been asked yet.
    [[nodiscard]] bool opened() const { return asked_; }

private:
    RawInputSource& source() const;

    Opener open_;
    mutable bool asked_ = false;
    mutable std::unique_ptr<RawInputSource> opened_;
    mutable WindowRawInput window_;
};

} // namespace pelmo::platform
