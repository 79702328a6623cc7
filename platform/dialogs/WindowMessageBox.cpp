/*
 * Draws and runs a modal message box on the window layer. `show` records the message, lays the box
 * out from its text and caption, centres it over the owner or the work area, and creates a popup
 * whose creation parameter is a `BoxState` on `show`'s stack. The procedure stores that pointer as
 * the window's user data at WM_NCCREATE and clears it at WM_NCDESTROY, so every message in between
 * reaches the same state. Painting, hover and press tracking and closing all work on that state,
 * and the modal loop returns once the window is destroyed.
 */
#include "platform/dialogs/WindowMessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dialogs/ModalLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontSystem.h"
#include "platform/graphics/Raster.h"
#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

namespace {

// The program's palette: dark surfaces, light text, the red accent on the
// default button and the error icon.
constexpr std::uint32_t frameColour = 0xFF3A414D;
constexpr std::uint32_t bodyColour = 0xFF171A20;
constexpr std::uint32_t captionColour = 0xFF0E1014;
constexpr std::uint32_t textColour = 0xFFE8EAED;
constexpr std::uint32_t buttonColour = 0xFF262B34;
constexpr std::uint32_t buttonHotColour = 0xFF2F3540;
constexpr std::uint32_t buttonPressedColour = 0xFFC92E2E;
constexpr std::uint32_t accentColour = 0xFFFF3C3C;
constexpr std::uint32_t warningColour = 0xFFFFB020;
constexpr std::uint32_t informationColour = 0xFF9AA3AF;
constexpr std::uint32_t glyphColour = 0xFFFFFFFF;
constexpr std::uint32_t darkGlyphColour = 0xFF0E1014;

constexpr const char* faceName = "DejaVu Sans";
// Layout sizes in client pixels; `layOut` builds every rectangle of the box from them.
constexpr int fontHeight = 13;
constexpr int captionHeight = 30;
constexpr int captionPadding = 12;
constexpr int margin = 16;
constexpr int iconSize = 32;
constexpr int iconGap = 12;
constexpr int maxTextWidth = 420;
constexpr int minWidth = 260;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 28;
constexpr int buttonBottom = 14;
// Shared by the measuring in `layOut` and the drawing in `paint`, so the text wraps the same way
// in both.
constexpr unsigned textStyle = TextStyle::WordBreak | TextStyle::NoPrefix;

// One box: what it shows, where its parts are, and the state of its button.
// Lives on the stack of `show` for as long as the window does.
struct BoxState {
    std::string text;
    MessageIcon icon = MessageIcon::Information;
    std::shared_ptr<Font> font;
    std::shared_ptr<Font> boldFont;
    Rect iconRect;
    Rect textRect;
    Rect button;
    // Whether the pointer is over the button.
    bool hot = false;
    // Set by a press inside the button and cleared by the release, with the mouse captured in
    // between.
    bool pressed = false;
    // Whether a leave notification has been asked for since the pointer last entered.
    bool tracking = false;
    // The loop of the running `show`, so that WM_CLOSE can give the owner back before the window
    // is destroyed.
    ModalLoop* modal = nullptr;
};

// The user data is a `BoxState` only for windows of this procedure, which is why `okButton` and
// `parts` compare `windowProc` before calling this.
BoxState* stateOf(WindowSystem& windows, WindowHandle window)
{
    return reinterpret_cast<BoxState*>(windows.userData(window));
}

// Anti-aliased shapes for the icon: each pixel's coverage by a disc or a
// round-ended stroke, from its distance to the shape.
float discCoverage(float x, float y, float cx, float cy, float radius)
{
    // Full inside radius − 0.5, none beyond radius + 0.5, linear in between: with radius 15.5, a
    // pixel centre 15.5 away gets 0.5.
    return std::clamp(radius + 0.5f - std::hypot(x - cx, y - cy), 0.0f, 1.0f);
}

float strokeCoverage(float x, float y, float x0, float y0, float x1, float y1, float halfWidth)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = dx * dx + dy * dy;
    // `t` projects the point onto the segment, clamped to 0..1, so past either end the distance is
    // to that end point and the stroke gets round caps; a zero-length segment becomes a dot at its
    // start.
    const float t = length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::clamp(halfWidth + 0.5f - std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)), 0.0f, 1.0f);
}

