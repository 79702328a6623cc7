#include "app/link/DeviceLink.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "app/link/DeviceWorker.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/DamagedFile.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsRanges.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"
#include "platform/session/PointerSettings.h"

namespace pelmo::app {

namespace {

// The version a transfer already brought, for the factory settings that the
// user-interface thread fills in without asking the mouse again.
class KnownFirmware final : public IFirmwareSource {
public:
    explicit KnownFirmware(std::uint16_t version) : version_(version) {}
    std::uint16_t readFirmwareVersion() override { return version_; }

private:
    std::uint16_t version_;
};

// What the user-interface thread decides before connecting: whether the
// store keeps edits not yet applied, whether the settings file loaded, and
// what it says about the firmware.
struct ConnectPlan {
    bool keepStore = false;
    bool fileLoaded = false;
    // The lighting the user chose last, as the settings file keeps it; a
    // mouse without one keeps its factory lighting, on.
    bool lightsOn = true;
    bool storedVersionNotReady = false;
    std::uint16_t lastVersion = 0;
};

// Takes the completion's result into `out`, for the forms that run here.
DeviceLink::Completion into(LinkResult& out)
{
    return [&out](const LinkResult& result) { out = result; };
}

} // namespace

// The transfers of connecting, run in one go.
struct DeviceLink::ConnectTransfers {
    bool keptStore = false;
    std::optional<FirmwareAnswer> firmware; // when the settings file loaded or the store is kept
    std::optional<MouseRead> read;          // when the mouse had to be read

