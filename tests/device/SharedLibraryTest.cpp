// The shipped library as a client sees it: loaded by file name, configured
// through the environment, talking to an emulated mouse in a state file.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <utility>
#include <vector>
#include <fstream>
#include <memory>

#include "DeviceTestSupport.h"
#include "pelmo_api.h"
#include "platform/hid/EmulatedHidBackend.h"

namespace pelmo::test {
namespace {

// The library reads its environment once, on first use, and stays loaded
// for the process; so the suite loads it once and each test starts from a
// factory mouse and an empty trace.
class SharedLibrary : public ::testing::Test {
protected:
    // PELMO_DEVICE names the emulated mouse's state file and PELMO_TRACE the trace log, and both
    // are set before dlopen. RTLD_NOW resolves every symbol at load, and RTLD_LOCAL keeps the
    // library's symbols reachable only through library_.
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/pelmo-library-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        statePath_ = folder_ + "/mouse.state";
        tracePath_ = folder_ + "/trace.log";
        ::setenv("PELMO_DEVICE", ("emulated:" + statePath_).c_str(), 1);
        ::setenv("PELMO_TRACE", tracePath_.c_str(), 1);
        // PELMO_API_LIBRARY gives the file name the library is loaded by.
        library_ = ::dlopen(PELMO_API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << ::dlerror();
    }

    // The library is never closed. Only the environment is cleared and the folder removed with rm
    // -rf.
    static void TearDownTestSuite()
    {
        ::unsetenv("PELMO_DEVICE");
        ::unsetenv("PELMO_TRACE");
        std::system(("rm -rf " + folder_).c_str());
    }

    void SetUp() override
    {
        // If dlopen failed, every test stops here instead of calling through a null handle.
        ASSERT_NE(library_, nullptr);
        // Each test starts from a factory mouse saved to the state file. The ofstream with trunc
        // empties the trace and is destroyed at once.
        ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath_, emulator::EmulatedMouse::factoryState()));
        std::ofstream(tracePath_, std::ios::trunc);
    }

    template <typename Function>
    static Function* entry(const char* name)
    {
        // dlsym returns null for a missing name, and calling that would crash. That is why the
        // export test checks presence first.
        return reinterpret_cast<Function*>(::dlsym(library_, name));
    }

    static inline void* library_ = nullptr;
    static inline std::string folder_, statePath_, tracePath_;
};

TEST_F(SharedLibrary, ExportsEveryEntryPointAndNothingElse)
{
    const char* exports[] = {"Open_ZR_device", "Open_FeatureDevice", "Close_ZR_device", "Close_FeatureDevice",
                             "SetFeature", "GetFeature", "Get_last_diagnostic", "Get_open_state", "Get_fw_info", "Get_fw_version",
                             "Get_current_profile_id", "Set_current_profile_id", "Set_LED_black_out",
                             "Set_LED_black_out_off", "Set_driver_control", "Read_flash_block", "Get_squal",
                             "Get_squal_avg", "Get_profile_state", "Read_profile", "Write_profile",
                             "Open_DevMonitor", "Open_DevMonitor_callback", "Close_DevMonitor"};
    for (const char* name : exports)
        EXPECT_NE(::dlsym(library_, name), nullptr) << name;

    // Aliased names must resolve to one address, a single implementation under two names.
    // Get_squal also shares its address with Get_squal_avg and Get_profile_state.
    EXPECT_EQ(::dlsym(library_, "Open_ZR_device"), ::dlsym(library_, "Open_FeatureDevice"));
    EXPECT_EQ(::dlsym(library_, "Close_ZR_device"), ::dlsym(library_, "Close_FeatureDevice"));
    EXPECT_EQ(::dlsym(library_, "Get_squal"), ::dlsym(library_, "Get_squal_avg"));
    EXPECT_EQ(::dlsym(library_, "Get_squal"), ::dlsym(library_, "Get_profile_state"));

    // The library's internals stay inside it.
    EXPECT_EQ(::dlsym(library_, "_ZN5pelmo6device10hidContextEv"), nullptr);
    // These mangled C++ names must not resolve through the handle.
    EXPECT_EQ(::dlsym(library_, "_ZN5pelmo8platform10HidContext15fromEnvironmentEv"), nullptr);
}