template <typename Coverage>
void drawShape(Surface& surface, const Rect& clip, const Rect& at, std::uint32_t colour, Coverage coverage)
{
    // One coverage byte per pixel of `at`, sampled at pixel centres (+0.5) in coordinates local to
    // `at`, with 0..1 scaled to 0..255.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(at.width() * at.height()));
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x)
            mask[static_cast<std::size_t>(y * at.width() + x)] =
                static_cast<std::uint8_t>(std::lround(255.0f * coverage(static_cast<float>(x) + 0.5f,
                                                                        static_cast<float>(y) + 0.5f)));
    // The mask is placed at the top-left of `at` and clipped to the dirty rectangle.
    raster::blendMask(surface, at.left, at.top, clip, mask.data(), at.width(), at.height(), at.width(), colour);
}

// Error: a red disc with a white cross; warning: an amber disc with "!";
// information: a grey disc with "i".
void drawIcon(Surface& surface, const Rect& clip, const Rect& at, MessageIcon icon)
{
    // 16 for a 32-pixel icon; the disc's radius of centre − 0.5 puts the end of its soft edge at
    // 16, just inside the square.
    const float centre = iconSize / 2.0f;
    const std::uint32_t disc = icon == MessageIcon::Error     ? accentColour
                               : icon == MessageIcon::Warning ? warningColour
                                                              : informationColour;
    // The disc goes first and the glyph is blended over it.
    drawShape(surface, clip, at, disc, [&](float x, float y) { return discCoverage(x, y, centre, centre, centre - 0.5f); });
    switch (icon) {
    case MessageIcon::Error:
        drawShape(surface, clip, at, glyphColour, [](float x, float y) {
            return std::max(strokeCoverage(x, y, 10.5f, 10.5f, 21.5f, 21.5f, 1.6f),
                            strokeCoverage(x, y, 21.5f, 10.5f, 10.5f, 21.5f, 1.6f));
        });
        break;
    case MessageIcon::Warning:
        drawShape(surface, clip, at, darkGlyphColour, [centre](float x, float y) {
            return std::max(strokeCoverage(x, y, centre, 8.0f, centre, 18.5f, 1.8f), discCoverage(x, y, centre, 24.0f, 2.2f));
        });
        break;
    case MessageIcon::Information:
        drawShape(surface, clip, at, darkGlyphColour, [centre](float x, float y) {
            return std::max(discCoverage(x, y, centre, 8.5f, 2.2f), strokeCoverage(x, y, centre, 14.0f, centre, 24.0f, 1.8f));
        });
        break;
    }
}

void paint(WindowSystem& windows, WindowHandle window, const BoxState& state)
{
    // `endPaint` is called even when there is no surface, so each `beginPaint` is paired.
    PaintStruct paintStruct = windows.beginPaint(window);
    if (paintStruct.surface) {
        Surface& surface = *paintStruct.surface;
        const Rect clip = paintStruct.dirty;
        const Rect all = surface.bounds();
        raster::fill(surface, all, clip, premultiply(frameColour));
        // The body is inset by one pixel, leaving a one-pixel frame; the caption band is then
        // filled over its top.
        raster::fill(surface, Rect{1, 1, all.right - 1, all.bottom - 1}, clip, premultiply(bodyColour));
        raster::fill(surface, Rect{1, 1, all.right - 1, captionHeight}, clip, premultiply(captionColour));
        // The caption is the window's title, set from the caption at creation.
        TextLayout(*state.boldFont, windows.title(window),
                   Rect{captionPadding, 0, all.right - captionPadding, captionHeight},
                   TextStyle::SingleLine | TextStyle::VCenter | TextStyle::EndEllipsis | TextStyle::NoPrefix)
            .draw(surface, clip, textColour);
        drawIcon(surface, clip, state.iconRect, state.icon);
        TextLayout(*state.font, state.text, state.textRect, textStyle).draw(surface, clip, textColour);

        const Rect& button = state.button;
        // The pressed colour shows only while the pointer is also over the button, so dragging off
        // a press shows the plain colour.
        const std::uint32_t fill = state.pressed && state.hot ? buttonPressedColour
                                   : state.hot                ? buttonHotColour
                                                              : buttonColour;
        raster::fill(surface, button, clip, premultiply(accentColour));  // the default button's frame
        // The inner fill is inset by one pixel, so the accent shows as a one-pixel frame.
        raster::fill(surface, Rect{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1}, clip,
                     premultiply(fill));
        TextLayout(*state.boldFont, "OK", button,
                   TextStyle::SingleLine | TextStyle::Center | TextStyle::VCenter | TextStyle::NoPrefix)
            .draw(surface, clip, textColour);
    }
    windows.endPaint(window, paintStruct);
}

