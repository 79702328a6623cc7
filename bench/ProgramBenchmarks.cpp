// The desktop program as its users feel it: from process start to the first
// presented frame of the main window (headless, and under Xvfb when there is
// one), its resident memory then, and in-process a page switch, a language
// switch (every image reloaded), an apply beyond the protocol's pauses, and
// the resident memory after many frames. The references in the same run are
// the process start of `PelmoMice --version`, a full repaint of the main
// window and, for the apply, the pauses a real mouse would add.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "SnapshotSession.h"
#include "XvfbServer.h"
#include "app/pages/ControlNames.h"
#include "app/shell/CPelmoMainWnd.h"
#include "app/shell/CPelmoMiceApp.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "tests/platform/TemporaryFolder.h"
#include "ui/controls/CComboUI.h"
#include "ui/window/AutomationDump.h"

// Last: Xlib's macros clash with the project's names.
#include <X11/Xlib.h>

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
// system, every thread): from the scheduler's nanosecond counts where the
// kernel keeps them, else at the kernel's tick resolution; 0 when unknown.
double processorMs(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    std::error_code error;
    double scheduled = 0;
    bool counted = false;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long runNs = 0;
        if (schedstat >> runNs) {
            scheduled += static_cast<double>(runNs) / 1e6;
            counted = true;
        }
    }
    if (counted)
        return scheduled;
    std::ifstream stat(folder + "/stat");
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

