/*
 * A single-line text box window class. The procedure creates an EditState at WM_NCCREATE and keeps
 * it in the window's user data; every later message builds a short-lived Editor over that state to
 * edit, move the caret, paint or talk to the clipboard. Changes invalidate the window and WM_PAINT
 * draws them. The parent hears of changes and focus through WM_COMMAND notifications, and because
 * its handler may destroy the box, Editor operations report whether the window survived. Text is
 * held as code points and converted to UTF-8 only at the edges: get and set text, the clipboard
 * and drawing.
 */
#include "platform/window/EditWindow.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/FontSystem.h"
#include "platform/graphics/Raster.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/Utf8.h"
#include "platform/window/WindowSystem.h"

namespace pelmo::platform {

namespace {

// The length a single-line edit accepts until told otherwise.
constexpr std::size_t defaultLimit = 32767;
// The id of the caret-blink timer; WM_TIMER tells it apart by this value.
constexpr std::uintptr_t blinkTimer = 1;
constexpr unsigned blinkMs = 530;
constexpr unsigned VK_INSERT = 0x2D;
constexpr std::uint32_t disabledTextColour = 0xFF8C8C8C;

// What one edit window keeps; owned by the window through its user data.
struct EditState {
    // Code points, so caret, anchor, limit and every index count characters, not UTF-8 bytes.
    std::u32string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;  // the other end of the selection
    int scroll = 0;          // pixels of the text hidden at the left
    // Counted in code points; EM_LIMITTEXT changes it without trimming text already held.
    std::size_t limit = defaultLimit;
    char32_t passwordChar = U'*';
    bool password = false;
    bool readOnly = false;
    // Set by keyboard, mouse and clipboard edits; WM_SETTEXT clears it and EM_SETMODIFY sets it
    // either way.
    bool modified = false;
    bool focused = false;
    // The blink phase; restartBlink turns it on after each change so the caret stays visible while
    // typing.
    bool caretOn = false;
    // True from a left press until release or loss of capture or focus; mouse moves extend the
    // selection only while it is set.
    bool dragging = false;
    // Ctrl and Shift as of the key message being handled: the layer's key
    // state is already that of the last input read, which may be ahead.
    bool control = false;
    bool shift = false;
    // Pixels kept free at each side of the text, changed by EM_SETMARGINS.
    int leftMargin = 1;
    int rightMargin = 1;
    std::shared_ptr<Font> font;
};

EditState* stateOf(WindowSystem& system, WindowHandle window)
{
    // Null before WM_NCCREATE and after WM_NCDESTROY has cleared the user data.
    return reinterpret_cast<EditState*>(system.userData(window));
}

std::u32string decode(std::string_view utf8)
{
    std::u32string text;
    for (std::size_t offset = 0; offset < utf8.size();)
        text += Utf8::next(utf8, offset);
    return text;
}

std::string encode(std::u32string_view text)
{
    std::string utf8;
    for (char32_t c : text)
        Utf8::append(utf8, c);
    return utf8;
}

[[nodiscard]] bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A character the box can hold: no control characters, no surrogate
// halves, nothing beyond Unicode.
[[nodiscard]] bool isPrintable(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// The operations of one edit window while it handles one message. Every
// notification to the parent may destroy the window, so each caller stops
// when notify() says it is gone.
class Editor {
public:
    Editor(WindowSystem& system, WindowHandle window, EditState& state)
        : system_(system), window_(window), state_(state)
    {
    }

    std::u32string shown() const
    {
        // In a password box every character shows as passwordChar, so widths, hit tests and
        // drawing all use the masked text.
        return state_.password ? std::u32string(state_.text.size(), state_.passwordChar) : state_.text;
    }

    int widthOf(std::u32string_view text) const
    {
        int width = 0;
        for (char32_t c : text)
            width += state_.font->advance(c);
        return width;
    }

    int textLeft() const { return state_.leftMargin - state_.scroll; }
    // The x of the boundary before character `index`, in client coordinates; index equal to the
    // length gives the end of the text.
    int xOf(std::size_t index) const { return textLeft() + widthOf(std::u32string_view(shown()).substr(0, index)); }

    // The character boundary nearest to x.
    std::size_t indexAt(int x) const
    {
        const std::u32string text = shown();
        int at = textLeft();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int advance = state_.font->advance(text[i]);
            // Rounds to the nearer boundary: with an advance of 8 starting at 20, x 23 gives i and
            // x 24 gives i + 1.
            if (x < at + advance / 2)
                return i;
            at += advance;
        }
        return text.size();
    }

    std::size_t selectionStart() const { return std::min(state_.caret, state_.anchor); }
    std::size_t selectionEnd() const { return std::max(state_.caret, state_.anchor); }
    bool hasSelection() const { return state_.caret != state_.anchor; }

    std::size_t previousWord(std::size_t index) const
    {
        // In a password box word motion jumps to the ends, so it reveals nothing about the hidden
        // words.
        if (state_.password)
            return 0;
        // Skips the blanks before index, then the word before them: from the end of "ab cd" (index
        // 5) it stops at 3.
        while (index > 0 && isBlank(state_.text[index - 1]))
            --index;
        while (index > 0 && !isBlank(state_.text[index - 1]))
            --index;
        return index;
    }

    std::size_t nextWord(std::size_t index) const
    {
        const std::size_t size = state_.text.size();
        if (state_.password)
            return size;
        // Skips the rest of the current word, then the blanks after it: from 0 in "ab cd" it stops
        // at 3.
        while (index < size && !isBlank(state_.text[index]))
            ++index;
        while (index < size && isBlank(state_.text[index]))
            ++index;
        return index;
    }

    // Keeps the caret inside the visible part, and no more of the text
    // scrolled away than needed.
    void ensureCaretVisible()
    {
        // With a client 100 wide and both margins 1, visible is 98; a caret at 150 with scroll 0
        // gives scroll 53, which puts it on the last visible column, 97.
        const int visible = std::max(1, system_.clientRect(window_).width() - state_.leftMargin - state_.rightMargin);
        const std::u32string text = shown();
        const int total = widthOf(text);
        const int caretX = widthOf(std::u32string_view(text).substr(0, state_.caret));
        // After a deletion the scroll is pulled back, so no empty space shows at the right while
        // text is hidden at the left.
        if (state_.scroll > 0 && total - state_.scroll < visible - 1)
            state_.scroll = std::max(0, total - visible + 1);
        if (caretX - state_.scroll > visible - 1)
            state_.scroll = caretX - visible + 1;
        if (caretX < state_.scroll)
            state_.scroll = caretX;
    }

    void restartBlink()
    {
        state_.caretOn = true;
        // An unfocused box keeps no blink timer; WM_SETFOCUS starts it by coming through here.
        if (state_.focused)
            system_.setTimer(window_, blinkTimer, blinkMs);
    }

    void changedView()
    {
        ensureCaretVisible();
        restartBlink();
        // The whole client is invalidated without erase; WM_PAINT fills the background itself.
        system_.invalidateRect(window_, nullptr, false);
    }

    void moveCaret(std::size_t to, bool extend)
    {
        state_.caret = std::min(to, state_.text.size());
        // Without extend the selection collapses onto the caret; with it the anchor stays put and
        // the selection grows or shrinks.
        if (!extend)
            state_.anchor = state_.caret;
        changedView();
    }

    // False when the window did not survive the parent's handling.
    bool notify(unsigned code)
    {
        const WindowHandle parent = system_.parent(window_);
        // A box without a parent has no one to tell, so it always counts as surviving.
        if (parent == NoWindow)
            return true;
        const WindowRecord* record = system_.record(window_);
        // The id sent along is read from the record's menu field and packed with the code by
        // makeWParam.
        const auto id = static_cast<unsigned>(record ? record->menu : 0);
        system_.sendMessage(parent, WM_COMMAND, makeWParam(id, code), static_cast<LParam>(window_));
        // Both must hold: the handle still names a window, and that window still owns this very
        // state, which stops being true once WM_NCDESTROY has run.
        return system_.isWindow(window_) && stateOf(system_, window_) == &state_;
    }

    // Replaces the selection by `insert`, within the length limit. Typing
    // into a full box changes nothing and tells the parent so.
    bool replaceSelection(std::u32string insert)
    {
        // A read-only box refuses quietly and reports the window as alive.
        if (state_.readOnly)
            return true;
        const std::size_t start = selectionStart();
        const std::size_t removed = selectionEnd() - start;
        const std::size_t kept = state_.text.size() - removed;
        // Example: limit 10, 8 characters held, 2 of them selected: kept 6, room 4; typing 5
        // characters inserts the first 4, sends EN_CHANGE, then EN_MAXTEXT.
        const std::size_t room = state_.limit > kept ? state_.limit - kept : 0;
        const bool full = insert.size() > room;
        if (full)
            insert.resize(room);
        // When truncation leaves nothing to insert, even a selection stays in place and only
        // EN_MAXTEXT is sent.
        if (insert.empty() && (removed == 0 || full))
            return full ? notify(EN_MAXTEXT) : true;
        state_.text.replace(start, removed, insert);
        // Caret and anchor both land after the inserted text, so no selection remains.
        state_.caret = state_.anchor = start + insert.size();
        state_.modified = true;
        changedView();
        if (!notify(EN_CHANGE))
            return false;
        // EN_MAXTEXT follows EN_CHANGE only if the window survived the first notification.
        return full ? notify(EN_MAXTEXT) : true;
    }

    bool deleteRange(std::size_t start, std::size_t end)
    {
        if (state_.readOnly || start >= end)
            return true;
        // The range becomes the selection, so deletion takes the same limit, caret and
        // notification path as typing.
        state_.anchor = start;
        state_.caret = end;
        return replaceSelection({});
    }

    void copy()
    {
        // A password never leaves the box.
        if (state_.password || !hasSelection())
            return;
        const std::u32string_view text(state_.text);
        // Only the selected code points are encoded as UTF-8 for the desktop clipboard.
        system_.backend().setClipboardText(encode(text.substr(selectionStart(), selectionEnd() - selectionStart())));
    }

    bool cut()
    {
        if (state_.password || state_.readOnly || !hasSelection())
            return true;
        copy();
        return replaceSelection({});
    }

    // Only the first line of the clipboard goes in, without control
    // characters.
    bool paste()
    {
        const std::u32string pasted = decode(system_.backend().clipboardText());
        std::u32string line;
        for (char32_t c : pasted) {
            if (c == U'\r' || c == U'\n')
                break;
            if (isPrintable(c))
                line += c;
        }
        // An empty result leaves the selection untouched and sends nothing.
        if (line.empty())
            return true;
        return replaceSelection(std::move(line));
    }

    bool keyDown(unsigned key)
    {
        // Modifiers come from the state tracked from key messages, not from the layer's current
        // key state.
        const bool control = state_.control;
        const bool shift = state_.shift;
        switch (key) {
        case VK_LEFT:
            // A plain arrow with a selection collapses it to its near end instead of moving one
            // step.
            if (!shift && !control && hasSelection())
                moveCaret(selectionStart(), false);
            else
                moveCaret(control ? previousWord(state_.caret) : (state_.caret > 0 ? state_.caret - 1 : 0), shift);
            return true;
        case VK_RIGHT:
            if (!shift && !control && hasSelection())
                moveCaret(selectionEnd(), false);
            else
                moveCaret(control ? nextWord(state_.caret) : state_.caret + 1, shift);
            return true;
        case VK_HOME:
            moveCaret(0, shift);
            return true;
        case VK_END:
            moveCaret(state_.text.size(), shift);
            return true;
        case VK_DELETE:
            if (shift)
                return cut();
            if (hasSelection())
                return deleteRange(selectionStart(), selectionEnd());
            // With Ctrl the deletion runs to the start of the next word, taking the blanks after
            // the current one.
            return deleteRange(state_.caret, control ? nextWord(state_.caret) : state_.caret + 1);
        case VK_INSERT:
            // Ctrl+Insert copies and Shift+Insert pastes, alongside Ctrl+C and Ctrl+V.
            if (control)
                copy();
            else if (shift)
                return paste();
            return true;
        case 'A':
            if (control) {
                // Select all: anchor at 0, caret extended to the end.
                state_.anchor = 0;
                moveCaret(state_.text.size(), true);
            }
            return true;
        case 'C':
            if (control)
                copy();
            return true;
        case 'X':
            // Without Ctrl these keys do nothing here; typed characters are handled by WM_CHAR.
            return control ? cut() : true;
        case 'V':
            return control ? paste() : true;
        default:
            return true;
        }
    }

    bool character(char32_t c)
    {
        // Backspace removes the selection, or else the character before the caret; at the start it
        // does nothing.
        if (c == U'\b') {
            if (hasSelection())
                return deleteRange(selectionStart(), selectionEnd());
            return state_.caret > 0 ? deleteRange(state_.caret - 1, state_.caret) : true;
        }
        // Other control characters are dropped rather than inserted.
        if (!isPrintable(c))
            return true;
        return replaceSelection(std::u32string(1, c));
    }

    void paint()
    {
        EditColours colours;
        const bool enabled = system_.isEnabled(window_);
        if (const WindowHandle parent = system_.parent(window_); parent != NoWindow) {
            // The parent may fill in the colours: WM_CTLCOLORSTATIC for a read-only box,
            // WM_CTLCOLOREDIT otherwise, with the structure's address in wParam.
            system_.sendMessage(parent, state_.readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                reinterpret_cast<WParam>(&colours), static_cast<LParam>(window_));
            // The parent's handler may have destroyed the window; painting then stops.
            if (!system_.isWindow(window_))
                return;
        }
        // A disabled box overrides whatever text colour the parent chose.
        if (!enabled)
            colours.text = disabledTextColour;
        PaintStruct paint = system_.beginPaint(window_);
        if (paint.surface) {
            Surface& surface = *paint.surface;
            const Rect client = surface.bounds();
            raster::fill(surface, client, paint.dirty, premultiply(colours.background));
            const Font& font = *state_.font;
            // The line is centred vertically: a client 24 high and a font 16 high put its top at
            // 4.
            const int top = (client.height() - font.metrics().height) / 2;
            const int baseline = top + font.metrics().ascent;
            // Text is clipped to the space between the margins and to the dirty rectangle.
            const Rect area = Rect{state_.leftMargin, 0, client.right - state_.rightMargin, client.bottom}
                                  .intersected(paint.dirty);
            const std::string text = encode(shown());
            // The selection is drawn only while focused; an unfocused box draws selected text
            // plainly.
            const bool selected = state_.focused && hasSelection();
            const int from = selected ? xOf(selectionStart()) : 0;
            const int to = selected ? xOf(selectionEnd()) : 0;
            const Rect selection = Rect{from, top, to, top + font.metrics().height}.intersected(area);
            // The text outside the selection in the text colour, inside it
            // in the selection's, so that no glyph is blended twice.
            for (const Rect& part : {Rect{area.left, area.top, selected ? from : area.right, area.bottom},
                                     Rect{selected ? to : area.right, area.top, area.right, area.bottom}}) {
                const Rect clip = part.intersected(area);
                if (!clip.isEmpty())
                    TextLayout::drawString(surface, clip, font, textLeft(), baseline, text, colours.text);
            }
            if (!selection.isEmpty()) {
                // The selection background is filled before the selected text is drawn over it.
                raster::fill(surface, selection, selection, premultiply(colours.selectedBackground));
                TextLayout::drawString(surface, selection, font, textLeft(), baseline, text, colours.selectedText);
            }
            // The caret shows only without a selection, on the blink's on phase.
            if (state_.focused && state_.caretOn && !hasSelection()) {
                // Clamped so a caret at the right edge still lands on a visible one-pixel column.
                const int x = std::clamp(xOf(state_.caret), 0, std::max(0, client.right - 1));
                // The alpha bits are forced to opaque for the caret.
                raster::fill(surface, Rect{x, top, x + 1, top + font.metrics().height}, paint.dirty,
                             premultiply(0xFF000000u | colours.text));
            }
        }
        // endPaint is reached even when there was no surface to draw on.
        system_.endPaint(window_, paint);
    }

private:
    WindowSystem& system_;
    WindowHandle window_;
    EditState& state_;
};

} // namespace

void EditWindow::registerClass(WindowSystem& system)
{
    // CS_DBLCLKS makes the layer send WM_LBUTTONDBLCLK, used for word selection; the I-beam is the
    // class cursor.
    system.registerClass(WindowClass{className, CS_DBLCLKS, &EditWindow::procedure, CursorShape::IBeam});
}

std::string EditWindow::text(WindowSystem& system, WindowHandle window)
{
    std::string text;
    // WM_GETTEXT in this layer carries a std::string pointer, not a character buffer.
    system.sendMessage(window, WM_GETTEXT, 0, reinterpret_cast<LParam>(&text));
    return text;
}

LResult EditWindow::procedure(WindowSystem& windows, WindowHandle window, unsigned message, WParam wParam, LParam lParam)
{
    // The state is made at WM_NCCREATE so it exists for every later message; returning 1 lets
    // creation go on.
    if (message == WM_NCCREATE) {
        auto* state = new EditState;
        // Every box starts with the default GUI font until WM_SETFONT replaces it.
        state->font = FontSystem::instance().open(FontSystem::defaultGuiFontDescription());
        const unsigned style = windows.style(window);
        state->password = (style & ES_PASSWORD) != 0;
        state->readOnly = (style & ES_READONLY) != 0;
        windows.setUserData(window, reinterpret_cast<std::intptr_t>(state));
        return 1;
    }
    EditState* state = stateOf(windows, window);
    if (!state)
        return windows.defWindowProc(window, message, wParam, lParam);
    // The Editor lives only for this message and holds a reference to the state.
    Editor editor(windows, window, *state);
    switch (message) {
    case WM_NCDESTROY:
        // The timer is killed and the user data cleared before the state is freed, so later
        // messages find no state and go to defWindowProc.
        windows.killTimer(window, blinkTimer);
        windows.setUserData(window, 0);
        delete state;
        return 0;
    case WM_PAINT:
        editor.paint();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased so no separate erase happens; WM_PAINT fills it.
        return 1;
    case WM_SIZE:
        // A new width may show or hide text, so the scroll is rechecked; no repaint is asked for
        // here.
        editor.ensureCaretVisible();
        return 0;
    case WM_ENABLE:
        windows.invalidateRect(window, nullptr, false);
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        // Modifiers are seeded from the layer's key state, since their key-down may have gone to
        // another window.
        state->control = windows.keyState(VK_CONTROL) < 0;
        state->shift = windows.keyState(VK_SHIFT) < 0;
        editor.changedView();
        editor.notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        state->dragging = false;
        windows.killTimer(window, blinkTimer);
        windows.invalidateRect(window, nullptr, false);
        editor.notify(EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam == blinkTimer) {
            // Each tick flips the caret; the timer repeats until focus leaves or the window goes.
            state->caretOn = !state->caretOn;
            windows.invalidateRect(window, nullptr, false);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Ctrl and Shift only update the tracked modifiers; other keys act on key-down, and their
        // key-up is ignored.
        if (wParam == VK_CONTROL)
            state->control = message == WM_KEYDOWN;
        else if (wParam == VK_SHIFT)
            state->shift = message == WM_KEYDOWN;
        else if (message == WM_KEYDOWN)
            editor.keyDown(static_cast<unsigned>(wParam));
        return 0;
    case WM_CHAR:
        editor.character(static_cast<char32_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        // Setting focus sends WM_SETFOCUS, which notifies the parent; if that destroyed the
        // window, the state no longer matches and handling stops.
        if (windows.focus() != window) {
            windows.setFocus(window);
            if (stateOf(windows, window) != state)
                return 0;
        }
        const bool shift = (wParam & MK_SHIFT) != 0;
        state->dragging = true;
        // Capture keeps mouse moves coming while the drag leaves the box.
        windows.setCapture(window);
        // Shift-click extends the selection from the existing anchor.
        editor.moveCaret(editor.indexAt(xFromLParam(lParam)), shift);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // A double click selects the word under the pointer (all of a password).
        const std::size_t size = state->text.size();
        // Start and end grow outward over non-blank characters from the clicked boundary; in a
        // password box they span the whole text.
        std::size_t start = state->password ? 0 : editor.indexAt(xFromLParam(lParam));
        std::size_t end = state->password ? size : start;
        while (start > 0 && !isBlank(state->text[start - 1]))
            --start;
        while (end < size && !isBlank(state->text[end]))
            ++end;
        state->anchor = start;
        editor.moveCaret(end, true);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dragging)
            editor.moveCaret(editor.indexAt(xFromLParam(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (state->dragging) {
            state->dragging = false;
            windows.releaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture to another window ends the drag without a button-up.
        state->dragging = false;
        return 0;
    case WM_SETTEXT:
        // A null lParam empties the box; the length limit is not applied to text set this way.
        state->text = decode(lParam ? reinterpret_cast<const char*>(lParam) : "");
        state->caret = state->anchor = 0;
        state->scroll = 0;
        state->modified = false;
        editor.changedView();
        // EN_CHANGE is sent even though modified has just been reset.
        editor.notify(EN_CHANGE);
        return 1;
    case WM_GETTEXT:
        if (auto* text = reinterpret_cast<std::string*>(lParam)) {
            *text = encode(state->text);
            // The length returned is in UTF-8 bytes, not characters.
            return static_cast<LResult>(text->size());
        }
        return 0;
    case WM_SETFONT: {
        const auto* description = reinterpret_cast<const FontDescription*>(wParam);
        // A null wParam returns to the default GUI font; the view is rechecked because widths
        // change.
        state->font = FontSystem::instance().open(description ? *description : FontSystem::defaultGuiFontDescription());
        editor.changedView();
        return 0;
    }
    case EM_GETSEL:
        // Start and end are packed by makeLParam, as code point indices.
        return makeLParam(static_cast<int>(editor.selectionStart()), static_cast<int>(editor.selectionEnd()));
    case EM_SETSEL: {
        const auto start = static_cast<std::intptr_t>(wParam);
        // A negative start drops the selection and keeps the caret; otherwise start is the anchor
        // and a negative end means the text's end, so (0, -1) selects everything with the caret at
        // the end.
        if (start < 0) {
            state->anchor = state->caret;
        } else {
            const std::size_t size = state->text.size();
            state->anchor = std::min(static_cast<std::size_t>(start), size);
            state->caret = lParam < 0 ? size : std::min(static_cast<std::size_t>(lParam), size);
        }
        editor.changedView();
        return 0;
    }
    case EM_GETMODIFY:
        return state->modified ? 1 : 0;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        // Zero restores the default limit.
        state->limit = wParam == 0 ? defaultLimit : static_cast<std::size_t>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LResult>(state->limit);
    case EM_SETPASSWORDCHAR:
        state->password = wParam != 0;
        // wParam 0 turns masking off but keeps the last mask character for later.
        if (wParam != 0)
            state->passwordChar = static_cast<char32_t>(wParam);
        editor.changedView();
        return 0;
    case EM_SETREADONLY:
        state->readOnly = wParam != 0;
        windows.invalidateRect(window, nullptr, false);
        return 1;
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN)
            state->leftMargin = std::max(0, static_cast<int>(lowWord(static_cast<std::uintptr_t>(lParam))));
        if (wParam & EC_RIGHTMARGIN)
            state->rightMargin = std::max(0, static_cast<int>(highWord(static_cast<std::uintptr_t>(lParam))));
        editor.changedView();
        return 0;
    case WM_COPY:
        editor.copy();
        return 0;
    case WM_CUT:
        editor.cut();
        return 0;
    case WM_PASTE:
        editor.paste();
        return 0;
    case WM_CLEAR:
        // Deletes the selection without touching the clipboard; with no selection it does nothing.
        editor.deleteRange(editor.selectionStart(), editor.selectionEnd());
        return 0;
    default:
        return windows.defWindowProc(window, message, wParam, lParam);
    }
}

} // namespace pelmo::platform
