#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Rect.h"
#include "platform/window/WindowTypes.h"

namespace pelmo::platform {

class WindowSystem;

// The desktop's message box, drawn by the window layer itself: a small
// topmost window with the caption in its top band, the icon, the text (UTF-8,
// with its line breaks, wrapped when a line is long) and an OK button. It is
// modal over its owner: `show` disables the owner, runs the window system's
// loop until the user closes the box (OK, Return, Space, Escape, or the
// window manager's close) and enables the owner again. Without an owner the
// box is centred on the work area. It works on X11 and on the headless
// display alike, and keeps a list of every message it showed.
class WindowMessageBox final : public MessageBox {
public:
    static constexpr const char* className = "PelmoMessageBox";

    explicit WindowMessageBox(WindowSystem& windows, WindowHandle owner = NoWindow);

    // The window the next boxes are modal over (any window of it); none for
    // no owner.
    void setOwner(WindowHandle owner) { owner_ = owner; }
    void show(std::string_view caption, std::string_view text, MessageIcon icon) override;

    // Every message shown so far, oldest first.
    const std::vector<ShownMessage>& shown() const { return shown_; }
    // Called with each box once it is up and painted, from inside the modal
    // loop: a test answers the box from here.
    void setWhenShown(std::function<void(WindowHandle box)> callback) { whenShown_ = std::move(callback); }

    // The OK button of a box, in the box's client coordinates; none for a
    // window that is no message box.
    [[nodiscard]] static std::optional<Rect> okButton(WindowSystem& windows, WindowHandle box);
    // What a box shows and where (client coordinates), for the automation
    // dump; none for a window that is no message box.
    struct Parts {
        std::string text;
        Rect textArea;
        Rect okButton;
    };
    [[nodiscard]] static std::optional<Parts> parts(WindowSystem& windows, WindowHandle box);

private:
    static LResult procedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam,
                             LParam lParam);

    WindowSystem& windows_;
    WindowHandle owner_;
    std::vector<ShownMessage> shown_;
    std::function<void(WindowHandle)> whenShown_;
};

} // namespace pelmo::platform
