/*
 * Tests EmulatedHidBackend, which lists the emulated mouse as two HID interfaces while it is
 * plugged in and opens its configuration interface. The mouse's state can live in a file, with a
 * lock file beside it. Every backend on the same file sees changes made through another backend or
 * through saveState, and loadState reads the file without the lock. When the state file cannot be
 * locked, read or saved, open or a transfer fails with the reason. The mouse is still listed, and
 * the file is left as it was.
 */
#include "platform/hid/EmulatedHidBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "TemporaryFolder.h"

namespace pelmo::platform {
namespace {

// The command report that switches the lighting off, and the get that reads its answer.
std::vector<std::uint8_t> lightsOffRequest()
{
    // A zeroed 64-byte report with its first two bytes set. The shared-state test checks that
    // sending it as a feature report leaves lightsOn at 0.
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
    // Only the second interface carries this collection, so a caller searching by collection finds
    // the configuration interface rather than the first one listed.
    EXPECT_TRUE(interfaces[1].hasCollection({0xFF01, 0x0002}));
    EXPECT_FALSE(interfaces[0].hasCollection({0xFF01, 0x0002}));

    // Unplugging through the backend's own mouse empties the list, and opening reports ENODEV. A
    // path the backend does not recognise is refused too.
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
    // second was built before either write, yet it sees both the unplug and the lights being off.
    // Its view therefore follows the file, not state captured when it was constructed.
    EXPECT_TRUE(second.enumerate().empty());
    EXPECT_EQ(second.mouse().state().lightsOn, 0);
}

TEST(EmulatedHidBackend, AMissingStateFileIsAFactoryMouseSavedWhenFirstOpened)
{
    test::TemporaryFolder folder;
    const std::string stateFile = folder.file("mouse.state");
    EmulatedHidBackend backend(stateFile);
    // A missing file still lists the mouse; opening it is what writes the factory state, and the
    // images read back match the factory images.
    EXPECT_EQ(backend.enumerate().size(), 2u);
    HidOpenError error;
    ASSERT_NE(backend.open(EmulatedHidBackend::kConfigurationPath, error), nullptr) << error.message;
    auto state = EmulatedHidBackend::loadState(stateFile);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->images[0], emulator::EmulatedMouse::factoryImages()[0]);
}

// Each way a state file can fail the mouse: the open fails with the reason,
// the mouse is still listed (so the reason is what a caller sees, not a
// missing mouse), and the state file is left as it was, never silently
// replaced by a factory mouse that would forget everything when the process
// ends.
TEST(EmulatedHidBackend, AStateThatCannotBeLockedReadOrKeptFailsTheOpenWithTheReason)
{
    test::TemporaryFolder folder;
    const std::string stateFile = folder.file("mouse.state");
    const struct {
        const char* name;
        void (*arrange)(const std::string& stateFile);
        const char* reason;
    } cases[] = {
        {"garbled", [](const std::string& f) { std::ofstream(f) << "not a mouse"; },
         "is not a state file of this version; remove it to start with a factory mouse"},
        {"lock is a folder", [](const std::string& f) { std::filesystem::create_directory(f + ".lock"); },
         "cannot lock the emulated mouse's state file: cannot open "},
        {"state is a folder", [](const std::string& f) { std::filesystem::create_directories(f + "/inside"); },
         "cannot read the emulated mouse's state file: "},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Each row starts with neither a state file nor a lock, so one row's leftovers cannot
        // cause the next row's failure.
        std::filesystem::remove_all(stateFile);
        std::filesystem::remove_all(stateFile + ".lock");
        broken.arrange(stateFile);
        // Counts 0 for anything that is not a regular file, so the folder case compares 0 with 0
        // rather than throwing from file_size.
        const auto bytesInStateFile = [&stateFile] {
            std::error_code ignored;
            return std::filesystem::is_regular_file(stateFile, ignored) ? std::filesystem::file_size(stateFile) : 0;
        };
        const auto before = bytesInStateFile();
        EmulatedHidBackend backend(stateFile);
        EXPECT_EQ(backend.enumerate().size(), 2u) << "the mouse is listed so that opening it can say what is wrong";
        HidOpenError error;
        EXPECT_EQ(backend.open(EmulatedHidBackend::kConfigurationPath, error), nullptr);
        EXPECT_NE(error.message.find(broken.reason), std::string::npos) << error.message;
        // Loading on its own reports the same problems, except for the lock it does not take.
        std::string problem;
        EXPECT_FALSE(EmulatedHidBackend::loadState(stateFile, &problem));
        EXPECT_EQ(problem.empty(), std::string(broken.name) == "lock is a folder") << problem;
        EXPECT_EQ(bytesInStateFile(), before);
    }
    // The folder standing in for the state file, and its contents, were not removed or replaced.
    EXPECT_TRUE(std::filesystem::is_directory(stateFile + "/inside"));
}

TEST(EmulatedHidBackend, AStateFolderWithoutWriteAccessFailsTheOpen)
{
    // As the superuser, write permission would not stop the temporary file from being created, so
    // the test could not fail the way it expects.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser; pelmoctl's tests cover this with a file size limit";
    test::TemporaryFolder folder;
    const std::string stateFile = folder.file("mouse.state");
    ASSERT_TRUE(EmulatedHidBackend::saveState(stateFile, emulator::EmulatedMouse::factoryState()));
    // The lock file exists before the folder is made read-only, so the failure comes from saving
    // through a temporary file, not from creating the lock.
    std::ofstream(stateFile + ".lock").put('\0');
    ::chmod(folder.path().c_str(), 0555);
    EmulatedHidBackend backend(stateFile);
    HidOpenError error;
    EXPECT_EQ(backend.open(EmulatedHidBackend::kConfigurationPath, error), nullptr);
    EXPECT_NE(error.message.find("the emulated mouse cannot save its state: cannot create a temporary file"),
              std::string::npos)
        << error.message;
    ::chmod(folder.path().c_str(), 0755);
}

TEST(EmulatedHidBackend, ATransferWhoseStateCannotBeSavedFailsWithTheReason)
{
    test::TemporaryFolder folder;
    const std::string stateFolder = folder.file("mouse");
    std::filesystem::create_directory(stateFolder);
    EmulatedHidBackend backend(stateFolder + "/mouse.state");
    HidOpenError error;
    // Opening writes the state into the new folder, so the handle starts from a saved mouse.
    auto handle = backend.open(EmulatedHidBackend::kConfigurationPath, error);
    ASSERT_NE(handle, nullptr);

    // The folder goes away while the mouse is open: nothing can be saved.
    std::filesystem::remove_all(stateFolder);
    auto request = lightsOffRequest();
    EXPECT_FALSE(handle->setFeature(request.data(), request.size()));
    // The handle keeps the reason for its last failed transfer for the caller to read.
    EXPECT_NE(handle->failureReason().find("cannot save its state"), std::string::npos) << handle->failureReason();
}

} // namespace
} // namespace pelmo::platform
