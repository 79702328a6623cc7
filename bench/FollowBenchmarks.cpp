// The profile follower, from a focus change to the profile selected on the
// mouse: a private X server where the benchmark plays the window manager
// (_NET_ACTIVE_WINDOW on the root), the follower's X11 source, and the
// shipped device library over the emulated mouse. The settle time is 0
// here: it is a wait the user chose, not work; the timer still takes its
// 1 ms minimum. Each iteration switches between two windows whose rules name
// different profiles, so every one is a real switch on the mouse.

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "XvfbServer.h"
#include "app/follow/AppRules.h"
#include "app/follow/ProfileFollower.h"
#include "app/link/DeviceLibrary.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/x11/X11ActiveWindowSource.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

using namespace pelmo;

void BM_FocusChangeToProfileSelected(benchmark::State& state)
{
    test::XvfbServer xvfb;
    if (!xvfb.running()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    test::TemporaryFolder folder;
    // The library reads which mouse to use when it is first used.
    ::setenv("PELMO_DEVICE", ("emulated:" + folder.file("mouse.state")).c_str(), 1);
    platform::StderrMessageBox messages("bench: ");
    app::DeviceLibrary library;
    if (library.bindDeviceLibrary(messages, PELMO_API_LIBRARY) != 1) {
        state.SkipWithError("the device library did not load");
        return;
    }
    app::AppRules rules;
    static_cast<void>(rules.add("first", 2));
    static_cast<void>(rules.add("second", 3));
    const std::string rulesPath = folder.file("config/applications.json");
    if (!rules.write(rulesPath)) {
        state.SkipWithError(rules.lastError().c_str());
        return;
    }

    Display* display = XOpenDisplay(xvfb.display().c_str());
    const Window root = DefaultRootWindow(display);
    Window windows[2];
    const char* names[2] = {"first", "second"};
    for (int i = 0; i < 2; ++i) {
        windows[i] = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
        XClassHint hint{const_cast<char*>(names[i]), const_cast<char*>(names[i])};
        XSetClassHint(display, windows[i], &hint);
    }
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);

    std::string error;
    auto source = platform::X11ActiveWindowSource::connect(xvfb.display(), &error);
    if (!source) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::mutex mutex;
    std::condition_variable switched;
    int selected = 0;
    app::ProfileFollower::Options options;
    options.settle = std::chrono::milliseconds(0);
    options.rulesPath = rulesPath;
    options.log = [&](const std::string& line) {
        const std::size_t arrow = line.rfind("-> ");
        if (arrow == std::string::npos)
            return;
        std::lock_guard lock(mutex);
        selected = std::atoi(line.c_str() + arrow + 3);
        switched.notify_one();
    };
    app::ProfileFollower follower(library, *source, nullptr, options);
    const int stop = ::eventfd(0, EFD_CLOEXEC);
    std::thread running([&] { static_cast<void>(follower.run(stop)); });

    int next = 0;
    for (auto _ : state) {
        const int wanted = next == 0 ? 2 : 3;
        {
            std::lock_guard lock(mutex);
            selected = 0;
        }
        const auto started = std::chrono::steady_clock::now();
        const unsigned long id = windows[next];
        XChangeProperty(display, root, active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&id), 1);
        XFlush(display);
        std::unique_lock lock(mutex);
        if (!switched.wait_for(lock, std::chrono::seconds(2), [&] { return selected == wanted; })) {
            state.SkipWithError("the follower did not select the profile within 2 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        next = 1 - next;
    }
    const std::uint64_t one = 1;
    static_cast<void>(::write(stop, &one, sizeof(one)));
    running.join();
    ::close(stop);
    XCloseDisplay(display);
}
BENCHMARK(BM_FocusChangeToProfileSelected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
