// The desktop program as its users feel it: from process start to the first
// presented frame of the main window (headless, and under Xvfb when there is
// one), its resident memory then, and in-process a page switch and a language
// switch (every image reloaded). The references in the same run are the
// process start of `PelmoMice --version` and a full repaint of the main
// window.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ChildProcess.h"
#include "SnapshotSession.h"
#include "XvfbServer.h"
#include "app/pages/ControlNames.h"
#include "app/shell/CPelmoMainWnd.h"
#include "app/shell/CPelmoMiceApp.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowSystem.h"
#include "tests/platform/TemporaryFolder.h"
#include "ui/controls/CComboUI.h"
#include "ui/window/AutomationDump.h"

using namespace pelmo;
namespace n = pelmo::app::names;

namespace {

using Clock = std::chrono::steady_clock;

// The resident set of a process in kilobytes, from /proc; 0 when unknown.
long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The processor time a process has used so far, in milliseconds (user and
// system, at the kernel's tick resolution); 0 when unknown.
double processorMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which ends with the last ')'.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoul(field);
        else if (index == 15) {
            system = std::stoul(field);
            break;
        }
    }
    return static_cast<double>(user + system) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct FirstFrame {
    double seconds = 0;
    double processorMs = 0;      // the program's processor time until then
    long residentKb = 0;         // at the first frame
    long settledResidentKb = 0;  // a second later, once the mouse has been read
};

// Starts PelmoMice on the emulated mouse (headless when `x11Display` is
// empty) and waits for its automation dump, which it writes right after its
// first presented frame; then stops it, after a second when `settle` is set.
std::optional<FirstFrame> startUntilFirstFrame(const std::string& x11Display, test::TemporaryFolder& folder,
                                               bool settle = false)
{
    const std::string dump = folder.file("dump.json");
    ::unlink(dump.c_str());
    const std::string runtime = folder.path();
    const Clock::time_point started = Clock::now();
    test::RunningProgram program(
        {PELMO_MICE, "--emulate=" + folder.file("mouse.state"), "--home", folder.file("home")}, folder.path(),
        [&] {
            ::setenv("PELMO_UI_DUMP", dump.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            if (x11Display.empty()) {
                ::setenv("PELMO_DISPLAY", "headless", 1);
            } else {
                ::setenv("DISPLAY", x11Display.c_str(), 1);
                ::unsetenv("PELMO_DISPLAY");
            }
        });
    struct stat info {};
    while (::stat(dump.c_str(), &info) != 0) {
        if (Clock::now() - started > std::chrono::seconds(10) || !program.running())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    FirstFrame frame;
    frame.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    frame.processorMs = processorMs(program.pid());
    frame.residentKb = residentKb(program.pid());
    if (settle) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        frame.settledResidentKb = residentKb(program.pid());
    }
    return frame;
}

void startBenchmark(benchmark::State& state, const std::string& x11Display)
{
    test::TemporaryFolder folder;
    ::chmod(folder.path().c_str(), 0700);
    long resident = 0;
    double processor = 0;
    for (auto _ : state) {
        const std::optional<FirstFrame> frame = startUntilFirstFrame(x11Display, folder);
        if (!frame) {
            state.SkipWithError("PelmoMice wrote no automation dump within 10 s");
            return;
        }
        state.SetIterationTime(frame->seconds);
        resident = frame->residentKb;
        processor += frame->processorMs;
    }
    // What the start costs the processor, whatever else the machine runs.
    state.counters["program_cpu_ms"] = processor / static_cast<double>(state.iterations());
    state.counters["resident_MB"] = static_cast<double>(resident) / 1024.0;
    if (const std::optional<FirstFrame> settled = startUntilFirstFrame(x11Display, folder, true))
        state.counters["settled_resident_MB"] = static_cast<double>(settled->settledResidentKb) / 1024.0;
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) { startBenchmark(state, {}); }
BENCHMARK(BM_StartToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartToFirstFrameXvfb(benchmark::State& state)
{
    test::XvfbServer xvfb;
    if (!xvfb.running()) {
        state.SkipWithError("Xvfb is not available");
        return;
    }
    startBenchmark(state, xvfb.display());
}
BENCHMARK(BM_StartToFirstFrameXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The reference: the same executable started and ended without a window.
void BM_ProcessStartReference(benchmark::State& state)
{
    test::TemporaryFolder folder;
    for (auto _ : state) {
        test::RunningProgram program({PELMO_MICE, "--version"}, folder.path());
        program.waitForExit(10000);
    }
}
BENCHMARK(BM_ProcessStartReference)->Unit(benchmark::kMillisecond)->Iterations(20);

// The program in-process on the headless display, started and connected.
struct StartedSession {
    StartedSession() : session(0, home.path()) { started = session.start(&error); }
    test::TemporaryFolder home;
    tools::SnapshotSession session;
    std::string error;
    bool started = false;
};

void BM_PageSwitch(benchmark::State& state)
{
    StartedSession run;
    if (!run.started) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    bool back = false;
    for (auto _ : state) {
        run.session.click(back ? n::kMainControlBtn.name : n::kPerformanceBtn.name);
        back = !back;
        run.session.display().clearPresented();
    }
    if (run.session.program().MainWindow().currentPage() > 1)
        state.SkipWithError("the clicks did not switch pages");
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMicrosecond);

void BM_LanguageSwitch(benchmark::State& state)
{
    StartedSession run;
    if (!run.started) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    auto* box = dynamic_cast<ui::CComboUI*>(
        run.session.program().MainWindow().Manager().LookupControl(n::kSelectLanguageCmb.name));
    if (!box) {
        state.SkipWithError("no language box");
        return;
    }
    bool back = false;
    for (auto _ : state) {
        box->SelectItemAt(back ? 0 : 2);
        run.session.settle();
        back = !back;
        run.session.display().clearPresented();
    }
    if (run.session.program().LanguageIndex() != (back ? 2 : 0))
        state.SkipWithError("the language did not follow the box");
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond);

// The reference: the whole main window painted again.
void BM_FullRepaintReference(benchmark::State& state)
{
    StartedSession run;
    if (!run.started) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    platform::WindowSystem& windows = run.session.program().Windows();
    const platform::WindowHandle main = run.session.program().MainWindow().GetHWND();
    for (auto _ : state) {
        windows.invalidateRect(main, nullptr, false);
        run.session.settle();
        run.session.display().clearPresented();
    }
}
BENCHMARK(BM_FullRepaintReference)->Unit(benchmark::kMicrosecond);

// What the automation dump costs after each presented frame that changed
// something: describing every window of the started program.
void BM_AutomationDumpDescription(benchmark::State& state)
{
    StartedSession run;
    if (!run.started) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::size_t size = 0;
    for (auto _ : state)
        size = ui::AutomationDump::DescribeWindows(run.session.program().Windows()).size();
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_AutomationDumpDescription)->Unit(benchmark::kMicrosecond);

} // namespace
