#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <functional>
#include <utility>
#include <vector>

#include "app/settings/SettingsStore.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"
#include "app/shell/HotPlugHandler.h"
#include "device/DeviceContext.h"
#include "platform/devices/DeviceBroadcast.h"
#include "platform/devices/EmulatedDeviceMonitor.h"
#include "platform/files/AtomicFile.h"
#include "platform/system/InstallLayout.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/COptionUI.h"
#include "PackedField.h"
#include "tests/shell/ShellTestSupport.h"

using namespace pelmo;
using namespace pelmo::platform;
namespace n = pelmo::app::names;

namespace {

// The emulated mouse behind a node whose permissions the system has not set
// for this user: while `refusals` is above zero each open is refused as
// hidraw refuses it (or for good, at kForever).
class RefusingBackend final : public HidBackend {
public:
    static constexpr int kForever = 1 << 30;

    RefusingBackend(std::unique_ptr<HidBackend> inner, std::atomic<int>& refusals)
        : inner_(std::move(inner))
        , refusals_(refusals)
    {
    }
    std::vector<HidInterfaceInfo> enumerate() override { return inner_->enumerate(); }
    std::unique_ptr<HidHandle> open(const std::string& path, HidOpenError& error) override
    {
        if (refusals_ > 0 && !inner_->enumerate().empty()) {
            if (refusals_ != kForever)
                --refusals_;
            error = hidrawOpenError(path, EACCES);
            return nullptr;
        }
        return inner_->open(path, error);
    }

private:
    std::unique_ptr<HidBackend> inner_;
    std::atomic<int>& refusals_;
};

// The program on an emulated mouse that lives in a state file, with the
// device monitor a real run has for it: plugging and unplugging change the
// file, as pelmoctl does from another process, and the program hears of it.
class HotPlug : public test::ProgramTest {
public:
    void SetUp() override
    {
        ProgramTest::SetUp();
        stateFile = mouseFolder.file("mouse.state");
        auto backend = std::make_unique<EmulatedHidBackend>(stateFile);
        auto clock = std::make_unique<VirtualClock>();
        backend_ = backend.get();
        clock_ = clock.get();
        device::replaceHidContext(
            std::make_unique<HidContext>(std::make_unique<RefusingBackend>(std::move(backend), refusals),
                                         std::move(clock), std::make_unique<HidTrace>(tracePath_)));
    }

    // Starts the program watching the mouse, and lets it connect.
    bool startWatching()
    {
        std::string error;
        auto monitor = EmulatedDeviceMonitor::open(stateFile, &error);
        EXPECT_TRUE(monitor) << error;
        return start(std::move(monitor)) && settle();
    }

    void changeMouse(const std::function<void(emulator::MouseState&)>& change)
    {
        std::string error;
        ASSERT_TRUE(EmulatedHidBackend::updateState(stateFile, change, &error)) << error;
    }
    void unplug()
    {
        changeMouse([](emulator::MouseState& mouse) { mouse.faults.unplugged = 1; });
    }
    void plug(std::uint32_t notReadyReplies = 0)
    {
        changeMouse([notReadyReplies](emulator::MouseState& mouse) {
            mouse.faults.unplugged = 0;
            mouse.faults.notReadyVersionReads = notReadyReplies;
        });
    }

    bool waitFor(const std::function<bool()>& condition, std::uint64_t timeoutMs = 5000)
    {
        return windows().loop().runUntil(condition, timeoutMs);
    }
    // Runs the loop for a while, for things that must not happen.
    void runFor(std::uint64_t milliseconds)
    {
        windows().loop().runUntil([] { return false; }, milliseconds);
    }
    // Plugs the mouse in and waits until the program has connected again.
    void plugAndReconnect()
    {
        plug();
        ASSERT_TRUE(waitFor([&] { return !window().notDetected() && !window().HotPlug().arriving(); }, 10000));
    }

