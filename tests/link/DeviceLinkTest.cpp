// The device link against the emulated mouse, in-process: binding the
// library, where the profiles come from at connect time, the read and apply
// sequences on the protocol trace and the virtual clock, and what a failed
// exchange leaves behind.

#include "LinkTestSupport.h"

#include "PackedField.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/link/MouseSession.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"
#include "emulator/EmulatedMouse.h"

namespace pelmo::test {
namespace {

using app::DeviceLibrary;
using app::LinkResult;
using app::LinkStep;

TEST(DeviceLibraryBinding, AMissingEntryPointIsReportedOnceAndNeverCalled)
{
    auto entries = inProcessEntryPoints();
    entries.erase("Get_current_profile_id");
    entries.erase("Open_ZR_device");
    platform::RecordingMessageBox messages;
    DeviceLibrary library;
    library.bindEntryPoints(resolverOf(entries), messages);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Load Open_ZR_device Fail !\n");
    EXPECT_EQ(messages.shown[0].caption, "PelmoMice");
    EXPECT_EQ(messages.shown[1].text, "Load Get_current_profile_id Fail !\n");

    std::uint8_t profile = 9;
    EXPECT_FALSE(app::MouseSession(library).opened());
    EXPECT_EQ(library.getCurrentProfile(&profile), ApiResult::TransferFailed);
    EXPECT_EQ(profile, 9);
}

TEST(DeviceLibraryBinding, LoadsTheShippedLibraryByFileNameAndSaysWhenItIsMissing)
{
    platform::RecordingMessageBox messages;
    DeviceLibrary library;
    EXPECT_EQ(library.bindDeviceLibrary(messages, PELMO_API_LIBRARY), 1);
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_EQ(library.bindDeviceLibrary(messages, "no_such_library.dll"), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Notice by App");
    EXPECT_EQ(messages.shown[0].text, "load ZR api failed !\n");
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_FALSE(app::MouseSession(library).opened());
}

// The pauses of a trace, in order.
std::vector<std::uint32_t> tracedPauses(const std::vector<TraceRecord>& records)
{
    std::vector<std::uint32_t> pauses;
    for (const TraceRecord& record : records)
        if (record.verb == "SLEEP")
            pauses.push_back(static_cast<std::uint32_t>(std::stoul(record.argument)));
    return pauses;
}

TEST_F(DeviceLinkTest, ApplyingWritesEveryProfileThenSelectsTheActiveOneAndSetsThePointer)
{
    app::restoreDefaults(*store, *link);
    store->activeProfile = 3;
    store->profiles[2].doubleClickLevel = 10;
    store->profiles[2].wheelLevel = 4;
    store->profiles[2].pointerSpeedLevel = 99;
    store->profiles[1].pollingRateHz = 125;
    resetTrace();

    const LinkResult result = link->applyAllToMouse(view);
    EXPECT_TRUE(result.ok()) << result.describe();
    EXPECT_EQ(result.profilesWritten, 0x1F);
    const std::vector<std::uint32_t> expectedPauses = {60, 60, 250, 60, 60, 250, 60, 60, 250, 60, 60, 250,
                                                       60, 60, 250, 100, 300};
    EXPECT_EQ(pauses(), expectedPauses);
    auto records = trace();
    // The link's own pauses (after each profile, before the selection) are in
    // the trace beside the library's, so the trace shows the whole timing.
    EXPECT_EQ(tracedPauses(records), expectedPauses);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().verb, "OPEN");
    EXPECT_EQ(records.back().verb, "CLOSE");
    EXPECT_EQ(countTransfers(0x61, "SET"), 10u);
    const auto& select = records[records.size() - 4]; // SET, SLEEP, GET, CLOSE
    EXPECT_EQ(select.bytes, commandRequest(0x04, 2));

    EXPECT_EQ(mouseState().currentProfile, 2);
    EXPECT_EQ(mouseState().images[1][21], 5); // 125 Hz
    EXPECT_EQ(pointer.read(), (platform::PointerValues{150, 4, 20}));
    EXPECT_EQ(view.refreshed, std::vector<int>{2});
}

TEST_F(DeviceLinkTest, ApplyingWithoutAMouseChangesNothing)
{
    app::restoreDefaults(*store, *link);
    faults().unplugged = 1;
    resetTrace();
    const LinkResult result = link->applyAllToMouse(view);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.failedStep, LinkStep::Open);
    EXPECT_EQ(result.describe(), "the mouse could not be opened");
    EXPECT_TRUE(pauses().empty());
    EXPECT_EQ(pointer.read(), platform::PointerValues{});
    EXPECT_TRUE(view.refreshed.empty());
}

TEST_F(DeviceLinkTest, ReadingTakesAllFiveProfilesAndTheActiveOneFromTheMouseInOneSession)
{
    mouseState().currentProfile = 3;
    mouseState().firmwareVersion = 215;
    EXPECT_TRUE(link->readAllFromMouse(view).ok());
    EXPECT_EQ(profileReads(), 10u);
    EXPECT_EQ(link->currentProfileNumber(), 4);
    EXPECT_EQ(pelmo::test::copyOf(store->activeProfile), 4);
    EXPECT_EQ(view.refreshed, std::vector<int>{3});
    EXPECT_EQ(app::fieldText(store->firmwareVersion), "V2.15");
    EXPECT_EQ(app::fieldText(store->appVersion), "V2.30");
    EXPECT_EQ(pelmo::test::copyOf(store->profiles[4].buttonFunction[3]), 8); // the factory mouse's DPI Up
    EXPECT_EQ(pelmo::test::copyOf(store->profiles[4].opticalDpi[3]), 3200);

    const auto v = verbs();
    EXPECT_EQ(std::count(v.begin(), v.end(), "OPEN"), 1);
    EXPECT_EQ(v.back(), "CLOSE");
}

TEST_F(DeviceLinkTest, AMouseThatNamesAProfileItCannotHaveIsTakenToBeOnTheFirst)
{
    mouseState().currentProfile = 7;
    EXPECT_TRUE(link->readAllFromMouse(view).ok());
    EXPECT_EQ(link->currentProfileNumber(), 1);
    EXPECT_EQ(view.refreshed, std::vector<int>{0});
}

// --- failed reads: nothing is taken --------------------------------------------

struct ReadFault {
    const char* name;
    void (*arm)(emulator::MouseFaults&);
    LinkStep step;
    int profile;
    ApiResult api;
    const char* text;
};

void PrintTo(const ReadFault& c, std::ostream* out)
{
    *out << c.name;
}

class FailedReadTest : public DeviceLinkTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(FailedReadTest, FailsTheWholeReadAndChangesNothingInMemory)
{
    const ReadFault& c = GetParam();
    app::restoreDefaults(*store, *link);
    store->profiles[1].pollingRateHz = 250;
    app::storeFieldText(store->profiles[1].fileName, "mine.zrp");
    link->setCurrentProfileNumber(2);
    const std::vector<std::uint8_t> before(app::storeBytes(*store).begin(), app::storeBytes(*store).end());
    c.arm(faults());
    resetTrace();