    static ConnectTransfers run(const MouseTransfers& transfers, ConnectPlan plan)
    {
        ConnectTransfers got;
        got.keptStore = plan.keepStore;
        if (plan.keepStore) {
            got.firmware = transfers.queryFirmware();
            return got;
        }
        bool readMouse = !plan.fileLoaded;
        if (plan.fileLoaded) {
            got.firmware = transfers.queryFirmware();
            const std::uint16_t version = got.firmware->result.ok() ? got.firmware->firmware.version : plan.lastVersion;
            // A mouse whose firmware was not ready when the file was written
            // left no trustworthy settings behind: take them from the mouse.
            readMouse = version == kFirmwareNotReady && !plan.storedVersionNotReady;
        }
        if (readMouse)
            got.read = transfers.readProfiles();
        return got;
    }
};

DeviceLink::DeviceLink(SettingsStore& store, const DeviceLibrary& library, SettingsFiles& files,
                       MacroLibrary& macros, platform::PointerSettings& pointer, platform::Clock& clock)
    : store_(store)
    , files_(files)
    , macros_(macros)
    , pointer_(pointer)
    , transfers_(library, clock)
{
}

DeviceLink::~DeviceLink() = default;

template <typename Result>
void DeviceLink::transfer(DeviceWorker* worker, std::function<Result(const MouseTransfers&)> work,
                          std::function<void(Result&)> then)
{
    if (!worker) {
        Result result = work(transfers_);
        then(result);
        return;
    }
    // The worker gets the transfers alone, never the store or the view.
    worker->submit<Result>([&transfers = transfers_, work = std::move(work)] { return work(transfers); },
                           std::move(then));
}

// --- the two forms of each operation -----------------------------------------

LinkResult DeviceLink::connectMouse(IDeviceLinkView& view)
{
    LinkResult result;
    connect(nullptr, view, into(result));
    return result;
}

void DeviceLink::connectMouse(DeviceWorker& worker, IDeviceLinkView& view, Completion done)
{
    connect(&worker, view, std::move(done));
}

LinkResult DeviceLink::readAllFromMouse(IDeviceLinkView& view)
{
    LinkResult result;
    read(nullptr, view, into(result));
    return result;
}

void DeviceLink::readAllFromMouse(DeviceWorker& worker, IDeviceLinkView& view, Completion done)
{
    read(&worker, view, std::move(done));
}

LinkResult DeviceLink::applyAllToMouse(IDeviceLinkView& view)
{
    LinkResult result;
    apply(nullptr, view, into(result));
    return result;
}

void DeviceLink::applyAllToMouse(DeviceWorker& worker, IDeviceLinkView& view, Completion done)
{
    apply(&worker, view, std::move(done));
}

bool MouseComparison::same() const
{
    for (const auto& lines : differences)
        if (!lines.empty())
            return false;
    return activeProfileSent == activeProfileRead;
}

LinkResult DeviceLink::compareWithMouse(MouseComparison& comparison)
{
    const std::unique_ptr<DeviceProfiles> sent = profilesToDevice();
    const MouseRead read = transfers_.readProfiles();
    if (!read.result.ok())
        return read.result;
    for (std::size_t p = 0; p < kProfileCount; ++p)
        comparison.differences[p] = profileDifferences((*sent)[p], (*read.profiles)[p]);
    comparison.activeProfileSent = currentProfileNumber_;
    comparison.activeProfileRead = read.currentProfile + 1;
    return read.result;
}

void DeviceLink::restoreDefaults(DeviceWorker& worker, Completion done)
{
    restore(&worker, std::move(done));
}

LinkResult DeviceLink::setLights(bool on)
{
    LinkResult result;
    lights(nullptr, on, into(result));
    return result;
}

void DeviceLink::setLights(DeviceWorker& worker, bool on, Completion done)
{
    lights(&worker, on, std::move(done));
}

LinkResult DeviceLink::readFirmwareInfo()
{
    LinkResult result;
    queryFirmware(nullptr, into(result));
    return result;
}

void DeviceLink::readFirmwareInfo(DeviceWorker& worker, Completion done)
{
    queryFirmware(&worker, std::move(done));
}

LinkResult DeviceLink::reconnectMouse()
{
    LinkResult result;
    reconnect(nullptr, into(result));
    return result;
}

void DeviceLink::reconnectMouse(DeviceWorker& worker, Completion done)
{
    reconnect(&worker, std::move(done));
}

LinkResult DeviceLink::waitForFirmware()
{
    LinkResult result;
    waitFirmware(nullptr, into(result));
    return result;
}

void DeviceLink::waitForFirmware(DeviceWorker& worker, Completion done)
{
    waitFirmware(&worker, std::move(done));
}

std::uint16_t DeviceLink::readFirmwareVersion()
{
    // A mouse that does not answer leaves the version last known.
    static_cast<void>(readFirmwareInfo());
    return firmwareVersionValue_;
}

// --- the operations ----------------------------------------------------------

void DeviceLink::connect(DeviceWorker* worker, IDeviceLinkView& view, Completion done)
{
    lastConnect_ = {};
    ConnectPlan plan;
    plan.keepStore = hasPendingChanges();
    if (!plan.keepStore) {
        const ReadResult file = files_.readAllProfiles();
        plan.fileLoaded = file == ReadResult::Ok;
        if (file == ReadResult::Unusable)
            setAside(files_.folder().allProfilePath(), files_.lastError());
    }
    if (plan.keepStore || plan.fileLoaded)
        storedLevelsKnown_ = true;
    // Kept edits keep the lighting the window shows, too.
    plan.lightsOn = (!plan.fileLoaded && !plan.keepStore) || store_.lightsOn != 0;
    plan.storedVersionNotReady = fieldText(store_.firmwareVersion) == firmwareVersionText(kFirmwareNotReady);
    plan.lastVersion = firmwareVersionValue_;

    transfer<ConnectTransfers>(
        worker, [plan](const MouseTransfers& transfers) { return ConnectTransfers::run(transfers, plan); },
        [this, worker, &view, lightsOn = plan.lightsOn, done = std::move(done)](ConnectTransfers& got) {
            LinkResult result = settleConnect(got, view);
            // Edits kept over a connect stay pending; anything else the
            // store now holds came from the data folder or the mouse.
            const bool synced = !got.keptStore;
            if (!view.showLighting(lightsOn)) {
                view.applyLayoutForLanguage();
                if (synced)
                    markSynced();
                if (done)
                    done(result);
                return;
            }
            transfer<LinkResult>(
                worker, [lightsOn](const MouseTransfers& transfers) { return transfers.switchLights(lightsOn); },
                [this, &view, lightsOn, result, synced, done](LinkResult& lighting) {
                    store_.lightsOn = lightsOn ? 1 : 0;
                    view.applyLayoutForLanguage();
                    if (synced)
                        markSynced();
                    if (done)
                        done(result.ok() ? lighting : result);
                });
        });
}

LinkResult DeviceLink::settleConnect(ConnectTransfers& got, IDeviceLinkView& view)
{
    LinkResult result = LinkResult::openedOk();
    if (got.firmware) {
        noteFirmware(*got.firmware);
        result = got.firmware->result;
    }
    if (got.keptStore) {
        lastConnect_.source = ConnectReport::Source::KeptEdits;
    } else if (got.read) {
        result = takeRead(*got.read, view);
        // A failed read leaves the store as it was: factory settings in its
        // place would reach the mouse, over what it holds, at the next apply.
        lastConnect_.source = result.ok() ? ConnectReport::Source::Mouse : ConnectReport::Source::NotRead;
        if (!result.ok())
            lastConnect_.read = result;
        settingsUnconfirmed_ = !result.ok();
    } else {
        lastConnect_.source = ConnectReport::Source::DataFolder;
        settingsUnconfirmed_ = false;
    }

    if (!got.keptStore) {
        const ReadResult macros = macros_.readMacroStore();
        if (macros == ReadResult::Unusable)
            setAside(macros_.macroStorePath(), macros_.lastError());
        if (macros != ReadResult::Ok && store_.macroCount > 0)
            macros_.notifyReplaced();
    }

    int profile = view.currentProfile();
    if (profile < 0 || profile > 4)
        profile = 0;
    view.selectProfileTab(profile);
    return result;
}

void DeviceLink::read(DeviceWorker* worker, IDeviceLinkView& view, Completion done)
{
    transfer<MouseRead>(
        worker, [](const MouseTransfers& transfers) { return transfers.readProfiles(); },
        [this, &view, done = std::move(done)](MouseRead& got) {
            const LinkResult result = takeRead(got, view);
            if (result.ok()) {
                markSynced();
                settingsUnconfirmed_ = false;
            }
            if (done)
                done(result);
        });
}

LinkResult DeviceLink::takeRead(MouseRead& read, IDeviceLinkView& view)
{
    if (!read.result.ok())
        return read.result;
    currentProfileNumber_ = static_cast<std::uint8_t>(read.currentProfile + 1);
    noteFirmware({read.result, read.firmware});
    profilesFromDevice(*read.profiles);
    view.refreshProfileView(read.currentProfile);
    return read.result;
}

void DeviceLink::apply(DeviceWorker* worker, IDeviceLinkView& view, Completion done)
{
    // The last line of defence: a value out of its range would reach the
    // mouse cut to a byte. Nothing is sent then, and the mouse keeps what it
    // holds.
    if (const std::vector<std::string> refused = profilesRefusedForMouse(store_); !refused.empty()) {
        if (done)
            done(LinkResult::refused(summarizeProblems(refused)));
        return;
    }
    std::shared_ptr<DeviceProfiles> profiles = profilesToDevice();
    int index = currentProfileNumber_ == 0 ? 0 : currentProfileNumber_ - 1;
    if (index >= static_cast<int>(kProfileCount))
        index = 0;
    // Taken now: the pointer settings that go with the profiles sent, even if
    // the store is edited while the worker writes them; so is the store that
    // the mouse holds once the apply succeeds.
    const platform::PointerValues values = app::pointerValues(store_.profiles[index]);
    std::shared_ptr<SettingsStore> sent = SettingsStore::create();
    *sent = store_;

    transfer<LinkResult>(
        worker,
        [profiles, index](const MouseTransfers& transfers) { return transfers.writeProfiles(*profiles, index); },
        [this, &view, index, values, sent, done = std::move(done)](LinkResult& result) {
            if (result.opened) {
                if (result.ok() && !pointer_.write(values, &result.sessionError) && result.sessionError.empty())
                    result.sessionError = "the session did not say why";
                if (result.ok() && pointer_.desktop())
                    result.sessionUntaken = platform::describeUntaken(pointer_.untaken());
                view.refreshProfileView(index);
            }
            if (result.ok()) {
                synced_ = SettingsStore::create();
                *synced_ = *sent;
                settingsUnconfirmed_ = false;
            }
            if (done)
                done(result);
        });
}

void DeviceLink::restore(DeviceWorker* worker, Completion done)
{
    transfer<FirmwareAnswer>(
        worker, [](const MouseTransfers& transfers) { return transfers.queryFirmware(); },
        [this, done = std::move(done)](FirmwareAnswer& answer) {
            noteFirmware(answer);
            KnownFirmware firmware(firmwareVersionValue_);
            app::restoreDefaults(store_, firmware);
            if (done)
                done(answer.result);
        });
}

void DeviceLink::lights(DeviceWorker* worker, bool on, Completion done)
{
    transfer<LinkResult>(
        worker, [on](const MouseTransfers& transfers) { return transfers.switchLights(on); },
        [done = std::move(done)](LinkResult& result) {
            if (done)
                done(result);
        });
}

void DeviceLink::queryFirmware(DeviceWorker* worker, Completion done)
{
    transfer<FirmwareAnswer>(
        worker, [](const MouseTransfers& transfers) { return transfers.queryFirmware(); },
        [this, done = std::move(done)](FirmwareAnswer& answer) {
            noteFirmware(answer);
            if (done)
                done(answer.result);
        });
}

void DeviceLink::reconnect(DeviceWorker* worker, Completion done)
{
    transfer<LinkResult>(
        worker, [](const MouseTransfers& transfers) { return transfers.probe(); },
        [done = std::move(done)](LinkResult& result) {
            if (done)
                done(result);
        });
}

void DeviceLink::waitFirmware(DeviceWorker* worker, Completion done)
{
    const std::uint16_t lastVersion = firmwareVersionValue_;
    transfer<FirmwareAnswer>(
        worker, [lastVersion](const MouseTransfers& transfers) { return transfers.waitForFirmware(lastVersion); },
        [this, done = std::move(done)](FirmwareAnswer& answer) {
            // The wait reports the last version any round read, or the one
            // known before it when none answered.
            firmwareVersionValue_ = answer.firmware.version;
            noteFirmware(answer);
            if (done)
                done(answer.result);
        });
}

// --- the store's side --------------------------------------------------------

namespace {

// What counts as an edit: the active profile, the profiles and the macros,
// which lie together at the front of the store. The lighting and the version
// texts follow the mouse by themselves.
constexpr std::size_t kEditedBytes = offsetof(SettingsStore, lightsOn);

} // namespace

bool DeviceLink::hasPendingChanges() const
{
    return synced_ && std::memcmp(storeBytes(*synced_).data(), storeBytes(store_).data(), kEditedBytes) != 0;
}

void DeviceLink::setAside(const std::string& path, const std::string& problem)
{
    // Out of the way, but kept: the next start does not meet it again, and
    // the next save does not overwrite what the user may still want.
    std::string error;
    const std::optional<std::string> aside = setAsideDamagedFile(path, error);
    lastConnect_.damagedFiles.push_back(problem + "; " + (aside ? "it was set aside as " + *aside : error));
}

void DeviceLink::markSynced()
{
    if (!synced_)
        synced_ = SettingsStore::create();
    *synced_ = store_;
}

void DeviceLink::noteFirmware(const FirmwareAnswer& answer)
{
    if (!answer.result.ok())
        return;
    firmwareVersionValue_ = answer.firmware.version;
    infoA_ = answer.firmware.infoA;
    infoB_ = answer.firmware.infoB;
}

std::unique_ptr<DeviceProfiles> DeviceLink::profilesToDevice()
{
    auto device = std::make_unique<DeviceProfiles>();
    currentProfileNumber_ = static_cast<std::uint8_t>(app::profilesToDevice(store_, *device));
    return device;
}

std::vector<platform::UntakenSetting> DeviceLink::sessionUntaken() const
{
    if (!pointer_.desktop())
        return {};
    return pointer_.untaken();
}

void DeviceLink::profilesFromDevice(DeviceProfiles& device)
{
    // Without levels of the user's own, even a setting the desktop ignores
    // takes the session's value: the last one applied, or the usual one.
    app::profilesFromDevice(store_, device, currentProfileNumber_, pointer_.read(),
                            storedLevelsKnown_ ? pointer_.untaken() : std::vector<platform::UntakenSetting>{});
    storedLevelsKnown_ = true;
    storeFieldText(store_.firmwareVersion, firmwareVersionText(firmwareVersionValue_));
    storeFieldText(store_.appVersion, kAppVersionText);
    compactMacros(store_);
}

} // namespace pelmo::app
