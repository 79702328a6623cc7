/*
 * Implements the self-drawn tooltip window class. On WM_NCCREATE it allocates a TooltipState
 * holding copies of the added tools, the shown tool, the track position, the max width and the
 * font, and keeps it as the window's user data until WM_NCDESTROY frees it. TTM_TRACKACTIVATE
 * picks a tool, and place() sizes the window from the text layout, positions it near the pointer
 * or at the tracked point inside the work area, shows it and invalidates it. WM_PAINT then draws a
 * one-pixel frame, the background and the text with the same layout style.
 */
#include "platform/window/TooltipWindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/FontSystem.h"
#include "platform/graphics/Raster.h"
#include "platform/graphics/TextLayout.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

namespace {

constexpr std::uint32_t background = 0xFFFFFFE1;
constexpr std::uint32_t border = 0xFF767676;
constexpr std::uint32_t textColour = 0xFF000000;
constexpr int paddingX = 5;
constexpr int paddingY = 3;
// Below the pointer, clear of the arrow cursor.
constexpr int cursorClearance = 20;

// What one tooltip window keeps; owned by the window through its user data.
struct TooltipState {
    std::vector<ToolInfo> tools;
    // Points into `tools`, so any change that can reallocate the vector must clear it.
    const ToolInfo* shown = nullptr;
    bool hasTrackPosition = false;
    Point trackPosition;
    // A value of zero or less means single-line text; a positive value means word-wrapped at that
    // width.
    int maxWidth = -1;
    std::shared_ptr<Font> font;
};

// Yields null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it.
TooltipState* stateOf(WindowSystem& system, WindowHandle window)
{
    return reinterpret_cast<TooltipState*>(system.userData(window));
}

// Tools are identified by their window and id together; a null key matches nothing.
ToolInfo* findTool(TooltipState& state, const ToolInfo* key)
{
    if (!key)
        return nullptr;
    for (ToolInfo& tool : state.tools)
        if (tool.window == key->window && tool.id == key->id)
            return &tool;
    return nullptr;
}

void place(WindowSystem& system, WindowHandle window, TooltipState& state)
{
    if (!state.shown)
        return;
    // With no max width, a large bound and SingleLine style keep the text on one line.
    const int wrap = state.maxWidth > 0 ? state.maxWidth : 10000;
    const unsigned style = TextStyle::NoPrefix | (state.maxWidth > 0 ? TextStyle::WordBreak : TextStyle::SingleLine);
    TextLayout layout(*state.font, state.shown->text, Rect{0, 0, wrap, 10000}, style);
    const Rect extent = layout.extent();
    const int width = extent.width() + 2 * paddingX;
    // The height is at least one font line, so empty text still gets a box one line high.
    const int height = std::max(extent.height(), state.font->metrics().height) + 2 * paddingY;
    // A tracked point is used as given; otherwise the tip sits cursorClearance pixels below the
    // cursor.
    Point at = state.hasTrackPosition ? state.trackPosition : system.cursorPos();
    if (!state.hasTrackPosition)
        at.y += cursorClearance;
    const Rect area = system.workArea();
    // Keeps the tip inside the work area. With right edge 1920, width 100 and x 1900, x becomes
    // 1820. The max() keeps the lower bound at or below the upper one when the tip is wider than
    // the area, pinning it to the left edge.
    at.x = std::clamp(at.x, area.left, std::max(area.left, area.right - width));
    at.y = std::clamp(at.y, area.top, std::max(area.top, area.bottom - height));
    system.setWindowPos(window, ZOrder::Topmost, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    system.invalidateRect(window, nullptr, false);
}

void paint(WindowSystem& system, WindowHandle window, TooltipState& state)
{
    // A paint with no surface only ends the paint.
    PaintStruct paintStruct = system.beginPaint(window);
    if (paintStruct.surface) {
        Surface& surface = *paintStruct.surface;
        const Rect clip = paintStruct.dirty;
        const Rect all = surface.bounds();
        // Filling everything with the border colour and then the inset rectangle with the
        // background leaves a one-pixel frame.
        raster::fill(surface, all, clip, premultiply(border));
        raster::fill(surface, Rect{1, 1, all.right - 1, all.bottom - 1}, clip, premultiply(background));
        if (state.shown) {
            // Uses the same style as place(), so the text wraps exactly as it was measured.
            const Rect text{paddingX, paddingY, all.right - paddingX, all.bottom - paddingY};
            const unsigned style =
                TextStyle::NoPrefix | (state.maxWidth > 0 ? TextStyle::WordBreak : TextStyle::SingleLine);
            TextLayout(*state.font, state.shown->text, text, style).draw(surface, clip, textColour);
        }
    }
    system.endPaint(window, paintStruct);
}

} // namespace

void TooltipWindow::registerClass(WindowSystem& system)
{
    system.registerClass(WindowClass{TOOLTIPS_CLASS, 0, &TooltipWindow::procedure, CursorShape::Arrow});
}

LResult TooltipWindow::procedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // The state must exist before any other message. Returning 1 lets creation go on, and the
    // extended styles keep the tip topmost, unhit by the pointer and never activated.
    if (message == WM_NCCREATE) {
        auto* state = new TooltipState;
        state->font = FontSystem::instance().open(FontSystem::defaultGuiFontDescription());
        windows.setUserData(window, reinterpret_cast<std::intptr_t>(state));
        windows.setExStyle(window, windows.exStyle(window) | WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
        return 1;
    }
    TooltipState* state = stateOf(windows, window);
    // Messages arriving before the state exists, or after it is freed, get default handling.
    if (!state)
        return windows.defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // User data is cleared before the delete, so later messages take the default path instead
        // of touching freed state.
        windows.setUserData(window, 0);
        delete state;
        return 0;
    case WM_NCHITTEST:
        // The pointer passes through the tooltip to whatever lies below it.
        return HTTRANSPARENT;
    case WM_PAINT:
        paint(windows, window, *state);
        return 0;
    case TTM_ADDTOOL:
        if (const auto* tool = reinterpret_cast<const ToolInfo*>(lParam)) {
            // Adding a tool whose window and id already exist replaces the stored copy.
            if (ToolInfo* existing = findTool(*state, tool))
                *existing = *tool;
            else
                state->tools.push_back(*tool);
            state->shown = nullptr;  // the list may have moved
            return 1;
        }
        return 0;
    case TTM_UPDATETIPTEXT:
        // Only text and rect are taken from the caller's ToolInfo; a shown tool is re-placed so
        // its size fits the new text.
        if (ToolInfo* tool = findTool(*state, reinterpret_cast<const ToolInfo*>(lParam))) {
            tool->text = reinterpret_cast<const ToolInfo*>(lParam)->text;
            tool->rect = reinterpret_cast<const ToolInfo*>(lParam)->rect;
            if (state->shown == tool)
                place(windows, window, *state);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH:
        // Returns the previous max width.
        return std::exchange(state->maxWidth, static_cast<int>(lParam));
    case TTM_GETDELAYTIME:
        // The initial delay is 500 ms; any other delay asked for is ten times that, 5000 ms.
        return wParam == TTDT_INITIAL ? initialDelayMs : initialDelayMs * 10;
    case TTM_TRACKPOSITION:
        state->hasTrackPosition = true;
        state->trackPosition = Point{xFromLParam(lParam), yFromLParam(lParam)};
        // place() does nothing when no tool is shown, so a position sent early just waits for
        // activation.
        place(windows, window, *state);
        return 0;
    case TTM_TRACKACTIVATE:
        if (wParam) {
            // An unknown tool leaves `shown` null, and place() then leaves the window as it is.
            state->shown = findTool(*state, reinterpret_cast<const ToolInfo*>(lParam));
            place(windows, window, *state);
        } else {
            state->shown = nullptr;
            // Forgetting the track position makes the next activation follow the cursor again.
            state->hasTrackPosition = false;
            windows.showWindow(window, ShowCommand::Hide);
        }
        return 0;
    default:
        return windows.defWindowProc(window, message, wParam, lParam);
    }
}

} // namespace pelmo::platform