    const LinkResult result = link->readAllFromMouse(view);
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedStep, c.step);
    EXPECT_EQ(result.failedProfile, c.profile);
    EXPECT_EQ(result.api, c.api);
    EXPECT_EQ(result.describe(), c.text);

    EXPECT_TRUE(std::equal(before.begin(), before.end(), app::storeBytes(*store).begin())) << "the store changed";
    EXPECT_EQ(link->currentProfileNumber(), 2);
    EXPECT_TRUE(view.refreshed.empty());
    EXPECT_EQ(trace().back().verb, "CLOSE");
}

// Each profile read is two requests (sets) and two answers (gets), so the
// third and seventh of either are the first halves of profiles 2 and 4; the
// ten profile halves take twenty transfers.
const ReadFault kReadFaults[] = {
    {"an answer about profile 2 is lost", [](emulator::MouseFaults& f) { f.failGetAt = 3; }, LinkStep::ReadProfile, 1,
     ApiResult::TransferFailed, "the mouse stopped answering while profile 2 was read"},
    {"an answer about profile 4 is lost", [](emulator::MouseFaults& f) { f.failGetAt = 7; }, LinkStep::ReadProfile, 3,
     ApiResult::TransferFailed, "the mouse stopped answering while profile 4 was read"},
    {"a request for profile 2 is lost", [](emulator::MouseFaults& f) { f.failSetAt = 3; }, LinkStep::ReadProfile, 1,
     ApiResult::TransferFailed, "the mouse stopped answering while profile 2 was read"},
    {"a request for profile 4 is lost", [](emulator::MouseFaults& f) { f.failSetAt = 7; }, LinkStep::ReadProfile, 3,
     ApiResult::TransferFailed, "the mouse stopped answering while profile 4 was read"},
    {"the mouse refuses", [](emulator::MouseFaults& f) { f.overrideStatus = 1; }, LinkStep::ReadProfile, 0,
     ApiResult::DeviceError, "the mouse reported an error while profile 1 was read"},
    {"the mouse is gone after the profiles", [](emulator::MouseFaults& f) { f.unplugAfterTransfers = 20; },
     LinkStep::QueryProfile, -1, ApiResult::TransferFailed,
     "the mouse stopped answering when asked for its active profile"},
    {"the mouse is gone before its firmware is asked", [](emulator::MouseFaults& f) { f.unplugAfterTransfers = 22; },
     LinkStep::QueryFirmware, -1, ApiResult::TransferFailed,
     "the mouse stopped answering when asked for its firmware version"},
};
INSTANTIATE_TEST_SUITE_P(Faults, FailedReadTest, ::testing::ValuesIn(kReadFaults),
                         [](const auto& param) { return std::to_string(param.index); });

