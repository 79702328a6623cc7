#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/link/IDeviceLinkView.h"
#include "app/link/LinkResult.h"
#include "app/link/MouseTransfers.h"
#include "app/link/ProfileConversion.h"
#include "app/settings/IFirmwareSource.h"
#include "app/settings/SettingsStore.h"

namespace pelmo::platform {
class Clock;
class PointerSettings;
struct PointerValues;
struct UntakenSetting;
}

namespace pelmo::app {

class DeviceLibrary;
class DeviceWorker;
class MacroLibrary;
class SettingsFiles;

// What reading the mouse back after an apply found.
struct MouseComparison {
    // Per profile, each setting the mouse holds otherwise than it was sent.
    std::array<std::vector<std::string>, kProfileCount> differences;
    int activeProfileSent = 0; // 1..5
    int activeProfileRead = 0; // 1..5

    [[nodiscard]] bool same() const;
};

// How the last connect settled the store, for the window to tell the user.
struct ConnectReport {
    enum class Source {
        DataFolder, // the settings file was taken
        Mouse,      // the mouse was read
        KeptEdits,  // the store held edits not yet applied, and kept them
        NotRead,    // the mouse had to be read and could not be: the store was left as it was
    };
    Source source = Source::DataFolder;
    // Why the read failed (NotRead).
    LinkResult read;
    // Each settings file of the data folder that failed its check: what is
    // wrong with it and what became of it.
    std::vector<std::string> damagedFiles;
};

// The program's connection to the mouse: where the profiles come from at
// connect time, reading and writing all five, the lighting, the firmware
// version, and the session's pointer settings that go with the active
// profile. Every exchange opens the mouse, runs its commands and closes it
// again; no handle is kept between user actions.
//
// Each operation has two forms. The first runs everything on the calling
// thread and returns its result. The second takes the device worker: its
// store, file and view steps run on the calling (user-interface) thread, in
// the same order as in the first form, while its transfers run on the
// worker; `done` gets the result on the user-interface thread once the
// worker's completions are delivered. Both forms send the mouse the same
// reports. The library takes one command at a time, so once a program has a
// worker every exchange goes through it, and the worker is destroyed before
// the link. An operation's results are never half taken: a failed read
// changes nothing in memory, and a failed apply leaves the session's pointer
// settings alone. The view and `done` must outlive the operation.
class DeviceLink final : public IFirmwareSource {
public:
    using Completion = std::function<void(const LinkResult&)>;

    // `clock` takes the link's own pauses (between profile writes, before the
    // profile selection, while waiting for the firmware); give a TracedClock
    // so the protocol trace shows them.
    DeviceLink(SettingsStore& store, const DeviceLibrary& library, SettingsFiles& files, MacroLibrary& macros,
               platform::PointerSettings& pointer, platform::Clock& clock);
    ~DeviceLink() override;

    // Takes the settings file, else the mouse, then the macro file, selects
    // the profile tab and gives the mouse and the lighting switch the lighting
    // the settings file keeps (on without one). A settings file that fails
    // its check is set aside and the mouse is read instead. A read that fails
    // changes nothing in the store: it keeps what it held (the data folder's
    // settings, or nothing at all), never the factory settings, and
    // `settingsUnconfirmed` tells an apply that the mouse was never read.
    // When the store holds edits not yet applied (`hasPendingChanges`), as
    // after an unplug, neither the files nor the mouse's profiles replace
    // them, nor the lighting the window shows: only the firmware is asked.
    // `lastConnect` says which of these happened. The result is the read's
    // when the mouse had to be read, else the firmware query's; a failed
    // lighting command is reported when nothing else failed.
    LinkResult connectMouse(IDeviceLinkView& view);
    void connectMouse(DeviceWorker& worker, IDeviceLinkView& view, Completion done);

    // All five profiles, the active profile and the firmware version. Only a
    // complete read reaches the store and the view.
    LinkResult readAllFromMouse(IDeviceLinkView& view);
    void readAllFromMouse(DeviceWorker& worker, IDeviceLinkView& view, Completion done);

    // Writes all five profiles and selects the active one; the pointer
    // settings of that profile are applied only when every command succeeded.
    // The caller saves the settings files only after a successful apply.
    LinkResult applyAllToMouse(IDeviceLinkView& view);
    void applyAllToMouse(DeviceWorker& worker, IDeviceLinkView& view, Completion done);

    // Reads every profile and the active one back from the mouse and compares
    // them with what an apply of the store sends. Runs on the calling thread
    // only; the store and the view are left as they are.
    LinkResult compareWithMouse(MouseComparison& comparison);

