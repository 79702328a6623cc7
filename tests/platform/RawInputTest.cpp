#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/OnDemandRawInput.h"
#include "platform/input/RawInputSource.h"
#include "platform/input/XInput2RawInput.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/XvfbTest.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace pelmo;
using namespace pelmo::platform;
using namespace std::chrono_literals;

namespace {

std::string describe(const RawInputPacket& packet)
{
    static const char* const buttons[] = {"left", "middle", "right", "wheel-up", "wheel-down", "back", "forward"};
    std::string text = packet.device == RawDevice::Keyboard ? "key " + std::to_string(packet.virtualKey)
                                                            : std::string(buttons[static_cast<int>(packet.button)]);
    return text + (packet.pressed ? " down" : " up");
}

using Seen = std::vector<std::string>;

TEST(WindowRawInput, TurnsTheWindowsKeyAndButtonMessagesIntoPacketsOnlyWhileStarted)
{
    WindowRawInput source;
    Seen seen;
    source.windowMessage(WM_KEYDOWN, 0x41, 0, 1ms);
    source.start([&](const RawInputPacket& packet) { seen.push_back(describe(packet)); });
    struct Message {
        unsigned message;
        WParam wParam;
    };
    const Message messages[] = {
        {WM_KEYDOWN, 0xA0},                   // left Shift
        {WM_KEYUP, 0xA1},                     // right Shift
        {WM_SYSKEYDOWN, 0x12},                // Alt
        {WM_LBUTTONDOWN, 0},
        {WM_RBUTTONUP, 0},
        {WM_MBUTTONDBLCLK, 0},
        {WM_MOUSEWHEEL, WParam{120} << 16},   // away from the user
        {WM_MOUSEWHEEL, WParam{0xFF88} << 16}, // -120: towards the user
        {WM_XBUTTONDOWN, WParam{XBUTTON1} << 16},
        {WM_XBUTTONUP, WParam{XBUTTON2} << 16},
        {WM_MOUSEMOVE, 0},
    };
    for (const Message& each : messages)
        source.windowMessage(each.message, each.wParam, 0, 2ms);
    source.stop();
    source.windowMessage(WM_KEYUP, 0x41, 0, 3ms);
    EXPECT_EQ(seen, (Seen{"key 16 down", "key 16 up", "key 18 down", "left down", "right up", "middle down",
                          "wheel-up down", "wheel-down down", "back down", "forward up"}));
}

// A source that stands in for XInput2: it delivers what the test gives it
// while started, and counts its starts and stops.
class ScriptedSource final : public RawInputSource {
public:
    bool seesOtherWindows() const override { return true; }
    void start(Handler handler) override
    {
        ++starts;
        RawInputSource::start(std::move(handler));
    }
    void stop() override
    {
        ++stops;
        RawInputSource::stop();
    }
    void press(unsigned key) { deliver(RawInputPacket::key(key, true, 1ms)); }
    int starts = 0;
    int stops = 0;
};

TEST(OnDemandRawInput, OpensItsSourceAtTheFirstRecordingAndKeepsItForTheNext)
{
    int opened = 0;
    ScriptedSource* scripted = nullptr;
    OnDemandRawInput source([&]() -> std::unique_ptr<RawInputSource> {
        ++opened;
        auto made = std::make_unique<ScriptedSource>();
        scripted = made.get();
        return made;
    });
    Seen seen;
    source.windowMessage(WM_KEYDOWN, 0x41, 0, 1ms);
    source.stop();
    EXPECT_EQ(opened, 0) << "nothing is opened before a recording starts";

    for (int recording = 0; recording < 2; ++recording) {
        source.start([&](const RawInputPacket& packet) { seen.push_back(describe(packet)); });
        ASSERT_TRUE(scripted);
        scripted->press(0x42);
        // The window's own messages are not heard twice beside the source.
        source.windowMessage(WM_KEYDOWN, 0x43, 0, 2ms);
        source.stop();
        scripted->press(0x44);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(scripted->starts, 2);
    EXPECT_EQ(scripted->stops, 2);
    EXPECT_TRUE(source.seesOtherWindows());
    EXPECT_EQ(seen, (Seen{"key 66 down", "key 66 down"}));
}

TEST(OnDemandRawInput, FallsBackToTheWindowsInputWhenNoSourceOpens)
{
    int asked = 0;
    OnDemandRawInput source([&]() -> std::unique_ptr<RawInputSource> {
        ++asked;
        return nullptr;
    });
    Seen seen;
    source.start([&](const RawInputPacket& packet) { seen.push_back(describe(packet)); });
    source.windowMessage(WM_KEYDOWN, 0x41, 0, 1ms);
    source.stop();
    source.windowMessage(WM_KEYUP, 0x41, 0, 2ms);
    source.start([&](const RawInputPacket& packet) { seen.push_back(describe(packet)); });
    source.windowMessage(WM_LBUTTONDOWN, 0, 0, 3ms);
    source.stop();
    EXPECT_EQ(asked, 1) << "a source that failed to open is not asked for again";
    EXPECT_FALSE(source.seesOtherWindows());
    EXPECT_EQ(seen, (Seen{"key 65 down", "left down"}));
}

// A window of another program, holding the keyboard focus. One that takes
// button presses (as any window with something to click does, the
// program's own included) holds the pointer from a press to its release.
struct ForeignWindow {
    explicit ForeignWindow(const std::string& display, long events = NoEventMask) : x(XOpenDisplay(display.c_str()))
    {
        if (!x)
            return;
        window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(x, window, events);
        XMapWindow(x, window);
        XSync(x, False);
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XSync(x, False);
    }
    ~ForeignWindow()
    {
        if (x)
            XCloseDisplay(x);
    }
    Display* x = nullptr;
    Window window = 0;
};

class XInput2RawInputOnXvfb : public test::XvfbTest<> {
protected:
    // The program's connection and a raw input source on the server, with
    // another program's window in front; `events`: what that window takes.
    void listenBesideAnotherWindow(long events = NoEventMask)
    {
        windows = connect();
        ASSERT_TRUE(windows);
        std::string error;
        source = XInput2RawInput::open(windows->backend(), xvfb.display(), &error);
        ASSERT_TRUE(source) << error;
        other.emplace(xvfb.display(), events);
        ASSERT_TRUE(other->x);
    }

    // Destroyed in reverse: the other window, then the source, which stops
    // watching the connection's loop, then the connection.
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<XInput2RawInput> source;
    std::optional<ForeignWindow> other;
};

TEST_F(XInput2RawInputOnXvfb, HearsKeysAndButtonsSentToAnotherProgramsWindow)
{
    ASSERT_NO_FATAL_FAILURE(listenBesideAnotherWindow());

    input->tap(0x41); // before recording: not heard
    windows->loop().runUntil([] { return false; }, 200);

    std::vector<RawInputPacket> got;
    source->start([&](const RawInputPacket& packet) { got.push_back(packet); });
    windows->loop().runUntil([] { return false; }, 100);
    input->key(0x41, true);
    input->key(0x41, false);
    input->tap(0xA0);
    input->tap(0xA1);
    input->click(50, 50, 1);
    input->click(50, 50, 4);
    input->click(50, 50, 8);
    const std::size_t expected = 12;
    windows->loop().runUntil([&] { return got.size() >= expected; }, 5000);
    source->stop();

    Seen seen;
    for (const RawInputPacket& packet : got)
        seen.push_back(describe(packet));
    EXPECT_EQ(seen, (Seen{"key 65 down", "key 65 up", "key 16 down", "key 16 up", "key 16 down", "key 16 up",
                          "left down", "left up", "wheel-up down", "wheel-up up", "back down", "back up"}));
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_GE(got[i].time, got[i - 1].time) << "monotonic time stamps";
}

// Raw key events carry no modifiers: the keypad is read at the level Num
// Lock gives it, as key messages read it.
TEST_F(XInput2RawInputOnXvfb, NamesKeypadKeysByTheLevelNumLockGivesThem)
{
    ASSERT_NO_FATAL_FAILURE(listenBesideAnotherWindow());

    constexpr unsigned kNumLock = 0x90;
    struct Case {
        bool numLock;
        Seen expected;
    } cases[] = {
        // Keypad 7, 5 and the decimal point, as the key table names them.
        {true, {"key 103 down", "key 103 up", "key 101 down", "key 101 up", "key 110 down", "key 110 up"}},
        // Home, Clear and Delete.
        {false, {"key 36 down", "key 36 up", "key 12 down", "key 12 up", "key 46 down", "key 46 up"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.numLock ? "Num Lock on" : "Num Lock off");
        std::vector<RawInputPacket> got;
        source->start([&](const RawInputPacket& packet) {
            if (packet.virtualKey != kNumLock)
                got.push_back(packet);
        });
        windows->loop().runUntil([] { return false; }, 100);
        if (each.numLock)
            input->tap(kNumLock);
        // The keypad's 7, 5 and decimal point, by the keysyms that name
        // only those keys.
        for (unsigned long key : {XK_KP_Home, XK_KP_Begin, XK_KP_Delete})
            ASSERT_TRUE(input->tapKeysym(key));
        windows->loop().runUntil([&] { return got.size() >= each.expected.size(); }, 3000);
        windows->loop().runUntil([] { return false; }, 100);
        source->stop();
        // Off again only once every key has been read with it on.
        if (each.numLock)
            input->tap(kNumLock);

        Seen seen;
        for (const RawInputPacket& packet : got)
            seen.push_back(describe(packet));
        EXPECT_EQ(seen, each.expected);
    }
}

TEST_F(XInput2RawInputOnXvfb, HearsTheReleaseOfAClickOnAWindowThatHoldsThePointerUntilThen)
{
    ASSERT_NO_FATAL_FAILURE(listenBesideAnotherWindow(ButtonPressMask | ButtonReleaseMask));

    std::vector<RawInputPacket> got;
    source->start([&](const RawInputPacket& packet) { got.push_back(packet); });
    windows->loop().runUntil([] { return false; }, 100);
    input->click(50, 50, 3);
    input->click(50, 50, 2);
    input->click(50, 50, 1);
    windows->loop().runUntil([&] { return got.size() >= 6; }, 3000);
    // Whatever came late would come by now.
    windows->loop().runUntil([] { return false; }, 200);
    source->stop();

    Seen seen;
    for (const RawInputPacket& packet : got)
        seen.push_back(describe(packet));
    EXPECT_EQ(seen, (Seen{"right down", "right up", "middle down", "middle up", "left down", "left up"}));
}

} // namespace