// Sizes the box to its text and places its parts; returns the box's size.
Rect layOut(BoxState& state, const std::string& caption, const Rect& workArea)
{
    // Measured at the widest text width with a height that never limits it, so the extent gives
    // the wrapped height; a short text measures narrower than 420.
    const Rect measured = TextLayout(*state.font, state.text, Rect{0, 0, maxTextWidth, 1 << 20}, textStyle).extent();
    // A text taller than the screen is cut rather than pushing OK off it.
    const int room = std::max(iconSize, workArea.height() - captionHeight - 3 * margin - buttonHeight - buttonBottom);
    // At least one line high, so an empty text still gets a line's height.
    const int textHeight = std::min(std::max(measured.height(), state.font->metrics().height), room);
    const int bodyHeight = std::max(iconSize, textHeight);
    // The widest of the minimum, the icon-and-text row, the caption with its padding and the
    // button with its margins; a text 100 wide gives 16 + 32 + 12 + 100 + 16 = 176, so the box
    // takes 260.
    const int width = std::max({minWidth, margin + iconSize + iconGap + measured.width() + margin,
                                state.boldFont->measure(caption) + 2 * captionPadding, buttonWidth + 2 * margin});
    // A one-line text, lower than the icon, gives 30 + 16 + 32 + 16 + 28 + 14 = 136.
    const int height = captionHeight + margin + bodyHeight + margin + buttonHeight + buttonBottom;
    const int bodyTop = captionHeight + margin;
    state.iconRect = Rect{margin, bodyTop, margin + iconSize, bodyTop + iconSize};
    const int textLeft = margin + iconSize + iconGap;
    // A text lower than the icon is centred on it vertically.
    const int textTop = bodyTop + (bodyHeight - textHeight) / 2;
    state.textRect = Rect{textLeft, textTop, width - margin, textTop + textHeight};
    // The button is centred across the box and sits `buttonBottom` above its lower edge.
    const int buttonLeft = (width - buttonWidth) / 2;
    const int buttonTop = height - buttonBottom - buttonHeight;
    state.button = Rect{buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
    // At the origin: only its size is used.
    return Rect{0, 0, width, height};
}

void setHot(WindowSystem& windows, WindowHandle window, BoxState& state, bool hot)
{
    // Repaints only on a change, and only the button's rectangle, without erasing.
    if (state.hot == hot)
        return;
    state.hot = hot;
    windows.invalidateRect(window, &state.button, false);
}

} // namespace

WindowMessageBox::WindowMessageBox(WindowSystem& windows, WindowHandle owner) : windows_(windows), owner_(owner) {}

std::optional<Rect> WindowMessageBox::okButton(WindowSystem& windows, WindowHandle box)
{
    // The procedure check makes sure the user data really is a `BoxState`.
    if (!windows.isWindow(box) || windows.windowProc(box) != &WindowMessageBox::procedure)
        return std::nullopt;
    const BoxState* state = stateOf(windows, box);
    return state ? std::optional<Rect>(state->button) : std::nullopt;
}

std::optional<WindowMessageBox::Parts> WindowMessageBox::parts(WindowSystem& windows, WindowHandle box)
{
    if (!windows.isWindow(box) || windows.windowProc(box) != &WindowMessageBox::procedure)
        return std::nullopt;
    const BoxState* state = stateOf(windows, box);
    return state ? std::optional<Parts>(Parts{state->text, state->textRect, state->button}) : std::nullopt;
}