// --- failed applies: the result says which profiles reached the mouse ----------

// A failed apply sorts every profile into reached, not reached and may be
// partly written. A profile write is two requests, each answered, so a
// failure after the first request may leave the profile half new or whole
// on the mouse: only a profile the library refused before sending anything
// is known not to have reached it. `changed` says which of the doubtful
// profiles the fault did change on the emulated mouse, which is why none of
// them may be called "not reached".
struct ApplyFault {
    const char* name;
    void (*arm)(DeviceLinkTest&);
    LinkStep step;
    int profile;
    std::uint8_t written, notWritten, inDoubt;
    std::uint8_t changed;
    const char* text;
};

void PrintTo(const ApplyFault& c, std::ostream* out)
{
    *out << c.name;
}

class FailedApplyTest : public DeviceLinkTest, public ::testing::WithParamInterface<ApplyFault> {};

TEST_P(FailedApplyTest, SaysWhichProfilesReachedTheMouseWhichDidNotAndWhichMayBePartlyWritten)
{
    const ApplyFault& c = GetParam();
    app::restoreDefaults(*store, *link);
    store->activeProfile = 3;
    for (app::AppProfile& profile : store->profiles)
        profile.pollingRateHz = 125;
    const auto factory = emulator::EmulatedMouse::factoryImages();
    c.arm(*this);
    resetTrace();

    const LinkResult result = link->applyAllToMouse(view);
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedStep, c.step);
    EXPECT_EQ(result.failedProfile, c.profile);
    EXPECT_EQ(result.profilesWritten, c.written);
    EXPECT_EQ(result.profilesNotWritten, c.notWritten);
    EXPECT_EQ(result.profilesInDoubt, c.inDoubt);
    EXPECT_EQ(result.partlyWritten(), c.inDoubt != 0);
    EXPECT_EQ(result.describe(), c.text);

    for (std::size_t p = 0; p < emulator::kProfileCount; ++p) {
        const auto bit = 1u << p;
        if (c.written & bit) {
            EXPECT_EQ(mouseState().images[p][21], 5) << "profile " << p + 1 << " should carry 125 Hz";
        }
        if (c.notWritten & bit) {
            EXPECT_EQ(mouseState().images[p], factory[p]) << "profile " << p + 1 << " should be as it was";
        }
        if (c.inDoubt & bit) {
            EXPECT_EQ(mouseState().images[p] != factory[p], (c.changed & bit) != 0) << "profile " << p + 1;
        }
    }
    // Every profile is tried and paused after, the selection too.
    EXPECT_EQ(std::count(pauses().begin(), pauses().end(), 250u), 5);
    EXPECT_EQ(pointer.read(), platform::PointerValues{});
    EXPECT_EQ(view.refreshed, std::vector<int>{2});
    EXPECT_EQ(trace().back().verb, "CLOSE");
}