TEST_F(SharedLibrary, TalksToTheEmulatedMouseNamedInTheEnvironmentAndTracesIt)
{
    auto open = entry<int()>("Open_ZR_device");
    auto close = entry<int()>("Close_ZR_device");
    auto firmwareInfo = entry<ApiResult(std::uint16_t*, std::uint8_t*, std::uint8_t*)>("Get_fw_info");
    auto setProfile = entry<ApiResult(int)>("Set_current_profile_id");
    auto readProfile = entry<ApiResult(int, DeviceProfile*)>("Read_profile");

    // All calls go through dlsym'd pointers, so this exercises the exported symbols rather than
    // the test's own link.
    ASSERT_EQ(open(), 1);
    std::uint16_t version = 0;
    std::uint8_t a = 0, b = 0;
    EXPECT_EQ(firmwareInfo(&version, &a, &b), ApiResult::Ok);
    EXPECT_EQ(version, emulator::kFactoryFirmwareVersion);
    auto profile = std::make_unique<DeviceProfile>();
    EXPECT_EQ(readProfile(1, profile.get()), ApiResult::Ok);
    EXPECT_EQ(profile->profileNumber, 1);
    EXPECT_EQ(setProfile(2), ApiResult::Ok);
    EXPECT_EQ(close(), 1);

    auto records = readTrace(tracePath_);
    // Four records are required before indexing. Expected order: OPEN of the configuration path,
    // the bytes of commandRequest(0x02), a SLEEP of "20", then a GET whose byte 1 is 1. The last
    // record must be CLOSE.
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0].verb, "OPEN");
    EXPECT_EQ(records[0].argument, platform::EmulatedHidBackend::kConfigurationPath);
    EXPECT_EQ(records[1].bytes, commandRequest(0x02));
    EXPECT_EQ(records[2].verb, "SLEEP");
    EXPECT_EQ(records[2].argument, "20");
    EXPECT_EQ(records[3].verb, "GET");
    EXPECT_EQ(records[3].bytes[1], 1);
    EXPECT_EQ(records.back().verb, "CLOSE");

    // The mouse outlives the process that changed it.
    auto state = platform::EmulatedHidBackend::loadState(statePath_);
    // The profile change made before close must be found in the state file afterwards.
    ASSERT_TRUE(state);
    EXPECT_EQ(state->currentProfile, 2);
}

TEST_F(SharedLibrary, AnUnpluggedMouseIsNotFoundAndSaysSo)
{
    // The unplugged fault is saved before opening, so the library finds no mouse.
    // Get_last_diagnostic must return a positive length.
    auto state = emulator::EmulatedMouse::factoryState();
    state.faults.unplugged = 1;
    ASSERT_TRUE(platform::EmulatedHidBackend::saveState(statePath_, state));

    auto open = entry<int()>("Open_ZR_device");
    auto diagnostic = entry<int(char*, int)>("Get_last_diagnostic");
    EXPECT_EQ(open(), 0);
    char line[256];
    EXPECT_GT(diagnostic(line, sizeof line), 0);
    EXPECT_STREQ(line, "no Pelmo mouse (USB 251f:1002) is connected");
}

TEST_F(SharedLibrary, ACallbackClientHearsTheMouseArriveAndGo)
{
    // Notices arrive on the monitor's thread, so they are gathered under the mutex.
    struct Client {
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<std::array<std::uint32_t, 3>> notices;

        static void receive(void* context, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
        {
            auto& client = *static_cast<Client*>(context);
            std::lock_guard lock(client.mutex);
            client.notices.push_back({message, wParam, lParam});
            client.arrived.notify_all();
        }
        std::vector<std::array<std::uint32_t, 3>> next(std::size_t count)
        {
            std::unique_lock lock(mutex);
            // Waits at most 2 s, so a missing notice fails the comparison instead of hanging.
            // exchange hands the notices over and clears the list for the next call.
            arrived.wait_for(lock, std::chrono::seconds(2), [&] { return notices.size() >= count; });
            return std::exchange(notices, {});
        }
    } client;
    using Notices = std::vector<std::array<std::uint32_t, 3>>;
    // Rewrites only the unplugged fault in the state file, leaving the rest of the mouse
    // unchanged.
    const auto plug = [&](bool plugged) {
        ASSERT_TRUE(platform::EmulatedHidBackend::updateState(
            statePath_, [&](emulator::MouseState& mouse) { mouse.faults.unplugged = plugged ? 0 : 1; }));
    };
    auto open = entry<int(void (*)(void*, std::uint32_t, std::uint32_t, std::uint32_t), void*, std::uint32_t)>(
        "Open_DevMonitor_callback");
    auto close = entry<int()>("Close_DevMonitor");

    // 0x0402 is the client's chosen message and is echoed as the first value. The second value is
    // 1 when the mouse is present and 0 when absent, and the third is 1 throughout. A mouse
    // already present is announced at once, and Close_DevMonitor sends a final absent notice.
    ASSERT_EQ(open(&Client::receive, &client, 0x0402), 1);
    EXPECT_EQ(client.next(1), (Notices{{0x0402, 1, 1}}));
    plug(false);
    EXPECT_EQ(client.next(1), (Notices{{0x0402, 0, 1}}));
    plug(true);
    EXPECT_EQ(client.next(1), (Notices{{0x0402, 1, 1}}));
    EXPECT_EQ(close(), 1);
    EXPECT_EQ(client.next(1), (Notices{{0x0402, 0, 1}}));
}

} // namespace
} // namespace pelmo::test