void WindowMessageBox::show(std::string_view caption, std::string_view text, MessageIcon icon)
{
    // Recorded first, so a box whose window cannot be created still counts as shown.
    shown_.push_back(ShownMessage{std::string(caption), std::string(text), icon});
    // The class has to be registered before `createWindow` below.
    windows_.registerClass(WindowClass{className, 0, &WindowMessageBox::procedure, CursorShape::Arrow});

    BoxState state;
    state.text = std::string(text);
    state.icon = icon;
    state.font = FontSystem::instance().open(FontDescription{faceName, fontHeight});
    state.boldFont = FontSystem::instance().open(FontDescription{faceName, fontHeight, true});
    const Rect workArea = windows_.workArea();
    // Laid out before the window exists, since its size is passed to `createWindow`.
    const Rect size = layOut(state, std::string(caption), workArea);

    // Declared after `state`, so it is destroyed before it. Its destructor gives the owner back on
    // the early return below; after a WM_CLOSE has already called `end`, that call does nothing.
    ModalLoop modal(windows_, owner_);
    state.modal = &modal;
    // The top-level window of `owner_`, or none when `owner_` is not a window.
    const WindowHandle owner = modal.owner();
    const Rect around = owner != NoWindow && windows_.isVisible(owner) ? windows_.windowRect(owner) : workArea;
    int x = around.left + (around.width() - size.width()) / 2;
    int y = around.top + (around.height() - size.height()) / 2;
    // Keeps the box inside the work area; `max` stops the upper bound falling below the lower one
    // for a box larger than the area, which is then pinned to the left or top. On an area 0..1024,
    // a box 300 wide centred at 900 moves to 724.
    x = std::clamp(x, workArea.left, std::max(workArea.left, workArea.right - size.width()));
    y = std::clamp(y, workArea.top, std::max(workArea.top, workArea.bottom - size.height()));

    CreateStruct params;
    params.className = className;
    params.title = std::string(caption);
    params.style = WS_POPUP;
    // Above every other window, as a system-modal box is.
    params.exStyle = WS_EX_TOPMOST;
    params.parent = owner;
    // Handed to the procedure at WM_NCCREATE.
    params.createParam = &state;
    params.x = x;
    params.y = y;
    params.width = size.width();
    params.height = size.height();
    const WindowHandle box = windows_.createWindow(params);
    if (box == NoWindow) {
        // The message must not be lost with the window.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return;
    }
    windows_.showWindow(box, ShowCommand::Show);
    // Shown and painted before `whenShown_`, so a callback sees a drawn box.
    windows_.updateWindow(box);
    if (whenShown_)
        whenShown_(box);
    // Done once the window is destroyed, which happens in the WM_CLOSE handler.
    modal.run([&] { return !windows_.isWindow(box); });
    // The loop ended without the box being closed (the program quits).
    if (windows_.isWindow(box))
        windows_.sendMessage(box, WM_CLOSE);
}

LResult WindowMessageBox::procedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam,
                                    LParam lParam)
{
    if (message == WM_NCCREATE) {
        const auto* params = reinterpret_cast<const CreateStruct*>(lParam);
        windows.setUserData(window, reinterpret_cast<std::intptr_t>(params->createParam));
        // A nonzero result lets the creation go on.
        return 1;
    }
    BoxState* state = stateOf(windows, window);
    // Messages before WM_NCCREATE or after WM_NCDESTROY have no state.
    if (!state)
        return windows.defWindowProc(window, message, wParam, lParam);
    // Read for every message but used only by the mouse ones; for WM_NCHITTEST it is in screen
    // coordinates, for the others in client coordinates.
    const Point at{xFromLParam(lParam), yFromLParam(lParam)};
    switch (message) {
    case WM_NCDESTROY:
        // No later message can reach the state on `show`'s stack.
        windows.setUserData(window, 0);
        return 0;
    case WM_NCHITTEST: {
        // The caption band moves the box.
        const Point client = windows.screenToClient(window, at);
        return client.y >= 0 && client.y < captionHeight ? HTCAPTION : HTCLIENT;
    }
    case WM_PAINT:
        paint(windows, window, *state);
        return 0;
    case WM_MOUSEMOVE:
        if (!state->tracking) {
            // A leave notification is asked for once per entry; WM_MOUSELEAVE clears the flag.
            state->tracking = windows.trackMouseEvent(window, TME_LEAVE, 0);
        }
        // With the mouse captured, moves outside the box still arrive here and turn the button
        // back from hot.
        setHot(windows, window, *state, state->button.contains(at.x, at.y));
        return 0;
    case WM_MOUSELEAVE:
        state->tracking = false;
        // While the button is held, leaving the box does not clear hot; the captured moves decide
        // it.
        if (!state->pressed)
            setHot(windows, window, *state, false);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Presses outside the button are ignored; a double click counts as a press, so a quick
        // second click still presses.
        if (state->button.contains(at.x, at.y)) {
            state->pressed = true;
            setHot(windows, window, *state, true);
            windows.invalidateRect(window, &state->button, false);
            // Captured, so the release arrives even when it happens outside the box.
            windows.setCapture(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->pressed) {
            state->pressed = false;
            windows.releaseCapture();
            windows.invalidateRect(window, &state->button, false);
            // Closes only when the release is over the button. Posted, so the close runs after
            // this handler returns.
            if (state->button.contains(at.x, at.y))
                windows.postMessage(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_KEYDOWN:
        // Return, Escape and Space all close, since OK is the only answer.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE)
            windows.postMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 arrives as a system key.
        if (wParam == VK_F4)
            windows.postMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // The owner takes input again before the box goes, so that
        // activation returns to it.
        if (state->modal)
            state->modal->end();
        // Destroying the window ends the wait in `show`, and WM_NCDESTROY clears the user data.
        windows.destroyWindow(window);
        return 0;
    default:
        return windows.defWindowProc(window, message, wParam, lParam);
    }
}

} // namespace pelmo::platform
