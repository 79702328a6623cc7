/*
 * Drives a CEditUI through the Xvfb server with synthesised keys: plain and shifted letters, then
 * a Cyrillic keysym pressed by a second connection. Then it copies and pastes in both directions
 * with that connection acting as another program on the CLIPBOARD selection. OtherClient keeps its
 * own Display, an unmapped 1 x 1 window and three interned atoms. askForClipboard() sends a
 * conversion request whose reply answer() polls for. offer() takes ownership and starts a thread
 * that serves requests until the destructor stops it. Return finally ends editing and removes the
 * edit window.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/x11/X11Display.h"
#include "tests/support/XvfbTest.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CEditWnd.h"
#include "ui/layout/CVerticalLayoutUI.h"

// After the project's headers: X.h names things (CursorShape, None) that
// they use otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace pelmo;
using namespace pelmo::platform;
using namespace pelmo::ui;
using pelmo::test::TestWindow;

namespace {


// Another client of the same server, as a text editor or a terminal would
// be: it asks for the CLIPBOARD or offers its own.
class OtherClient {
public:
    // Opening can fail, and the other methods use display_ unchecked, so callers test connected()
    // first.
    explicit OtherClient(const std::string& name) : display_(XOpenDisplay(name.c_str()))
    {
        if (!display_)
            return;
        // The window is never mapped; it only serves as owner and requestor in selection traffic.
        window_ = XCreateSimpleWindow(display_, XDefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        // This is the property on window_ where the owner is asked to store the converted text.
        property_ = XInternAtom(display_, "OTHER_CLIENT_PASTE", False);
    }
    ~OtherClient()
    {
        // stop_ is set before the join, so the serving loop exits after at most one 5 ms sleep.
        stop_ = true;
        if (server_.joinable())
            server_.join();
        if (display_)
            XCloseDisplay(display_);
    }
    bool connected() const { return display_ != nullptr; }

    // Types one key of another script, as a keyboard with that layout
    // would: a spare key is given the keysym and pressed.
    void typeKeysym(KeySym keysym)
    {
        int lowest = 0;
        int highest = 0;
        XDisplayKeycodes(display_, &lowest, &highest);
        // The highest keycode the server reports is remapped, and both of its levels get the
        // keysym, so the press produces it with or without Shift.
        const auto key = static_cast<KeyCode>(highest);
        KeySym symbols[2] = {keysym, keysym};
        XChangeKeyboardMapping(display_, key, 2, symbols, 1);
        // The sync makes the mapping change reach the server before the fake press.
        XSync(display_, False);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        XSync(display_, False);
    }

    void askForClipboard()
    {
        // The owner's reply comes back as a SelectionNotify on window_, which answer() picks up.
        XConvertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
        XFlush(display_);
    }
    // The text once the owner has answered, or nothing yet.
    std::optional<std::string> answer()
    {
        XEvent event;
        // The check does not block, so a caller can poll it inside runUntil.
        if (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event))
            return std::nullopt;
        // A refusal returns a marker string instead of nullopt, so a polling caller stops waiting.
        if (event.xselection.property == None)
            return std::string("(refused)");
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Passing True deletes the property after reading, and at most 1024 32-bit units are read.
        // With format 8, count is the byte count.
        XGetWindowProperty(display_, window_, property_, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                           &after, &data);
        std::string text(reinterpret_cast<char*>(data), count);
        XFree(data);
        return text;
    }

    // Takes the CLIPBOARD and answers requests for it from a thread of its
    // own, since the asking side waits for the answer.
    void offer(const std::string& text)
    {
        // Once the owner is set, the edit's paste arrives here as a SelectionRequest.
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        server_ = std::thread([this, text] {
            while (!stop_) {
                // The loop drains every queued event, then sleeps 5 ms before checking stop_
                // again.
                while (XPending(display_)) {
                    XEvent event;
                    XNextEvent(display_, &event);
                    if (event.type != SelectionRequest)
                        continue;
                    const XSelectionRequestEvent& request = event.xselectionrequest;
                    XSelectionEvent reply{};
                    reply.type = SelectionNotify;
                    reply.requestor = request.requestor;
                    reply.selection = request.selection;
                    reply.target = request.target;
                    reply.time = request.time;
                    // The reply keeps None and so refuses any target other than UTF8_STRING.
                    reply.property = None;
                    if (request.target == utf8_) {
                        XChangeProperty(display_, request.requestor, request.property, utf8_, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
                        reply.property = request.property;
                    }
                    // NoEventMask sends the reply to the client that created the requestor window.
                    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
                    XFlush(display_);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }

private:
    Display* display_;
    Window window_ = 0;
    Atom clipboard_ = 0;
    Atom utf8_ = 0;
    Atom property_ = 0;
    std::thread server_;
    // The flag is atomic because the destructor writes it while the serving thread reads it.
    std::atomic<bool> stop_{false};
};

constexpr std::uint32_t windowColour = 0xFF3060A0;

} // namespace

using X11Edit = test::XvfbTest<>;

TEST_F(X11Edit, TypingThroughTheServerEditsTheTextAndTheClipboardIsSharedWithOtherClients)
{
    std::unique_ptr<WindowSystem> windows = connect();
    ASSERT_TRUE(windows);
    auto& x11 = static_cast<X11Display&>(windows->backend());
    {
        auto* root = new CVerticalLayoutUI;
        root->SetBkColor(windowColour);
        auto* edit = new CEditUI;
        edit->SetName("name_edit");
        edit->SetFixedHeight(24);
        root->Add(edit);
        root->Add(new CControlUI);
        TestWindow window(*windows, Rect{50, 50, 350, 150}, root);
        ASSERT_TRUE(test::runUntil(*windows, [&] {
            x11.sync();
            // (200, 140) is below the 24 px edit, in the filler that shows the root's colour.
            return x11.grabScreen().pixel(200, 140) == windowColour;
        }));

        auto key = [&](unsigned virtualKey) {
            input->key(virtualKey, true);
            input->key(virtualKey, false);
        };
        auto withControl = [&](unsigned virtualKey) {
            input->key(VK_CONTROL, true);
            key(virtualKey);
            input->key(VK_CONTROL, false);
        };
        // y 62 falls inside the edit, which spans y 50 to 74 at the top of the window.
        ASSERT_TRUE(input->motion(200, 62));
        input->button(1, true);
        input->button(1, false);
        // The click opens the edit window that receives the keys; typing before it exists would be
        // lost.
        ASSERT_TRUE(test::runUntil(*windows, [&] { return edit->GetEditWindow() != nullptr; }));
        key('H');
        key('I');
        input->key(VK_SHIFT, true);
        key('1');
        input->key(VK_SHIFT, false);
        // Unshifted letter keys give lower case, and Shift with the 1 key gives '!'.
        ASSERT_TRUE(test::runUntil(*windows, [&] { return edit->GetText() == "hi!"; })) << edit->GetText();
        // Each of the three characters raises one change notification.
        EXPECT_EQ(window.count("textchanged:name_edit"), 3u);
        // A key of another script, which has no virtual-key code.
        OtherClient other(xvfb.display());
        ASSERT_TRUE(other.connected());
        other.typeKeysym(XK_Cyrillic_zhe);
        const std::string typed = "hi!\xD0\xB6";  // "hi!ж"
        EXPECT_TRUE(test::runUntil(*windows, [&] { return edit->GetText() == typed; })) << edit->GetText();

        // Copied here, pasted elsewhere.
        withControl('A');
        withControl('C');
        // Ctrl+C hands the text to the display, which then serves it to other clients.
        ASSERT_TRUE(test::runUntil(*windows, [&] { return x11.clipboardText() == typed; }));
        other.askForClipboard();
        std::optional<std::string> pasted;
        // The answer is stored inside the predicate, so the value that ended the wait is kept.
        EXPECT_TRUE(test::runUntil(*windows, [&] { return (pasted = other.answer()).has_value(); }));
        EXPECT_EQ(pasted.value_or("(no answer)"), typed);

        // Copied elsewhere, pasted here over the selected text.
        other.offer("xyz");
        // The Ctrl+A selection is still active, so the paste replaces the whole text.
        withControl('V');
        EXPECT_TRUE(test::runUntil(*windows, [&] { return edit->GetText() == "xyz"; })) << edit->GetText();

        key(VK_RETURN);
        EXPECT_TRUE(test::runUntil(*windows, [&] { return window.logged("edit_return:name_edit"); }));
        // Return ends editing, which removes the edit window.
        EXPECT_EQ(edit->GetEditWindow(), nullptr);
    }
}