// Profile 3 plays two macros of 100 events each: more than one profile may
// carry, so the library refuses it without a transfer.
void giveProfile3TooManyMacroEvents(DeviceLinkTest& t)
{
    const std::optional<int> slot = t.macros.createMacro();
    ASSERT_TRUE(slot);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(t.macros.appendEvent(*slot, app::MacroEventKind::EventKeyDown, " A "));
    for (const int button : {3, 4}) {
        t.store->profiles[2].buttonFunction[button] = 15;
        t.store->profiles[2].buttonParam[button] = *slot + 1;
    }
}

// Each profile write is two data reports (sets), each answered by a command
// report (get): the first two of either belong to profile 1, the third and
// fourth to profile 2, the seventh to profile 4. The five profiles take
// twenty transfers.
const ApplyFault kApplyFaults[] = {
    {"the first half of profile 2 is lost", [](DeviceLinkTest& t) { t.faults().failSetAt = 3; },
     LinkStep::WriteProfile, 1, 0b11101, 0, 0b00010, 0,
     "the mouse stopped answering while profile 2 was written; profiles 1, 3, 4 and 5 reached the mouse, profile 2 "
     "may be partly written: apply again"},
    {"the second half of profile 1 is lost", [](DeviceLinkTest& t) { t.faults().failSetAt = 2; },
     LinkStep::WriteProfile, 0, 0b11110, 0, 0b00001, 0b00001,
     "the mouse stopped answering while profile 1 was written; profiles 2, 3, 4 and 5 reached the mouse, profile 1 "
     "may be partly written: apply again"},
    {"the answer about the first half of profile 2 is lost", [](DeviceLinkTest& t) { t.faults().failGetAt = 3; },
     LinkStep::WriteProfile, 1, 0b11101, 0, 0b00010, 0b00010,
     "the mouse stopped answering while profile 2 was written; profiles 1, 3, 4 and 5 reached the mouse, profile 2 "
     "may be partly written: apply again"},
    {"the answer about the whole of profile 2 is lost", [](DeviceLinkTest& t) { t.faults().failGetAt = 4; },
     LinkStep::WriteProfile, 1, 0b11101, 0, 0b00010, 0b00010,
     "the mouse stopped answering while profile 2 was written; profiles 1, 3, 4 and 5 reached the mouse, profile 2 "
     "may be partly written: apply again"},
    {"the mouse is gone after two profiles", [](DeviceLinkTest& t) { t.faults().unplugAfterTransfers = 8; },
     LinkStep::WriteProfile, 2, 0b00011, 0, 0b11100, 0,
     "the mouse stopped answering while profile 3 was written; profiles 1 and 2 reached the mouse, profiles 3, 4 "
     "and 5 may be partly written: apply again"},
    {"the mouse is gone before the selection", [](DeviceLinkTest& t) { t.faults().unplugAfterTransfers = 20; },
     LinkStep::SelectProfile, 2, 0b11111, 0, 0, 0,
     "the mouse stopped answering when profile 3 was selected; all five profiles reached the mouse"},
    {"the mouse answers every request with status 2 but keeps what it gets",
     [](DeviceLinkTest& t) {
         t.faults().overrideStatus = 1;
         t.faults().statusByte = 2;
     },
     LinkStep::WriteProfile, 0, 0, 0, 0b11111, 0b11111,
     "the mouse reported an error while profile 1 was written; all five profiles may be partly written: apply "
     "again"},
    {"profile 3 carries more macro events than the mouse takes", giveProfile3TooManyMacroEvents,
     LinkStep::WriteProfile, 2, 0b11011, 0b00100, 0, 0,
     "pelmo_api refused to send profile 3: its macros hold more events than the mouse keeps (128 in one macro, 164 "
     "in all of one profile's); profiles 1, 2, 4 and 5 reached the mouse, profile 3 did not"},
    {"profile 3 is refused and the mouse is gone after it",
     [](DeviceLinkTest& t) {
         giveProfile3TooManyMacroEvents(t);
         t.faults().unplugAfterTransfers = 8;
     },
     LinkStep::WriteProfile, 2, 0b00011, 0b00100, 0b11000, 0,
     "pelmo_api refused to send profile 3: its macros hold more events than the mouse keeps (128 in one macro, 164 "
     "in all of one profile's); profiles 1 and 2 reached the mouse, profile 3 did not, profiles 4 and 5 may be "
     "partly written: apply again"},
};
INSTANTIATE_TEST_SUITE_P(Faults, FailedApplyTest, ::testing::ValuesIn(kApplyFaults),
                         [](const auto& param) { return std::to_string(param.index); });