    // The factory settings (the macros are kept), with the firmware version
    // the mouse reports, or the last one known when it does not answer.
    void restoreDefaults(DeviceWorker& worker, Completion done);

    // Converts the store's five profiles for the mouse and settles which
    // profile is active (`currentProfileNumber`).
    std::unique_ptr<DeviceProfiles> profilesToDevice();
    // Takes what a read brought into the store: the profiles, the macros their
    // buttons play, the version texts; the macros are compacted.
    void profilesFromDevice(DeviceProfiles& device);

    const ConnectReport& lastConnect() const { return lastConnect_; }

    // The store holds settings from the data folder (loaded by the caller):
    // a read from the mouse keeps their levels of the pointer settings the
    // desktop does not take. A connect knows this by itself.
    void noteSettingsLoaded() { storedLevelsKnown_ = true; }

    // The session's pointer settings this desktop does not take; none
    // outside a desktop session, where nothing is taken or ignored yet.
    std::vector<platform::UntakenSetting> sessionUntaken() const;

    // The store differs, in its profiles, active profile or macros, from
    // what was last taken from the data folder or the mouse at connect, read
    // from the mouse, or applied to it.
    [[nodiscard]] bool hasPendingChanges() const;
    // The store's settings were never read from this mouse nor written to it:
    // the last connect could not read it. An apply then writes settings the
    // mouse may never have held, and the window asks first.
    [[nodiscard]] bool settingsUnconfirmed() const { return settingsUnconfirmed_; }

    // The lighting; the caller keeps `lightsOn` in the store.
    LinkResult setLights(bool on);
    void setLights(DeviceWorker& worker, bool on, Completion done);

    // Asks for the firmware version; `firmwareVersionValue` takes it on success.
    LinkResult readFirmwareInfo();
    void readFirmwareInfo(DeviceWorker& worker, Completion done);

    // Whether the mouse can be opened again after an arrival or removal.
    LinkResult reconnectMouse();
    void reconnectMouse(DeviceWorker& worker, Completion done);

    // After an arrival: queries the version while the firmware reports itself
    // not ready, at most 21 times, half a second apart. The connect flow may
    // follow whatever the result.
    LinkResult waitForFirmware();
    void waitForFirmware(DeviceWorker& worker, Completion done);

    // IFirmwareSource: asks the mouse on the calling thread.
    std::uint16_t readFirmwareVersion() override;

    std::uint16_t firmwareVersionValue() const { return firmwareVersionValue_; }
    std::uint8_t currentProfileNumber() const { return currentProfileNumber_; }
    void setCurrentProfileNumber(std::uint8_t number) { currentProfileNumber_ = number; }

private:
    struct ConnectTransfers;

    // Runs `transfer` on the worker, or on this thread without one, and hands
    // its result to `then` on this thread.
    template <typename Result>
    void transfer(DeviceWorker* worker, std::function<Result(const MouseTransfers&)> work,
                  std::function<void(Result&)> then);

    void connect(DeviceWorker* worker, IDeviceLinkView& view, Completion done);
    void read(DeviceWorker* worker, IDeviceLinkView& view, Completion done);
    void apply(DeviceWorker* worker, IDeviceLinkView& view, Completion done);
    void restore(DeviceWorker* worker, Completion done);
    void lights(DeviceWorker* worker, bool on, Completion done);
    void queryFirmware(DeviceWorker* worker, Completion done);
    void reconnect(DeviceWorker* worker, Completion done);
    void waitFirmware(DeviceWorker* worker, Completion done);

    LinkResult takeRead(MouseRead& read, IDeviceLinkView& view);
    LinkResult settleConnect(ConnectTransfers& got, IDeviceLinkView& view);
    void noteFirmware(const FirmwareAnswer& answer);
    // The store as it is now is what the mouse and the data folder hold.
    void markSynced();
    // Sets a damaged file of the data folder aside and notes it for the window.
    void setAside(const std::string& path, const std::string& problem);

    SettingsStore& store_;
    SettingsFiles& files_;
    MacroLibrary& macros_;
    platform::PointerSettings& pointer_;
    // The store's pointer levels are the user's (from the data folder, kept
    // edits, or an earlier read or apply), not the blank of a first start.
    bool storedLevelsKnown_ = false;
    MouseTransfers transfers_;

    std::uint16_t firmwareVersionValue_ = 0;
    std::uint8_t infoA_ = 0;
    std::uint8_t infoB_ = 0;
    std::uint8_t currentProfileNumber_ = 0;

    ConnectReport lastConnect_;
    // The store's profiles and macros when they last matched the mouse or
    // the data folder; none before the first connect.
    std::unique_ptr<SettingsStore> synced_;
    bool settingsUnconfirmed_ = false;
};

} // namespace pelmo::app