// The processor time of this process on all its threads, in milliseconds,
// at the kernel's full resolution.
double ownProcessorMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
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
// Without a first frame, `failure` says whether the program ended (and what
// it wrote to stderr) or was still starting after 10 s.
std::optional<FirstFrame> startUntilFirstFrame(const std::string& x11Display, test::TemporaryFolder& folder,
                                               std::string* failure, bool settle = false)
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
        if (const std::optional<int> status = program.waitForExit(0)) {
            *failure = "PelmoMice ended with status " + std::to_string(*status) +
                       " before its first frame: " + program.err().substr(0, 300);
            return std::nullopt;
        }
        if (Clock::now() - started > std::chrono::seconds(10)) {
            *failure = "PelmoMice wrote no automation dump within 10 s";
            return std::nullopt;
        }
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
    std::string failure;
    for (auto _ : state) {
        const std::optional<FirstFrame> frame = startUntilFirstFrame(x11Display, folder, &failure);
        if (!frame) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(frame->seconds);
        resident = frame->residentKb;
        processor += frame->processorMs;
    }
    // What the start costs the processor, whatever else the machine runs.
    state.counters["program_cpu_ms"] = processor / static_cast<double>(state.iterations());
    state.counters["resident_MB"] = static_cast<double>(resident) / 1024.0;
    if (const std::optional<FirstFrame> settled = startUntilFirstFrame(x11Display, folder, &failure, true))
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
    // A desktop's X server always has clients. Without one, Xvfb resets each
    // time a started program leaves, and a start during the reset cannot
    // connect; the reset is not part of a start either.
    std::unique_ptr<Display, int (*)(Display*)> keeper(XOpenDisplay(xvfb.display().c_str()), XCloseDisplay);
    if (!keeper) {
        state.SkipWithError("cannot connect to Xvfb");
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
// Its data folder is a fresh folder under `base`.
struct StartedSession {
    explicit StartedSession(const std::filesystem::path& base = std::filesystem::temp_directory_path())
        : home(base), session(0, home.path())
    {
        if (home.path().empty())
            error = "cannot make a folder in " + base.string();
        else
            started = session.start(&error);
    }
    test::TemporaryFolder home;
    tools::SnapshotSession session;
    std::string error;
    bool started = false;

    // False after telling the benchmark why the program did not start.
    bool ready(benchmark::State& state) const
    {
        if (!started)
            state.SkipWithError(error.c_str());
        return started;
    }
};

void BM_PageSwitch(benchmark::State& state)
{
    StartedSession run;
    if (!run.ready(state))
        return;
    bool back = false;
    for (auto _ : state) {
        if (!run.session.click(back ? n::kMainControlBtn.name : n::kPerformanceBtn.name)) {
            state.SkipWithError("the page buttons are missing");
            return;
        }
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
    if (!run.ready(state))
        return;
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
    if (!run.ready(state))
        return;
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
    if (!run.ready(state))
        return;
    std::size_t size = 0;
    for (auto _ : state)
        size = ui::AutomationDump::DescribeWindows(run.session.program().Windows()).size();
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_AutomationDumpDescription)->Unit(benchmark::kMicrosecond);

// An apply as the user makes it, from the Return that confirms it to the
// window idle again with the files saved, against the emulated mouse. Every
// protocol pause, the library's and the device link's, goes to a virtual
// clock, so the time measured is everything but the pauses; the counter
// pauses_ms is what a real mouse adds to each apply. The data folder is in
// the temporary folder (a disk, where the durable saves of two 2 MB files
// wait for it) or in memory (/dev/shm), which leaves the program's own part.
void BM_ApplyBeyondPauses(benchmark::State& state, const char* base)
{
    StartedSession run(*base ? std::filesystem::path(base) : std::filesystem::temp_directory_path());
    if (!run.ready(state))
        return;
    app::CPelmoMiceApp& program = run.session.program();
    app::CPelmoMainWnd& window = program.MainWindow();
    const std::uint64_t pausedBefore = run.session.pausedMs();
    double processor = 0;
    bool faster = false;
    for (auto _ : state) {
        // An edit the mouse must take, as a user would have made one.
        program.Store().profiles[1].pollingRateHz = faster ? 1000 : 500;
        faster = !faster;
        if (!run.session.click(n::kProfileOkBtn.name)) {
            state.SkipWithError("no apply button");
            return;
        }
        const Clock::time_point started = Clock::now();
        const double processorBefore = ownProcessorMs();
        run.session.pressKey(platform::VK_RETURN);
        if (!program.Windows().loop().runUntil([&] { return !window.busy(); }, 10000)) {
            state.SkipWithError("the apply did not end within 10 s");
            return;
        }
        run.session.settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        processor += ownProcessorMs() - processorBefore;
    }
    const std::uint64_t paused = run.session.pausedMs() - pausedBefore;
    if (paused == 0)
        state.SkipWithError("the apply took no protocol pause: it never reached the mouse");
    state.counters["pauses_ms"] = static_cast<double>(paused) / static_cast<double>(state.iterations());
    // What the apply costs the processor on every thread, whatever else the
    // machine runs.
    state.counters["program_cpu_ms"] = processor / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_ApplyBeyondPauses, data_in_temporary_folder, "")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_ApplyBeyondPauses, data_in_memory, "/dev/shm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The resident memory of a program that has presented many frames on the
// headless display: a small part of the main window repainted and presented
// again and again, as a hover does. After a warm-up, the counter
// growth_kB is what the frames added to the resident set.
void BM_ResidentAfterManyFrames(benchmark::State& state)
{
    StartedSession run;
    if (!run.ready(state))
        return;
    platform::WindowSystem& windows = run.session.program().Windows();
    const platform::WindowHandle main = run.session.program().MainWindow().GetHWND();
    const platform::Rect area{100, 100, 140, 120};
    const auto frame = [&] {
        windows.invalidateRect(main, &area, false);
        run.session.settle();
    };
    for (int warmUp = 0; warmUp < 1000; ++warmUp)
        frame();
    const long before = residentKb(::getpid());
    const std::uint64_t presentedBefore = run.session.display().presentedCount();
    for (auto _ : state)
        frame();
    const long after = residentKb(::getpid());
    if (run.session.display().presentedCount() - presentedBefore < static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("the repaints were not presented");
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["resident_MB"] = static_cast<double>(after) / 1024.0;
    state.counters["growth_kB"] = static_cast<double>(after - before);
}
BENCHMARK(BM_ResidentAfterManyFrames)->Unit(benchmark::kMicrosecond)->Iterations(200000);

} // namespace