// --- connecting ------------------------------------------------------------------

struct ConnectCase {
    const char* name;
    void (*prepare)(DeviceLinkTest&);
    std::size_t expectedReads;
    std::int32_t expectedPollingOfProfile2;
    const char* expectedFirmwareText;
};

void PrintTo(const ConnectCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConnectingTest : public DeviceLinkTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectingTest, PrefersTheSettingsFileAndFallsBackToTheMouseThenTheDefaults)
{
    const ConnectCase& c = GetParam();
    c.prepare(*this);
    std::memset(app::storeBytes(*store).data(), 0, sizeof(app::SettingsStore));
    resetTrace();
    view.current = 7;

    static_cast<void>(link->connectMouse(view));
    EXPECT_EQ(profileReads(), c.expectedReads);
    EXPECT_EQ(pelmo::test::copyOf(store->profiles[1].pollingRateHz), c.expectedPollingOfProfile2);
    EXPECT_EQ(app::fieldText(store->firmwareVersion), c.expectedFirmwareText);
    EXPECT_EQ(view.selected, std::vector<int>{0});
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(pelmo::test::copyOf(store->lightsOn), 1);
}

const ConnectCase kConnectCases[] = {
    {"a settings file is taken as it is",
     [](DeviceLinkTest& t) {
         app::restoreDefaults(*t.store, *t.link);
         t.store->profiles[1].pollingRateHz = 250;
         ASSERT_TRUE(t.files.writeAllProfiles());
     },
     0, 250, "V1.23"},
    {"without a settings file the mouse is read", [](DeviceLinkTest&) {}, 10, 500, "V1.23"},
    {"an empty settings file counts as none", [](DeviceLinkTest& t) { std::ofstream(t.data.allProfilePath()); }, 10,
     500, "V1.23"},
    {"a mouse whose firmware was not ready is read again",
     [](DeviceLinkTest& t) {
         app::restoreDefaults(*t.store, *t.link); // stores V1.23
         t.store->profiles[1].pollingRateHz = 250;
         ASSERT_TRUE(t.files.writeAllProfiles());
         t.mouseState().firmwareVersion = 0xCCCC;
     },
     10, 500, "V524.28"},
    // A failed read once filled the store with the factory settings, which
    // the next apply then wrote over what the mouse held; before that, a read
    // that lost profile 2 left a blank profile 2. The store now stays as the
    // data folder left it (here: nothing).
    {"without a file or a mouse the store is left as it was", [](DeviceLinkTest& t) { t.faults().unplugged = 1; },
     0, 0, ""},
    {"a read that fails halfway leaves the store as it was", [](DeviceLinkTest& t) { t.faults().failGetAt = 3; }, 2,
     0, ""},
    {"a damaged settings file is set aside and the mouse is read",
     [](DeviceLinkTest& t) {
         app::restoreDefaults(*t.store, *t.link);
         t.store->profiles[1].pollingRateHz = 82000;
         ASSERT_TRUE(t.files.writeAllProfiles());
     },
     10, 500, "V1.23"},
};
INSTANTIATE_TEST_SUITE_P(Decisions, ConnectingTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto& param) { return std::to_string(param.index); });