    void broadcast(std::uint32_t event, const std::string& path)
    {
        DeviceBroadcast header{DBT_DEVTYP_DEVICEINTERFACE, path};
        windows().sendMessage(window().GetHWND(), WM_DEVICECHANGE, event, reinterpret_cast<LParam>(&header));
    }

    std::vector<std::uint8_t> storeBytes() const
    {
        const auto bytes = app::storeBytes(std::as_const(program->Store()));
        return {bytes.begin(), bytes.end()};
    }
    std::vector<std::uint8_t> fileBytes(const std::string& path) const
    {
        return readWholeFile(path, 4u << 20).value_or(std::vector<std::uint8_t>());
    }
    // The reports exchanged with the mouse since the trace was last reset.
    std::size_t transferCount() const
    {
        std::size_t count = 0;
        for (const test::TraceRecord& record : transfers())
            count += record.verb == "SET" || record.verb == "GET";
        return count;
    }

    test::TemporaryFolder mouseFolder;
    std::string stateFile;
    std::atomic<int> refusals{0};
};

constexpr const char* kMousePath = R"(\\?\HID#VID_251F&PID_1002&MI_01#7&2a2b4d29&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";

} // namespace

TEST(HotPlugPaths, OnlyAnHidInterfaceOfTheMouseIsRecognised)
{
    struct Case {
        std::string path;
        bool mouse;
    };
    const std::vector<Case> cases = {
        {kMousePath, true},
        {R"(\\?\hid#vid_251f&pid_1002&mi_01#7&2a2b4d29&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", true},
        {hidInterfacePath(0x251F, 0x1002, "0003:251F:1002.0004&hidraw3"), true},
        {R"(\\?\HID#VID_046D&PID_1002&MI_01#7&2a2b4d29&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", false},
        {R"(\\?\HID#VID_251F&PID_1003#7&2a2b4d29&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", false},
        // The whole USB device of the mouse is not one of its HID interfaces.
        {usbDeviceInterfacePath(0x251F, 0x1002, "1-2"), false},
        {R"(\\?\USBSTOR#Disk&Ven_Kingston&Prod_DataTraveler&Rev_PMAP#0019E06B9C85&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b})",
         false},
        {R"(\\?\PCI#VEN_8086&DEV_15B8&SUBSYS_86721043&REV_00#3&11583659&0&FE#{cac88484-7515-4c03-82e6-71a87abac361})",
         false},
        // The identification sits in the part the class is cut from.
        {R"(\\?\HID#7&2a2b4d29#VID_251F&PID_1002)", false},
        {"", false},
        {R"(\\?\)", false},
        {R"(\\?\HID#VID_25)", false},
        {"HID#VID_251F&PID_1002#x#{c}", false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(app::HotPlugHandler::isMouse(each.path), each.mouse) << each.path;

    const auto identity = app::HotPlugHandler::identify(kMousePath);
    EXPECT_EQ(identity.enumerator, "HID");
    EXPECT_EQ(identity.vendor, "251F");
    EXPECT_EQ(identity.product, "1002");
}

TEST_F(HotPlug, UnpluggingShowsThePopupOnceAndPluggingReconnectsOnceTheFirmwareIsReady)
{
    ASSERT_TRUE(startWatching());
    ASSERT_FALSE(window().notDetected());

    unplug();
    ASSERT_TRUE(waitFor([&] { return window().notDetected(); }));
    EXPECT_EQ(shown("PopupWnd"), 1);
    EXPECT_TRUE(window().popupFlags() & app::CPelmoMainWnd::kNotDetectedPopup);
    // Further removals before an arrival show nothing more.
    for (const std::string& path : EmulatedDeviceMonitor::interfacePaths())
        broadcast(DBT_DEVICEREMOVECOMPLETE, path);
    runFor(300);
    EXPECT_EQ(shown("PopupWnd"), 1);
    click(n::kPerformanceBtn.name);
    EXPECT_EQ(window().currentPage(), 0);

    resetTrace();
    plug(3);
    ASSERT_TRUE(waitFor([&] { return !window().notDetected(); }));
    // The window keeps running while the firmware comes up, and takes no clicks.
    EXPECT_TRUE(window().busy());
    ASSERT_TRUE(waitFor([&] { return !window().HotPlug().arriving(); }, 20000));
    EXPECT_FALSE(window().busy());
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_EQ(window().popupFlags(), 0u);
    EXPECT_FALSE(window().popupOpen());
    // Every "not ready" reply was waited out, one round each, before the
    // connect read the mouse and its version.
    const auto state = EmulatedHidBackend::loadState(stateFile);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->faults.notReadyVersionReads, 0u);
    std::size_t opens = 0;
    for (const test::TraceRecord& record : trace())
        opens += record.verb == "OPEN";
    EXPECT_GE(opens, 1u + 4u + 1u); // the reopening, four rounds, the connect
    EXPECT_EQ(app::fieldText(program->Store().firmwareVersion), app::firmwareVersionText(123));
    auto* first = dynamic_cast<ui::COptionUI*>(control(n::kProfileOptions[0].name));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

TEST_F(HotPlug, OnlyTheMouseGoingAwayForGoodChangesAnything)
{
    ASSERT_TRUE(startWatching());
    resetTrace();
    // Other devices, and the mouse arriving while it is connected.
    for (const std::uint32_t event : {DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE}) {
        broadcast(event, R"(\\?\HID#VID_046D&PID_C52B&MI_00#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})");
        broadcast(event, R"(\\?\USBSTOR#Disk&Ven_Generic#0001&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b})");
        broadcast(event, R"(\\?\PCI#VEN_8086&DEV_15B8#3&1&0&FE#{cac88484-7515-4c03-82e6-71a87abac361})");
    }
    broadcast(DBT_DEVICEARRIVAL, kMousePath);
    runFor(300);
    EXPECT_TRUE(trace().empty());

    // One interface goes while the other still opens.
    broadcast(DBT_DEVICEREMOVECOMPLETE, kMousePath);
    ASSERT_TRUE(waitFor([&] { return !trace().empty(); })); // it looked
    runFor(300);
    EXPECT_FALSE(window().notDetected());
    EXPECT_EQ(shown("PopupWnd"), 0);
}

TEST_F(HotPlug, AMouseThatGoesAwayDuringAnApplyOrResetLeavesTheStoreAndTheFilesAsTheyWere)
{
    ASSERT_TRUE(startWatching());
    // A first apply saves the files the later ones must leave alone, and
    // counts the transfers of an apply.
    resetTrace();
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_EQ(told(), std::vector{applied()});
    const std::size_t applyTransfers = transferCount();
    ASSERT_GT(applyTransfers, 10u);
    const auto settings = fileBytes(program->Data().allProfilePath());
    const auto macros = fileBytes(program->Data().macroStorePath());
    ASSERT_FALSE(settings.empty());

    struct Case {
        const char* what;
        std::uint32_t transfersBeforeUnplug;
    };
    const std::vector<Case> cases = {
        {"apply", 1},
        {"apply", static_cast<std::uint32_t>(applyTransfers / 2)},
        {"apply", static_cast<std::uint32_t>(applyTransfers - 1)},
        {"reset", 3},
        {"reset", static_cast<std::uint32_t>(applyTransfers / 2)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.what) + " unplugged after " + std::to_string(each.transfersBeforeUnplug));
        program->Store().profiles[1].pollingRateHz = 250; // an edit not saved yet
        const auto before = storeBytes();
        const std::size_t shownBefore = messages.shown.size();
        changeMouse([&](emulator::MouseState& mouse) { mouse.faults.unplugAfterTransfers = each.transfersBeforeUnplug; });

        if (std::strcmp(each.what, "apply") == 0)
            click(n::kProfileOkBtn.name);
        else
            click(n::kMasterResetBtn.name);
        display->pressKey(VK_RETURN);
        ASSERT_TRUE(waitFor([&] { return window().notDetected() && !window().busy(); }, 10000));

        EXPECT_EQ(messages.shown.size(), shownBefore + 1); // the failure, told once
        EXPECT_TRUE(storeBytes() == before);
        EXPECT_TRUE(fileBytes(program->Data().allProfilePath()) == settings);
        EXPECT_TRUE(fileBytes(program->Data().macroStorePath()) == macros);
        EXPECT_EQ(shown("PopupWnd"), 1);

        plugAndReconnect();
    }
}

// Edits the window holds when the mouse goes away are the user's: the mouse
// that comes back is asked for its firmware, but neither it nor the files
// replace them, and the window says they are not applied yet. Without edits
// the mouse comes back as it always did, without a word.
TEST_F(HotPlug, AReplugKeepsEditsNotYetAppliedAndSaysSo)
{
    ASSERT_TRUE(startWatching());
    ASSERT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    app::SettingsStore& store = program->Store();
    store.profiles[0].buttonFunction[2] = app::code(app::ButtonFunction::DpiUp);
    store.macroCount = 1; // a macro made since
    app::storeFieldText(store.macros[0].name, "Macro_1");
    const auto edited = storeBytes();

    unplug();
    ASSERT_TRUE(waitFor([&] { return window().notDetected(); }));
    resetTrace();
    plugAndReconnect();
    std::size_t profileTransfers = 0;
    for (const test::TraceRecord& record : transfers())
        profileTransfers += !record.bytes.empty() && record.bytes[0] == 0x61;
    EXPECT_GT(transferCount(), 0u);
    EXPECT_EQ(profileTransfers, 0u) << "the mouse's profiles are not read over the edits";
    const auto kept = storeBytes();
    EXPECT_TRUE(std::equal(kept.begin(), kept.begin() + offsetof(app::SettingsStore, lightsOn), edited.begin()));
    EXPECT_EQ(test::copyOf(store.profiles[0].buttonFunction[2]), app::code(app::ButtonFunction::DpiUp));
    EXPECT_EQ(test::copyOf(store.macroCount), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("The mouse is back"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("not been applied"), std::string::npos);

    // Applied, they are the mouse's: the next replug reads as before, silently.
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(settle());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, applied());
    unplug();
    ASSERT_TRUE(waitFor([&] { return window().notDetected(); }));
    plugAndReconnect();
    EXPECT_EQ(messages.shown.size(), 2u) << messages.shown.back().text;
    EXPECT_EQ(test::copyOf(store.profiles[0].buttonFunction[2]), app::code(app::ButtonFunction::DpiUp));
}

namespace {

bool readableNow(int fd)
{
    pollfd descriptor{fd, POLLIN, 0};
    return ::poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLIN);
}

// A message box as the desktop shows one: modal, running the program's loop
// until it is closed. While it is open, the mouse's second interface goes
// away too, as udev may report it a moment after the first.
class ModalBoxDuringRemoval final : public MessageBox {
public:
    explicit ModalBoxDuringRemoval(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen)) {}
    void show(std::string_view caption, std::string_view text, MessageIcon icon) override
    {
        shown.push_back({std::string(caption), std::string(text), icon});
        whileOpen_();
    }
    std::vector<ShownMessage> shown;

private:
    std::function<void()> whileOpen_;
};

} // namespace

