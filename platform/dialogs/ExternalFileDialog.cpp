/*
 * Runs zenity or kdialog as a child process and reads the path it prints. find picks a tool found
 * on PATH, and arguments builds that tool's command line from a FileRequest. run spawns the
 * program with its output on a pipe and reads the pipe from the window system's loop inside a
 * ModalLoop until end of file. It then reaps the child and maps the exit status and output to
 * Chosen, Cancelled or Failed. openFile and saveFile keep only a chosen path, and the reason for a
 * failure stays in lastError.
 */
#include "platform/dialogs/ExternalFileDialog.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dialogs/ModalLoop.h"
#include "platform/system/ExecutableSearch.h"
#include "platform/window/WindowSystem.h"

// The process environment, passed on unchanged to the chooser.
extern char** environ;

namespace pelmo::platform {

namespace {

// A path is never longer than this; a chooser that writes more is broken.
constexpr std::size_t maxOutput = 64 * 1024;

// The chooser's syntax gives '|' (and kdialog a line break) a meaning of its
// own; names keep their other characters.
std::string plainName(std::string name)
{
    // For example "Profiles | old" becomes "Profiles   old".
    for (char& c : name)
        if (c == '|' || c == '\n' || c == '\r')
            c = ' ';
    return name;
}

std::string joined(const std::vector<std::string>& patterns)
{
    std::string text;
    // Space-separated: {"*.a", "*.b"} gives "*.a *.b".
    for (const std::string& pattern : patterns)
        text += (text.empty() ? "" : " ") + pattern;
    return text;
}

// Reads what the chooser writes until it closes its output.
struct OutputReader {
    int fd = -1;
    std::string text;
    bool finished = false;
    bool tooLong = false;

    void readAvailable()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                // Once over the limit, further output is read and dropped, so the chooser never
                // blocks on a full pipe and end of file is still seen.
                if (text.size() + static_cast<std::size_t>(got) > maxOutput)
                    tooLong = true;
                else
                    text.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // End of file or a real error finishes the read; EAGAIN only means there is nothing
            // more for now, and the watch calls again later.
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                finished = true;
            return;
        }
    }
};

} // namespace

ExternalFileDialog::ExternalFileDialog(WindowSystem& windows, Tool tool, std::string program)
    : windows_(windows)
    , tool_(tool)
    , program_(std::move(program))
{
}

std::unique_ptr<ExternalFileDialog> ExternalFileDialog::find(WindowSystem& windows)
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // A substring test, so any value that contains "KDE" counts.
    const bool kde = desktop && std::strstr(desktop, "KDE") != nullptr;
    const Tool order[2] = {kde ? Tool::KDialog : Tool::Zenity, kde ? Tool::Zenity : Tool::KDialog};
    for (Tool tool : order) {
        std::string program = findOnPath(tool == Tool::Zenity ? "zenity" : "kdialog");
        if (!program.empty())
            return std::make_unique<ExternalFileDialog>(windows, tool, std::move(program));
    }
    return nullptr;
}

std::vector<std::string> ExternalFileDialog::arguments(bool save, const FileRequest& request) const
{
    std::vector<std::string> arguments;
    if (tool_ == Tool::Zenity) {
        arguments = {"zenity", "--file-selection"};
        if (save) {
            arguments.push_back("--save");
            arguments.push_back("--confirm-overwrite");
        }
        arguments.push_back("--title=" + request.title);
        arguments.push_back("--filename=" + request.startPath());
        for (const FileFilter& filter : request.filters)
            arguments.push_back("--file-filter=" + plainName(filter.name) + " | " + joined(filter.patterns));
        return arguments;
    }
    // kdialog's filters are "patterns|name" lines.
    std::string filters;
    for (const FileFilter& filter : request.filters)
        filters += (filters.empty() ? "" : "\n") + joined(filter.patterns) + "|" + plainName(filter.name);
    arguments = {"kdialog", "--title", request.title, save ? "--getsavefilename" : "--getopenfilename",
                 request.startPath()};
    if (!filters.empty())
        arguments.push_back(filters);
    return arguments;
}

