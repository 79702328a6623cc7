/*
 * Turns device-library failures into single lines on standard error. Also implements Progress, a
 * scoped ticker whose background thread redraws the elapsed seconds every 100 ms on the terminal.
 * The ticker runs until the Progress object is destroyed, and the destructor stops and joins the
 * thread before the shared state is freed.
 */
#include "CtlSession.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/dialogs/MessageBox.h"
#include "platform/system/InstallLayout.h"

namespace pelmo::tools {

CtlSession::CtlSession(const GlobalOptions& globalOptions)
    : ProgramSession(globalOptions)
    , options(globalOptions)
{
}

bool CtlSession::bindLibrary()
{
    platform::StderrMessageBox messages("pelmoctl: ");
    // The binder reports its own failure through the prefixed message box. The extra line only
    // tells the user where the library belongs.
    if (!library.bindDeviceLibrary(messages, "pelmo_api.dll", "pelmoctl")) {
        std::fprintf(stderr, "pelmoctl: install Pelmo again, or put libpelmo_api.so in %s\n",
                     platform::InstallLayout::current().libraryFolder().c_str());
        return false;
    }
    return true;
}

std::string CtlSession::notReachableReason() const
{
    const std::string reason = library.lastDiagnostic();
    // An empty diagnostic is read as no mouse at all.
    return reason.empty() ? "no Pelmo mouse (USB 251f:1002) is connected" : reason;
}

int CtlSession::mouseNotReachable()
{
    std::fprintf(stderr, "pelmoctl: cannot open the mouse: %s\n", notReachableReason().c_str());
    return 1;
}

int CtlSession::linkFailed(const app::LinkResult& result, const std::string& consequence)
{
    std::string line = result.describe();
    if (!consequence.empty())
        line += "; " + consequence;
    // The failure's own cause is in the line already; another reason the
    // library gives (a trace it cannot write) is added.
    if (const std::string reason = library.lastDiagnostic(); !reason.empty() && reason != result.cause)
        line += " (" + reason + ")";
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return 1;
}

struct Progress::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

Progress::Progress(const GlobalOptions& options, std::string what)
{
    // When quiet, or when standard error is not a terminal, no thread starts. This keeps
    // carriage-return redraws out of logs, and the destructor then does nothing.
    if (options.quiet || !::isatty(STDERR_FILENO))
        return;
    state_ = std::make_unique<State>();
    // The raw State pointer stays valid because the destructor joins this thread before the
    // unique_ptr frees State.
    state_->thread = std::thread([state = state_.get(), what = std::move(what)] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(state->mutex);
        // The predicate form returns true once done is set, ending the loop. Each 100 ms timeout
        // instead redraws the line, for example "\rreading... 2.3 s".
        while (!state->wake.wait_for(lock, std::chrono::milliseconds(100), [state] { return state->done; })) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "\r%s... %.1f s", what.c_str(), seconds);
            std::fflush(stderr);
        }
        // Carriage return plus the ANSI erase-to-end-of-line sequence wipes the ticker line, so
        // later output starts on a clean line.
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    });
}

Progress::~Progress()
{
    if (!state_)
        return;
    {
        // done is set under the mutex so the waiting thread cannot miss it between checking the
        // predicate and going back to sleep.
        std::lock_guard lock(state_->mutex);
        state_->done = true;
    }
    state_->wake.notify_one();
    state_->thread.join();
}

} // namespace pelmo::tools