TEST_F(DeviceLinkTest, AConnectTellsWhereTheSettingsCameFromAndWhetherTheMouseWasRead)
{
    using Source = app::ConnectReport::Source;
    std::memset(app::storeBytes(*store).data(), 0, sizeof(app::SettingsStore));
    faults().failGetAt = 3;
    EXPECT_FALSE(link->connectMouse(view).ok());
    EXPECT_EQ(link->lastConnect().source, Source::NotRead);
    EXPECT_EQ(link->lastConnect().read.failedStep, LinkStep::ReadProfile);
    EXPECT_TRUE(link->settingsUnconfirmed()) << "an apply must ask before it writes what the mouse never held";
    EXPECT_FALSE(link->hasPendingChanges());

    faults().failGetAt = 0;
    EXPECT_TRUE(link->connectMouse(view).ok());
    EXPECT_EQ(link->lastConnect().source, Source::Mouse);
    EXPECT_FALSE(link->settingsUnconfirmed());
    EXPECT_TRUE(link->lastConnect().damagedFiles.empty());

    // A damaged file and a damaged macro file are each named with where they went.
    ASSERT_TRUE(files.writeAllProfiles());
    std::ofstream(data.macroStorePath(), std::ios::binary) << std::string(40, '\xEE');
    std::ofstream(data.allProfilePath(), std::ios::binary) << std::string(5000, '\x5A');
    EXPECT_TRUE(link->connectMouse(view).ok());
    EXPECT_EQ(link->lastConnect().source, Source::Mouse);
    ASSERT_EQ(link->lastConnect().damagedFiles.size(), 2u);
    EXPECT_NE(link->lastConnect().damagedFiles[0].find("AllProfile.damaged-"), std::string::npos);
    EXPECT_NE(link->lastConnect().damagedFiles[1].find("Macros.damaged-"), std::string::npos);
    EXPECT_EQ(pelmo::test::copyOf(store->profiles[1].pollingRateHz), 500) << "the mouse's own settings";
}

// A desktop without wheel lines (GNOME) says nothing of the user's choice:
// a read from the mouse keeps each profile's stored wheel level, and only a
// first start without settings of the user's own takes the session's value.
TEST_F(DeviceLinkTest, AReadKeepsTheStoredLevelOfAPointerSettingTheDesktopDoesNotTake)
{
    ASSERT_TRUE(pointer.write({450, 7, 16}, nullptr));
    pointer.setDesktop("GNOME on Wayland", {{platform::PointerSetting::WheelLines, "GNOME has none"}});
    std::memset(app::storeBytes(*store).data(), 0, sizeof(app::SettingsStore));
    ASSERT_TRUE(link->connectMouse(view).ok());
    ASSERT_EQ(link->lastConnect().source, app::ConnectReport::Source::Mouse);
    for (const app::AppProfile& profile : store->profiles) {
        EXPECT_EQ(pelmo::test::copyOf(profile.wheelLevel), 7);
        EXPECT_EQ(pelmo::test::copyOf(profile.doubleClickLevel), 8);
    }

    for (std::size_t p = 0; p < app::kProfileCount; ++p)
        store->profiles[p].wheelLevel = static_cast<std::int32_t>(p + 2);
    ASSERT_TRUE(link->readAllFromMouse(view).ok());
    for (std::size_t p = 0; p < app::kProfileCount; ++p) {
        EXPECT_EQ(pelmo::test::copyOf(store->profiles[p].wheelLevel), static_cast<std::int32_t>(p + 2));
        EXPECT_EQ(pelmo::test::copyOf(store->profiles[p].pointerSpeedLevel), 8);
    }
}