ExternalFileDialog::Outcome ExternalFileDialog::run(bool save, const FileRequest& request)
{
    Outcome outcome;
    auto fail = [&](std::string why) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.error = std::move(why);
        lastError_ = outcome.error;
        return outcome;
    };
    const std::vector<std::string> argumentList = arguments(save, request);
    std::vector<char*> argv;
    for (const std::string& argument : argumentList)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2];
    // Close-on-exec keeps both ends of the pipe out of the child; only the dup2 copy on its
    // standard output survives exec.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return fail(std::string("cannot make a pipe for the file chooser: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The toolkits' warnings ("mapped without a transient parent") are not
    // the user's business.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        // posix_spawn returns its error number instead of setting errno.
        return fail("cannot run " + program_ + ": " + std::strerror(spawned));
    }

    OutputReader reader;
    reader.fd = output[0];
    ::fcntl(reader.fd, F_SETFL, ::fcntl(reader.fd, F_GETFL) | O_NONBLOCK);
    ModalLoop modal(windows_, owner_);
    windows_.backend().watchFd(reader.fd, [&reader] { reader.readAvailable(); });
    // Reads any output or end of file that arrived before the watch was set, so the loop's
    // condition may already hold.
    reader.readAvailable();
    const bool finished = modal.run([&reader] { return reader.finished; });
    // Unwatched before close, so the backend never polls a closed or reused descriptor.
    windows_.backend().unwatchFd(reader.fd);
    ::close(reader.fd);
    if (!finished)
        ::kill(child, SIGTERM);  // the program is quitting
    int status = 0;
    // The child is always reaped, retrying on EINTR, so none is left behind, even after SIGTERM.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    modal.end();

    if (!finished) {
        outcome.kind = Outcome::Kind::Cancelled;
        return outcome;
    }
    if (!WIFEXITED(status))
        return fail(program_ + " ended by signal " + std::to_string(WTERMSIG(status)));
    // Exit status 1 is taken as the user cancelling, for both tools.
    if (WEXITSTATUS(status) == 1) {
        outcome.kind = Outcome::Kind::Cancelled;
        return outcome;
    }
    if (WEXITSTATUS(status) != 0)
        return fail(program_ + " ended with status " + std::to_string(WEXITSTATUS(status)));
    // Checked only after a clean exit; output that was too long is never used as a path.
    if (reader.tooLong)
        return fail(program_ + " wrote more than a path");
    std::string path = std::move(reader.text);
    // Only one trailing line break is removed.
    if (!path.empty() && path.back() == '\n')
        path.pop_back();
    if (path.empty()) {
        outcome.kind = Outcome::Kind::Cancelled;
        return outcome;
    }
    outcome.kind = Outcome::Kind::Chosen;
    outcome.path = path;
    // A typed name without an extension gets the default one, as on other
    // desktops, unless that names a file the chooser did not ask the user
    // about replacing: then the name stays as the user confirmed it.
    if (save) {
        const std::string completed = request.withDefaultExtension(path);
        struct stat info {};
        // Example: typing "/tmp/profile" with the default extension "zrp" gives "/tmp/profile.zrp"
        // when nothing is there, and lstat counts a dangling link as something; otherwise
        // "/tmp/profile" stays.
        if (completed == path || ::lstat(completed.c_str(), &info) != 0)
            outcome.path = completed;
    }
    return outcome;
}

std::optional<std::string> ExternalFileDialog::openFile(const FileRequest& request)
{
    Outcome outcome = run(false, request);
    // Cancelled and Failed both give none; lastError keeps the reason of the most recent failed
    // run.
    if (outcome.kind != Outcome::Kind::Chosen)
        return std::nullopt;
    return outcome.path;
}

std::optional<std::string> ExternalFileDialog::saveFile(const FileRequest& request)
{
    Outcome outcome = run(true, request);
    if (outcome.kind != Outcome::Kind::Chosen)
        return std::nullopt;
    return outcome.path;
}

} // namespace pelmo::platform
