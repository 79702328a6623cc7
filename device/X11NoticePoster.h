#pragma once

#include <cstdint>
#include <memory>

namespace pelmo::platform {
class SharedLibrary;
}

namespace pelmo::device {

// Posts the device monitor's notices to a client's X11 window as client
// messages (type PELMO_DEVICE_NOTICE; data: message, wParam, lParam) over a
// display connection of the library's own. libX11 is loaded when a client
// asks for this, so the library itself never depends on it. One thread at a
// time uses a poster.
class X11NoticePoster {
public:
    // Null when libX11 cannot be loaded or the display cannot be opened.
    static std::unique_ptr<X11NoticePoster> open();
    ~X11NoticePoster();
    X11NoticePoster(const X11NoticePoster&) = delete;
    X11NoticePoster& operator=(const X11NoticePoster&) = delete;

    void post(std::uint32_t window, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

private:
    struct Functions;
    X11NoticePoster(std::unique_ptr<platform::SharedLibrary> library, std::unique_ptr<Functions> functions,
                    void* display, unsigned long atom);

    std::unique_ptr<platform::SharedLibrary> library_;
    std::unique_ptr<Functions> functions_;
    void* display_;
    unsigned long atom_;
};

} // namespace pelmo::device