TEST_F(DeviceLinkTest, AConnectKeepsEditsNotYetAppliedAndOnlyAsksForTheFirmware)
{
    app::restoreDefaults(*store, *link);
    ASSERT_TRUE(files.writeAllProfiles());
    ASSERT_TRUE(link->connectMouse(view).ok());
    EXPECT_FALSE(link->hasPendingChanges());

    // As after an unplug: button 3 edited, a profile loaded, a macro made.
    store->profiles[0].buttonFunction[2] = app::code(app::ButtonFunction::DpiUp);
    ASSERT_TRUE(macros.createMacro().has_value());
    EXPECT_TRUE(link->hasPendingChanges());
    resetTrace();
    EXPECT_TRUE(link->connectMouse(view).ok());
    EXPECT_EQ(link->lastConnect().source, app::ConnectReport::Source::KeptEdits);
    EXPECT_EQ(profileReads(), 0u);
    EXPECT_EQ(pelmo::test::copyOf(store->profiles[0].buttonFunction[2]), app::code(app::ButtonFunction::DpiUp));
    EXPECT_EQ(pelmo::test::copyOf(store->macroCount), 1);
    EXPECT_TRUE(link->hasPendingChanges()) << "the edits are still not applied";

    // Once applied they are what the mouse holds: the next connect reads the files again.
    ASSERT_TRUE(link->applyAllToMouse(view).ok());
    EXPECT_FALSE(link->hasPendingChanges());
    ASSERT_TRUE(files.writeAllProfiles());
    ASSERT_TRUE(macros.writeMacroStore());
    EXPECT_TRUE(link->connectMouse(view).ok());
    EXPECT_EQ(link->lastConnect().source, app::ConnectReport::Source::DataFolder);
    EXPECT_EQ(pelmo::test::copyOf(store->profiles[0].buttonFunction[2]), app::code(app::ButtonFunction::DpiUp));
}

TEST_F(DeviceLinkTest, AnApplyRefusesAProfileWithAFieldOutOfRangeAndSendsNothing)
{
    app::restoreDefaults(*store, *link);
    store->profiles[3].opticalDpi[2] = 82000;
    resetTrace();
    const LinkResult result = link->applyAllToMouse(view);
    EXPECT_EQ(result.failedStep, LinkStep::Refused);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.describe().find("profile 4: optical.dpi[2] is 82000"), std::string::npos) << result.describe();
    EXPECT_TRUE(transfers().empty()) << "the mouse was not even opened";
    EXPECT_FALSE(app::profilesRefusedForMouse(*store).empty());
}

TEST_F(DeviceLinkTest, ConnectingSwitchesTheLightsOnOnlyForAWindowWithALightingBox)
{
    mouseState().lightsOn = 0;
    view.hasLightingBox = false;
    EXPECT_TRUE(link->connectMouse(view).ok());
    EXPECT_EQ(mouseState().lightsOn, 0);
    EXPECT_EQ(pelmo::test::copyOf(store->lightsOn), 0);

    // The read takes twelve requests (ten profile halves, the active profile,
    // the firmware); the thirteenth switches the lights.
    view.hasLightingBox = true;
    faults().failSetAt = 13;
    const LinkResult unlit = link->connectMouse(view);
    EXPECT_EQ(unlit.failedStep, LinkStep::Lighting);
    EXPECT_EQ(mouseState().lightsOn, 0);
    EXPECT_EQ(pelmo::test::copyOf(store->lightsOn), 1);

    EXPECT_TRUE(link->connectMouse(view).ok());
    EXPECT_EQ(mouseState().lightsOn, 1);
    EXPECT_EQ(view.layouts, 3);
}