// The report of an apply the unplug broke opens inside the apply's
// completion; the removal's reconnect finishes while it is open. Its result
// waits until the box is closed, and meanwhile the worker's descriptor must
// not stay readable, or the loop would wake at once, again and again, until
// the user closes the box.
TEST_F(HotPlug, AResultThatArrivesWhileAReportIsOpenWaitsForItWithoutWakingTheLoopMeanwhile)
{
    bool connectedWhileOpen = true;
    bool spinning = false;
    ModalBoxDuringRemoval box([&] {
        if (window().notDetected())
            return;
        app::DeviceWorker& worker = program->Worker();
        broadcast(DBT_DEVICEREMOVECOMPLETE, kMousePath);
        pollfd descriptor{worker.fd(), POLLIN, 0};
        ASSERT_EQ(::poll(&descriptor, 1, 5000), 1) << "the reconnect never finished";
        runFor(200);
        spinning = readableNow(worker.fd());
        connectedWhileOpen = !window().notDetected();
    });
    messageBox = &box;
    ASSERT_TRUE(startWatching());
    changeMouse([](emulator::MouseState& mouse) { mouse.faults.unplugAfterTransfers = 6; });
    click(n::kProfileOkBtn.name);
    display->pressKey(VK_RETURN);
    ASSERT_TRUE(waitFor([&] { return window().notDetected() && !window().busy(); }, 10000));

    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_NE(box.shown[0].text.find("may be partly written"), std::string::npos) << box.shown[0].text;
    EXPECT_FALSE(spinning) << "the worker's descriptor stayed readable with nothing delivered";
    EXPECT_TRUE(connectedWhileOpen) << "a result was delivered inside another's completion";
    ASSERT_TRUE(waitFor([&] { return program->Worker().pending() == 0; }));
    EXPECT_FALSE(readableNow(program->Worker().fd()));
    EXPECT_EQ(shown("PopupWnd"), 1); // not detected; no offer to apply to a mouse that is gone
    program.reset(); // before the box it shows its messages through
}

