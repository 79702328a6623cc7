/*
 * Checks that a shaped window on Xvfb is presented exactly once when it first appears, and that
 * this present covers the whole window. PresentRecorder wraps a real X11Display and forwards every
 * DisplayBackend call to it. For present() it first records the window and area. The test builds
 * its own server and WindowSystem on the recorder and waits until the window's colour is on
 * screen. It then lets the loop run 200 ms more and keeps only the records for this window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/x11/X11Display.h"
#include "tests/support/XvfbServer.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/painter/WindowShape.h"

using namespace pelmo;
using namespace pelmo::platform;
using namespace pelmo::ui;

namespace {

// The X11 display with every frame it is asked to present recorded.
class PresentRecorder final : public DisplayBackend {
public:
    explicit PresentRecorder(std::unique_ptr<X11Display> x11) : x11_(std::move(x11)) {}

    struct Presented {
        WindowHandle window;
        Rect area;
    };
    // Records are kept in call order and are public so the test can read them afterwards.
    std::vector<Presented> presented;
    X11Display& x11() { return *x11_; }

    void attach(WindowSystem& system) override { x11_->attach(system); }
    Rect screenRect() const override { return x11_->screenRect(); }
    Rect workArea() const override { return x11_->workArea(); }
    std::uint64_t nowMs() const override { return x11_->nowMs(); }
    void createNative(WindowHandle window, const NativeWindowInfo& info) override { x11_->createNative(window, info); }
    void destroyNative(WindowHandle window) override { x11_->destroyNative(window); }
    void showNative(WindowHandle window, bool visible, bool activate) override
    {
        x11_->showNative(window, visible, activate);
    }
    void moveNative(WindowHandle window, const Rect& screenRect) override { x11_->moveNative(window, screenRect); }
    void restackNative(const std::vector<WindowHandle>& topToBottom) override { x11_->restackNative(topToBottom); }
    void setTitleNative(WindowHandle window, const std::string& title) override { x11_->setTitleNative(window, title); }
    void setShapeNative(WindowHandle window, const Region* outline) override { x11_->setShapeNative(window, outline); }
    void present(WindowHandle window, const Surface& frame, const Rect& area) override
    {
        // Recording happens before forwarding, so every request counts whatever the X11 call does.
        presented.push_back({window, area});
        x11_->present(window, frame, area);
    }
    void setCursorNative(WindowHandle window, CursorShape shape) override { x11_->setCursorNative(window, shape); }
    void focusNative(WindowHandle window) override { x11_->focusNative(window); }
    void captureNative(WindowHandle window) override { x11_->captureNative(window); }
    std::string clipboardText() override { return x11_->clipboardText(); }
    void setClipboardText(const std::string& text) override { x11_->setClipboardText(text); }
    void pumpEvents() override { x11_->pumpEvents(); }
    void waitForEvents(int timeoutMs) override { x11_->waitForEvents(timeoutMs); }
    void wakeUp() override { x11_->wakeUp(); }
    void watchFd(int fd, std::function<void()> callback) override { x11_->watchFd(fd, std::move(callback)); }
    void unwatchFd(int fd) override { x11_->unwatchFd(fd); }

private:
    std::unique_ptr<X11Display> x11_;
};

constexpr std::uint32_t windowColour = 0xFF3060A0;

} // namespace

TEST(X11FirstFrame, AShapedWindowIsPresentedOnceWholeWhenItFirstAppears)
{
    test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start";
    std::string error;
    // On failure open returns null and fills error, which the assertion prints.
    std::unique_ptr<X11Display> x11 = X11Display::open(xvfb.display(), &error);
    ASSERT_TRUE(x11) << error;
    auto recorder = std::make_unique<PresentRecorder>(std::move(x11));
    // The reference is taken before ownership moves into the WindowSystem; it stays valid while
    // windows lives.
    PresentRecorder& backend = *recorder;
    WindowSystem windows(std::move(recorder));

    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(windowColour);
    test::TestWindow window(windows, Rect{100, 100, 300, 300}, root);
    // The outline is set straight after creation, so a present caused by shaping would show up as
    // a second record.
    windows.setWindowRegion(window.GetHWND(), WindowShape::roundCornerRegion(200, 200, 60, 60), true);
    Surface shot;
    ASSERT_TRUE(test::runUntil(windows, [&] {
        // sync and grab go to the X11Display directly and so are never recorded.
        backend.x11().sync();
        shot = backend.x11().grabScreen();
        return shot.pixel(200, 250) == windowColour;
    }));
    // Whatever the server sends after the frame is shown comes in too.
    windows.loop().runUntil([] { return false; }, 200);

    std::vector<Rect> areas;
    std::string described;
    for (const auto& present : backend.presented)
        if (present.window == window.GetHWND()) {
            areas.push_back(present.area);
            described += " " + std::to_string(present.area.left) + "," + std::to_string(present.area.top) + "," +
                         std::to_string(present.area.right) + "," + std::to_string(present.area.bottom);
        }
    ASSERT_EQ(areas.size(), 1u) << "presented:" << described;
    // Areas are window-relative, so the whole 200 x 200 window is {0, 0, 200, 200}.
    EXPECT_EQ(areas[0], (Rect{0, 0, 200, 200}));
}