// The lighting the user switched and applied is in the settings file: it is
// what the mouse and the switch get at connect, whatever the mouse shows
// before. Without a file the mouse keeps its factory lighting, on.
TEST_F(DeviceLinkTest, ConnectingGivesTheMouseAndTheSwitchTheLightingTheSettingsFileKeeps)
{
    struct Case {
        const char* name;
        int fileLightsOn; // -1: no settings file
        std::uint8_t mouseLightsOn;
        bool expected;
    };
    const Case cases[] = {
        {"switched off and applied", 0, 1, false},
        {"switched on and applied", 1, 0, true},
        {"never applied", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(data.allProfilePath());
        if (c.fileLightsOn >= 0) {
            app::restoreDefaults(*store, *link);
            store->lightsOn = static_cast<std::uint8_t>(c.fileLightsOn);
            ASSERT_TRUE(files.writeAllProfiles());
        }
        std::memset(app::storeBytes(*store).data(), 0, sizeof(app::SettingsStore));
        store->lightsOn = c.expected ? 0 : 1; // what the store held before
        mouseState().lightsOn = c.mouseLightsOn;
        view = RecordingView();
        // A link of its own, as at a start: a link that connected before
        // would see the zeroed store as edits not yet applied, and keep them.
        link = std::make_unique<app::DeviceLink>(*store, library, files, macros, pointer, *clock);

        EXPECT_TRUE(link->connectMouse(view).ok());
        EXPECT_EQ(mouseState().lightsOn, c.expected ? 1 : 0);
        EXPECT_EQ(pelmo::test::copyOf(store->lightsOn), c.expected ? 1 : 0);
        EXPECT_EQ(view.lightingShown, std::vector<bool>{c.expected});
    }
}

// --- the small operations --------------------------------------------------------

TEST_F(DeviceLinkTest, TheLightsOpenAndCloseTheMouseThemselvesAndReportWhetherItObeyed)
{
    resetTrace();
    EXPECT_TRUE(link->setLights(false).ok());
    EXPECT_EQ(mouseState().lightsOn, 0);
    EXPECT_EQ(verbs(), (std::vector<std::string>{"OPEN", "SET", "SLEEP", "GET", "CLOSE"}));

    faults().overrideStatus = 1;
    const LinkResult refused = link->setLights(true);
    EXPECT_TRUE(refused.opened);
    EXPECT_EQ(refused.failedStep, LinkStep::Lighting);
    EXPECT_EQ(refused.api, ApiResult::DeviceError);
    faults().overrideStatus = 0;

    EXPECT_TRUE(link->reconnectMouse().opened);
    EXPECT_TRUE(link->readFirmwareInfo().ok());
    EXPECT_EQ(link->firmwareVersionValue(), 123);
    EXPECT_EQ(trace().back().verb, "CLOSE");

    faults().unplugged = 1;
    EXPECT_FALSE(link->reconnectMouse().opened);
    EXPECT_FALSE(link->readFirmwareInfo().opened);
    EXPECT_EQ(link->firmwareVersionValue(), 123);
}

TEST_F(DeviceLinkTest, WaitingForTheFirmwareAsksAgainEveryHalfSecondUntilItIsReady)
{
    faults().notReadyVersionReads = 3;
    EXPECT_TRUE(link->waitForFirmware().ok());
    EXPECT_EQ(link->firmwareVersionValue(), 123);
    EXPECT_EQ(pauses(), (std::vector<std::uint32_t>{20, 500, 20, 500, 20, 500, 20}));
    EXPECT_EQ(tracedPauses(trace()), pauses());

    // A firmware that never comes up is asked 21 times; the caller goes on.
    faults().notReadyVersionReads = 100;
    resetTrace();
    EXPECT_TRUE(link->waitForFirmware().ok());
    EXPECT_EQ(link->firmwareVersionValue(), 0xCCCC);
    const auto v = verbs();
    EXPECT_EQ(std::count(v.begin(), v.end(), "OPEN"), 21);
    EXPECT_EQ(std::count(pauses().begin(), pauses().end(), 500u), 20);

    // Without a mouse the version last read stands and the wait ends at once.
    faults().unplugged = 1;
    resetTrace();
    EXPECT_FALSE(link->waitForFirmware().opened);
    EXPECT_EQ(link->firmwareVersionValue(), 0xCCCC);
    EXPECT_EQ(std::count(pauses().begin(), pauses().end(), 500u), 20);
}

} // namespace
} // namespace pelmo::test
