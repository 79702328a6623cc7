#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/link/ProfileConversion.h"
#include "app/macros/MacroEventText.h"
#include "app/pages/MacroPageController.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/StoredText.h"
#include "device/ProfileImage.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/XvfbTest.h"
#include "ui/controls/COptionUI.h"

// Last: Xlib's macros (None, Status) would rewrite the project's names.
#include <X11/Xlib.h>

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

class MacroRecordingOnX : public test::XvfbTest<test::ProgramTest> {
protected:
    // Starts the program on the Xvfb server, makes a new macro on the macro
    // page and starts recording into it; `ignoreDelays` records no pauses.
    void startRecordingANewMacro(bool ignoreDelays)
    {
        std::unique_ptr<platform::WindowSystem> server = connect();
        ASSERT_TRUE(server);
        ASSERT_TRUE(startOn(std::move(server)));
        ASSERT_TRUE(settle());
        ui::CUIManager& manager = window().Manager();
        dynamic_cast<ui::COptionUI*>(control(n::kMacroManageBtn.name))->Activate();
        windows().loop().runUntil([] { return false; }, 100);
        manager.DispatchNotification(control(n::kMacroNewBtn.name), "click");
        auto& page = *window().MacroPage();
        page.rebuildNameList();
        if (ignoreDelays)
            dynamic_cast<ui::COptionUI*>(control(n::kIgnoreDelayOption.name))->Select(true, false);
        manager.DispatchNotification(control(n::kMacroRecordBtn.name), "click");
        ASSERT_TRUE(page.recording());
    }
};

// Presses made with XTest while another program's window has the focus
// reach the macro through XInput2, and an apply sends exactly that macro.
TEST_F(MacroRecordingOnX, RecordsKeysTypedIntoAnotherWindowAndAppliesThemToTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(startRecordingANewMacro(false));
    ui::CUIManager& manager = window().Manager();

    Display* other = XOpenDisplay(xvfb.display().c_str());
    ASSERT_TRUE(other);
    const Window editor = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(other, editor);
    XSync(other, False);
    XSetInputFocus(other, editor, RevertToParent, CurrentTime);
    XSync(other, False);

    input->key(0x41, true);
    windows().loop().runUntil([] { return false; }, 120);
    input->key(0x41, false);
    input->tap(0xA1); // right Shift
    app::SettingsStore& store = program->Store();
    ASSERT_TRUE(windows().loop().runUntil([&] { return store.macros[0].eventCount >= 7; }, 5000));
    manager.DispatchNotification(control(n::kMacroRecordStopBtn.name), "click");
    XCloseDisplay(other);

    const app::MacroRecord& macro = store.macros[0];
    EXPECT_EQ(app::fieldText(macro.events[0].text), " A ");
    EXPECT_EQ(app::fieldText(macro.events[1].kind), "t");
    EXPECT_GE(app::delayMilliseconds(app::fieldText(macro.events[1].text)).value_or(0), 100u);
    EXPECT_EQ(app::fieldText(macro.events[2].action), "up");
    EXPECT_EQ(app::fieldText(macro.events[4].text), " Shift ");

    store.profiles[0].buttonFunction[3] = 15;
    store.profiles[0].buttonParam[3] = 1;
    window().Manager().DispatchNotification(control(n::kProfileOkBtn.name), "apply_new_setting");
    ASSERT_TRUE(settle());

    app::DeviceProfiles expected{};
    app::profilesToDevice(store, expected);
    std::array<std::uint8_t, 2048> image{};
    ASSERT_TRUE(device::encodeProfileImage(expected[0], image));
    EXPECT_EQ(expected[0].macros[3].eventCount, 4);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), mouseState().images[0].begin()))
        << "the mouse holds the recorded macro byte for byte";
}

// The program's own window holds the pointer from a press to its release;
// the release is heard all the same, so no button stays pressed on the
// mouse once the macro plays.
TEST_F(MacroRecordingOnX, RecordsThePressAndReleaseOfClicksMadeOverItsOwnWindow)
{
    ASSERT_NO_FATAL_FAILURE(startRecordingANewMacro(true));
    ui::CUIManager& manager = window().Manager();

    // Over the event list: nothing there reacts to these buttons.
    const platform::Rect list = control(n::kMacroItemList.name)->GetPos();
    const platform::Point over = windows().clientToScreen(
        window().GetHWND(), platform::Point{(list.left + list.right) / 2, (list.top + list.bottom) / 2});
    app::SettingsStore& store = program->Store();
    for (unsigned button : {3u, 2u}) {
        input->click(over.x, over.y, button);
        windows().loop().runUntil([] { return false; }, 100);
    }
    windows().loop().runUntil([&] { return store.macros[0].eventCount >= 4; }, 3000);
    windows().loop().runUntil([] { return false; }, 200);
    manager.DispatchNotification(control(n::kMacroRecordStopBtn.name), "click");

    std::vector<std::string> recorded;
    for (int i = 0; i < store.macros[0].eventCount; ++i)
        recorded.push_back(std::string(app::fieldText(store.macros[0].events[i].text)) + " " +
                           std::string(app::fieldText(store.macros[0].events[i].action)));
    EXPECT_EQ(recorded, (std::vector<std::string>{"Right Click        down", "Right Click        up",
                                                  "Scroll Wheel Click down", "Scroll Wheel Click up"}));
}

// Tab typed into the program's own window while it records is one more key
// of the macro: it is heard once, and the focus stays where it was.
TEST_F(MacroRecordingOnX, TabTypedIntoItsOwnWindowIsRecordedOnceAndMovesNoFocus)
{
    ASSERT_NO_FATAL_FAILURE(startRecordingANewMacro(true));
    ui::CUIManager& manager = window().Manager();
    windows().setForegroundWindow(window().GetHWND());
    windows().setFocus(window().GetHWND());
    windows().loop().runUntil([] { return false; }, 100);
    ui::CControlUI* focus = manager.GetFocus();

    input->tap(0x09);
    app::SettingsStore& store = program->Store();
    windows().loop().runUntil([&] { return store.macros[0].eventCount >= 2; }, 3000);
    windows().loop().runUntil([] { return false; }, 200);
    EXPECT_EQ(manager.GetFocus(), focus);
    EXPECT_FALSE(manager.FocusMarkShown());
    manager.DispatchNotification(control(n::kMacroRecordStopBtn.name), "click");

    std::vector<std::string> recorded;
    for (int i = 0; i < store.macros[0].eventCount; ++i)
        recorded.push_back(std::string(app::fieldText(store.macros[0].events[i].text)) + "|" +
                           std::string(app::fieldText(store.macros[0].events[i].action)));
    EXPECT_EQ(recorded, (std::vector<std::string>{" Tab |down", " Tab |up"}));
}

} // namespace
