/*
 * Follows Hyprland's window in front through two Unix sockets in the instance folder. connect
 * opens the event socket first and only then asks the request socket, once, for the window in
 * front as JSON, so a focus change after that question still arrives as an event. readChanges
 * keeps any partial line in buffer_ between calls and reports only the last activewindow line of
 * each read. Such a line names only the class, whereas the first answer also gives the initial
 * class and the executable.
 */
#include "HyprlandActiveWindowSource.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/focus/UnixSocket.h"

namespace pelmo::platform {

namespace {

// An event line is short; a peer that sends a megabyte without a line end
// is not Hyprland.
constexpr std::size_t kMaxBuffered = 1u << 20;
constexpr int kReplyTimeoutMs = 2000;
constexpr std::string_view kActiveWindow = "activewindow>>";

// The window in front as the request socket describes it; none when it
// does not answer.
std::optional<ActiveWindow> askActiveWindow(const std::string& folder)
{
    // With a null error pointer, a request socket that cannot be reached costs only the initial
    // window; the event source still works.
    const int fd = connectUnixSocket(folder + "/.socket.sock", nullptr);
    if (fd < 0)
        return std::nullopt;
    std::string reply;
    bool open = sendAll(fd, "j/activewindow");
    // The reply ends when Hyprland closes the connection.
    while (open) {
        const std::size_t before = reply.size();
        // Each wait lasts up to kReplyTimeoutMs; the loop ends when Hyprland closes the
        // connection, the reply passes kMaxBuffered, or a wait brings no new bytes.
        open = receiveInto(fd, reply, kReplyTimeoutMs, kMaxBuffered) && reply.size() != before;
    }
    ::close(fd);
    const nlohmann::json window = nlohmann::json::parse(reply, nullptr, false);
    if (!window.is_object())
        return std::nullopt;
    ActiveWindow active;
    for (const char* key : {"class", "initialClass"})
        if (const auto found = window.find(key); found != window.end() && found->is_string())
            active.addName(found->get<std::string>());
    if (const auto pid = window.find("pid"); pid != window.end() && pid->is_number_integer())
        active.addExecutableOf(pid->get<long>());
    return active;
}

} // namespace

std::string HyprlandActiveWindowSource::instanceFolder()
{
    const char* signature = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
    // A signature holding '/' is refused so that the folder built from it stays one level below
    // hypr.
    if (!signature || !*signature || std::string_view(signature).find('/') != std::string_view::npos)
        return {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string folder = std::string(runtime) + "/hypr/" + signature;
        std::error_code error;
        if (std::filesystem::exists(folder + "/.socket2.sock", error))
            return folder;
    }
    return std::string("/tmp/hypr/") + signature;
}

HyprlandActiveWindowSource::HyprlandActiveWindowSource(int fd)
    : fd_(fd)
{
}

HyprlandActiveWindowSource::~HyprlandActiveWindowSource()
{
    ::close(fd_);
}

std::unique_ptr<HyprlandActiveWindowSource> HyprlandActiveWindowSource::connect(const std::string& folder,
                                                                                std::string* error)
{
    const int fd = connectUnixSocket(folder + "/.socket2.sock", error);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<HyprlandActiveWindowSource> source(new HyprlandActiveWindowSource(fd));
    source->initial_ = askActiveWindow(folder);
    return source;
}

std::optional<ActiveWindow> HyprlandActiveWindowSource::readChanges()
{
    if (closed_)
        return std::nullopt;
    // A zero timeout never waits; when the peer has closed, the lines already received are still
    // handled below.
    if (!receiveInto(fd_, buffer_, 0, kMaxBuffered))
        closed_ = true;
    std::optional<ActiveWindow> latest;
    std::size_t end;
    while ((end = buffer_.find('\n')) != std::string::npos) {
        const std::string_view line = std::string_view(buffer_).substr(0, end);
        if (line.starts_with(kActiveWindow)) {
            // The class never holds a comma; the title may.
            const std::string_view rest = line.substr(kActiveWindow.size());
            ActiveWindow window;
            // For "activewindow>>firefox,Mozilla Firefox" the name is "firefox"; for
            // "activewindow>>," it is empty, addName skips it, and the window with no names
            // reports that none is in front.
            window.addName(std::string(rest.substr(0, rest.find(','))));
            latest = std::move(window);
        }
        buffer_.erase(0, end + 1);
    }
    return latest;
}

} // namespace pelmo::platform
