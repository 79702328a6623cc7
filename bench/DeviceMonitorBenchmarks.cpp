// How soon a program hears that the emulated mouse was pulled out or put
// back by another process (pelmoctl unplug and plug): from the start of the
// state file's change to the monitor reporting it. The reference in the same
// run is the state file's change alone, with nobody listening.

#include <benchmark/benchmark.h>

#include <chrono>
#include <poll.h>
#include <string>

#include "platform/devices/EmulatedDeviceMonitor.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

using namespace pelmo;

bool setPlugged(const std::string& stateFile, bool plugged, std::string* error)
{
    return platform::EmulatedHidBackend::updateState(
        stateFile, [&](emulator::MouseState& mouse) { mouse.faults.unplugged = plugged ? 0 : 1; }, error);
}

void BM_EmulatedPlugNoticed(benchmark::State& state)
{
    test::TemporaryFolder folder;
    const std::string stateFile = folder.file("mouse.state");
    std::string error;
    auto monitor = platform::EmulatedDeviceMonitor::open(stateFile, &error);
    if (!monitor) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool plugged = true;
    for (auto _ : state) {
        plugged = !plugged;
        const auto started = std::chrono::steady_clock::now();
        if (!setPlugged(stateFile, plugged, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The monitor may wake for the write before the rename that makes it
        // a change; wait until it reports one.
        bool noticed = false;
        while (!noticed) {
            pollfd watched{monitor->fd(), POLLIN, 0};
            if (::poll(&watched, 1, 1000) != 1) {
                state.SkipWithError("the monitor did not notice the change within a second");
                return;
            }
            noticed = !monitor->readChanges().empty();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_EmulatedPlugNoticed)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference: the same change of the state file, with no monitor.
void BM_EmulatedPlugStateWrite(benchmark::State& state)
{
    test::TemporaryFolder folder;
    const std::string stateFile = folder.file("mouse.state");
    std::string error;
    bool plugged = true;
    for (auto _ : state) {
        plugged = !plugged;
        if (!setPlugged(stateFile, plugged, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_EmulatedPlugStateWrite)->Unit(benchmark::kMicrosecond);

} // namespace