// Udev brings the interfaces up one after another, and the node of the one
// that matters may refuse its user for a moment after it arrives.
TEST_F(HotPlug, AnArrivalWhoseNodeDoesNotOpenYetIsTriedAgainShortlyUntilItDoes)
{
    ASSERT_TRUE(startWatching());
    unplug();
    ASSERT_TRUE(waitFor([&] { return window().notDetected(); }));

    refusals = 3;
    plug();
    ASSERT_TRUE(waitFor([&] { return !window().notDetected() && !window().HotPlug().arriving(); }, 10000));
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(shown("PopupWnd"), 0);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

TEST_F(HotPlug, AMouseThisUserMayNotOpenSaysWhyAndHowToFixItAtStartAndAfterTheRetriesOfAnArrival)
{
    refusals = RefusingBackend::kForever;
    std::string error;
    auto monitor = EmulatedDeviceMonitor::open(stateFile, &error);
    ASSERT_TRUE(monitor) << error;
    ASSERT_TRUE(start(std::move(monitor)));
    ASSERT_TRUE(waitFor([&] { return window().initialised() && window().notDetected() && !messages.shown.empty(); }));
    EXPECT_EQ(shown("PopupWnd"), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The rule's folder: where to copy it, or where it is and only the
    // machine's own seat may open the mouse.
    const std::string rule = platform::InstallLayout::current().udevRuleFile();
    for (const std::string& mention : {std::string("may not open it"), rule.substr(0, rule.rfind('/') + 1)})
        EXPECT_NE(messages.shown[0].text.find(mention), std::string::npos)
            << messages.shown[0].text << "\nlacks: " << mention;
    EXPECT_EQ(messages.shown[0].caption, "Notice by App");

    // Plugged in again, it is tried for a short while, and then told once more.
    unplug();
    runFor(100);
    const auto start = std::chrono::steady_clock::now();
    plug();
    ASSERT_TRUE(waitFor([&] { return messages.shown.size() == 2; }, 10000));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(app::HotPlugHandler::kArrivalRetryMs
                                                * app::HotPlugHandler::kArrivalRetries));
    EXPECT_FALSE(window().HotPlug().arriving());
    EXPECT_TRUE(window().notDetected());
    EXPECT_EQ(messages.shown[1].text, messages.shown[0].text);
    runFor(2 * app::HotPlugHandler::kArrivalRetryMs);
    EXPECT_EQ(messages.shown.size(), 2u) << "the retries are bounded";

    // Let in, the next arrival connects.
    refusals = 0;
    unplug();
    runFor(100);
    plugAndReconnect();
    EXPECT_EQ(messages.shown.size(), 2u) << messages.shown.back().text;
}
