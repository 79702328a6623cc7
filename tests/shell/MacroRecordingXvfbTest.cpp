#include <gtest/gtest.h>

#include "app/link/ProfileConversion.h"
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

using MacroRecordingOnX = test::XvfbTest<test::ProgramTest>;

// Presses made with XTest while another program's window has the focus
// reach the macro through XInput2, and an apply sends exactly that macro.
TEST_F(MacroRecordingOnX, RecordsKeysTypedIntoAnotherWindowAndAppliesThemToTheMouse)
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
    manager.DispatchNotification(control(n::kMacroRecordBtn.name), "click");
    ASSERT_TRUE(page.recording());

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

} // namespace
