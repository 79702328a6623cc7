#include "platform/hid/EmulatedHidBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TemporaryFolder.h"

namespace pelmo::platform {
namespace {

// The command report that switches the lighting off, and the get that reads its answer.
std::vector<std::uint8_t> lightsOffRequest()
{
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 0x60;
    report[1] = 0x30;
    return report;
}

TEST(EmulatedHidBackend, ListsTheMousesTwoInterfacesOnlyWhilePluggedIn)
{
    EmulatedHidBackend backend;
    auto interfaces = backend.enumerate();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_TRUE(interfaces[1].hasCollection({0xFF01, 0x0002}));
    EXPECT_FALSE(interfaces[0].hasCollection({0xFF01, 0x0002}));

    backend.mouse().state().faults.unplugged = 1;
    EXPECT_TRUE(backend.enumerate().empty());
    HidOpenError error;
    EXPECT_EQ(backend.open(EmulatedHidBackend::kConfigurationPath, error), nullptr);
    EXPECT_EQ(error.errorNumber, ENODEV);
    EXPECT_EQ(backend.open("/dev/hidraw0", error), nullptr);
}

TEST(EmulatedHidBackend, AMouseInAStateFileIsSharedBetweenBackends)
{
    test::TemporaryFolder folder;
    const std::string stateFile = folder.file("mouse.state");
    EmulatedHidBackend first(stateFile);
    EmulatedHidBackend second(stateFile);

    {
        HidOpenError error;
        auto handle = first.open(EmulatedHidBackend::kConfigurationPath, error);
        ASSERT_NE(handle, nullptr);
        auto request = lightsOffRequest();
        ASSERT_TRUE(handle->setFeature(request.data(), request.size()));
    }
    auto state = EmulatedHidBackend::loadState(stateFile);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->lightsOn, 0);

    // Unplugging the mouse in the file takes it away from every backend.
    state->faults.unplugged = 1;
    ASSERT_TRUE(EmulatedHidBackend::saveState(stateFile, *state));
    EXPECT_TRUE(second.enumerate().empty());
    EXPECT_EQ(second.mouse().state().lightsOn, 0);
}

// A state file the mouse cannot use is reported, never silently replaced by
// a factory mouse that would forget everything when the process ends.
TEST(EmulatedHidBackend, RefusesToOpenAStateItCannotLockOrRead)
{
    struct Case {
        const char* name;
        void (*spoil)(const std::string& stateFile);
        const char* reason;
    };
    const Case cases[] = {
        {"a garbled state file", [](const std::string& stateFile) { std::ofstream(stateFile) << "not a mouse"; },
         "is not an emulated mouse's state file"},
        {"a state that is a folder", [](const std::string& stateFile) { std::filesystem::create_directory(stateFile); },
         "cannot read its state"},
        {"a lock that cannot be made",
         [](const std::string& stateFile) { std::filesystem::create_directory(stateFile + ".lock"); },
         "cannot lock its state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder folder;
        const std::string stateFile = folder.file("mouse.state");
        c.spoil(stateFile);
        const auto before = std::filesystem::is_regular_file(stateFile) ? std::filesystem::file_size(stateFile) : 0;

        EmulatedHidBackend backend(stateFile);
        EXPECT_EQ(backend.enumerate().size(), 2u) << "the mouse is listed so that opening it can say what is wrong";
        HidOpenError error;
        EXPECT_EQ(backend.open(EmulatedHidBackend::kConfigurationPath, error), nullptr);
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
        if (before) {
            EXPECT_EQ(std::filesystem::file_size(stateFile), before) << "the state file was replaced";
        }
    }
}

TEST(EmulatedHidBackend, ATransferWhoseStateCannotBeSavedFailsWithTheReason)
{
    test::TemporaryFolder folder;
    const std::string stateFolder = folder.file("mouse");
    std::filesystem::create_directory(stateFolder);
    EmulatedHidBackend backend(stateFolder + "/mouse.state");
    HidOpenError error;
    auto handle = backend.open(EmulatedHidBackend::kConfigurationPath, error);
    ASSERT_NE(handle, nullptr);

    // The folder goes away while the mouse is open: nothing can be saved.
    std::filesystem::remove_all(stateFolder);
    auto request = lightsOffRequest();
    EXPECT_FALSE(handle->setFeature(request.data(), request.size()));
    EXPECT_NE(handle->failureReason().find("cannot save its state"), std::string::npos) << handle->failureReason();
}

} // namespace
} // namespace pelmo::platform
