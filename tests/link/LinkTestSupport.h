#pragma once

// The device link against the emulated mouse, in-process: the library's entry
// points bound without loading a file, a view that records what it was asked
// to show, and a fixture with a data folder, a store and a link whose pauses
// reach the protocol trace as the program's do.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DeviceTestSupport.h"
#include "app/link/DeviceLibrary.h"
#include "app/link/DeviceLink.h"
#include "app/link/DeviceWorker.h"
#include "app/macros/MacroLibrary.h"
#include "app/settings/DataFolder.h"
#include "app/settings/SettingsFiles.h"
#include "app/settings/SettingsStore.h"
#include "device/InProcessEntryPoints.h"
#include "pelmo_api.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/hid/TracedClock.h"
#include "platform/session/PointerSettings.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::test {

// The library's entry points, linked into the test.
inline std::map<std::string, void*> inProcessEntryPoints() { return device::inProcessEntryPoints(); }

inline app::DeviceLibrary::Resolver resolverOf(std::map<std::string, void*> entries)
{
    return [entries = std::move(entries)](const char* name) -> void* {
        auto found = entries.find(name);
        return found == entries.end() ? nullptr : found->second;
    };
}

// Records what the link asked it to show, and on which threads.
class RecordingView final : public app::IDeviceLinkView {
public:
    void refreshProfileView(int profile) override
    {
        called();
        refreshed.push_back(profile);
    }
    int currentProfile() const override
    {
        called();
        return current;
    }
    void selectProfileTab(int profile) override
    {
        called();
        current = profile;
        selected.push_back(profile);
    }
    bool showLighting(bool on) override
    {
        called();
        lightingShown.push_back(on);
        return hasLightingBox;
    }
    void applyLayoutForLanguage() override
    {
        called();
        ++layouts;
    }

    std::vector<int> refreshed, selected;
    int current = 0;
    bool hasLightingBox = true;
    std::vector<bool> lightingShown;
    int layouts = 0;
    mutable std::set<std::thread::id> threads;

private:
    void called() const { threads.insert(std::this_thread::get_id()); }
};

// Delivers the worker's results as the program's message loop does: sleeps in
// poll() on the worker's descriptor and delivers when it wakes. False when
// `finished` is still false after ten seconds.
inline bool deliverUntil(app::DeviceWorker& worker, const bool& finished)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd descriptor{worker.fd(), POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) > 0)
            worker.deliverFinished();
    }
    return true;
}

class DeviceLinkTest : public EmulatedMouseTest {
public:
    void SetUp() override
    {
        EmulatedMouseTest::SetUp();
        platform::RecordingMessageBox messages;
        library.bindEntryPoints(resolverOf(inProcessEntryPoints()), messages);
        ASSERT_TRUE(messages.shown.empty());
        ASSERT_TRUE(data.createFolders());
        // The link sleeps on the library's virtual clock and writes its
        // pauses into the library's trace file, as the program does with the
        // real clock and PELMO_TRACE.
        clock = std::make_unique<platform::TracedClock>(*clock_, std::make_unique<platform::HidTrace>(tracePath_));
        link = std::make_unique<app::DeviceLink>(*store, library, files, macros, pointer, *clock);
    }

    std::size_t countTransfers(std::uint8_t reportId, const char* verb)
    {
        std::size_t count = 0;
        for (const TraceRecord& record : transfers())
            if (record.verb == verb && !record.bytes.empty() && record.bytes[0] == reportId)
                ++count;
        return count;
    }
    std::size_t profileReads() { return countTransfers(0x61, "GET"); }
    std::vector<std::string> verbs()
    {
        std::vector<std::string> list;
        for (const TraceRecord& record : trace())
            list.push_back(record.verb);
        return list;
    }

    TemporaryFolder folder;
    app::DataFolder data{folder.path() + "/"};
    std::unique_ptr<app::SettingsStore> store = app::SettingsStore::create();
    app::SettingsFiles files{*store, data};
    app::MacroLibrary macros{*store, data.macroStorePath()};
    platform::MemoryPointerSettings pointer;
    app::DeviceLibrary library;
    std::unique_ptr<platform::TracedClock> clock; // made in SetUp, once the library's clock exists
    std::unique_ptr<app::DeviceLink> link;
    RecordingView view;
};

} // namespace pelmo::test
