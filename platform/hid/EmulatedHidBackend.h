#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "emulator/EmulatedMouse.h"
#include "platform/hid/HidBackend.h"

namespace pelmo::platform {

// The emulated mouse as a HID backend. It lists the two interfaces a real
// mouse of this model shows (its pointer collection and its vendor-defined
// configuration collection) while the mouse is plugged in.
//
// With a state file the mouse outlives the process: opening an interface
// takes an exclusive lock on STATE_FILE.lock, loads the state (a factory
// mouse when the file is missing, saved at once) and every transfer that
// changes the state writes it back atomically; closing releases the lock.
// A lock that cannot be taken, a state file that cannot be read, is not a
// state file, or cannot be written makes the open fail with the reason; a
// state that cannot be written later fails the transfer.
class EmulatedHidBackend final : public HidBackend {
public:
    static constexpr const char* kPointerPath = "emulated/pointer";
    static constexpr const char* kConfigurationPath = "emulated/configuration";

    EmulatedHidBackend();
    explicit EmulatedHidBackend(std::string stateFile);
    ~EmulatedHidBackend() override;

    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidHandle> open(const std::string& path, HidOpenError& error) override;

    // The in-process mouse. With a state file it holds what was last loaded
    // or written; tests use it to arm faults and inspect the images.
    emulator::EmulatedMouse& mouse() { return *mouse_; }

    // Reads and writes a state file outside any open bracket, for tools and
    // tests that set a shared mouse up. Loading gives nothing for a missing
    // file, and also for one that cannot be read or is not a state file,
    // which `problem` (when given) then describes.
    [[nodiscard]] static std::optional<emulator::MouseState> loadState(const std::string& stateFile,
                                                          std::string* problem = nullptr);
    [[nodiscard]] static bool saveState(const std::string& stateFile, const emulator::MouseState& state, std::string* error = nullptr);
    // Changes a shared mouse as one transfer would, under the state file's
    // lock, so that it never lands in the middle of another process's open
    // bracket: loads the state (a factory mouse when the file is missing),
    // lets `change` edit it and saves it. False with `error` set when the
    // file cannot be locked, read or written.
    [[nodiscard]] static bool updateState(const std::string& stateFile, const std::function<void(emulator::MouseState&)>& change,
                            std::string* error = nullptr);

private:
    class Handle;
    // Loads the state file into the mouse; the problem when it cannot be
    // read or is not a state file, empty when it was loaded or is missing.
    std::string reload();

    std::unique_ptr<emulator::EmulatedMouse> mouse_;
    std::optional<std::string> stateFile_;
};

} // namespace pelmo::platform
