/*
 * Speaks sway's IPC over a Unix socket to set the mouse's acceleration and scroll factor. exchange
 * opens a new connection for each request: it sends a 14-byte header and the payload, then reads a
 * header and a reply of the same type. read and write first ask for the input list (kGetInputs),
 * and mouseInputs picks the pointer inputs whose vendor and product match. write then sends every
 * command in one kRunCommand request and checks each result in the reply.
 */
#include "platform/session/SwayPointerBackend.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/session/PointerScales.h"

namespace pelmo::platform {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// The header is the magic, a 4-byte payload length and a 4-byte message type: 6 + 8 = 14 bytes.
constexpr std::size_t kHeaderSize = sizeof kMagic + 8;
// Applies to each wait for data, not to the whole reply.
constexpr int kTimeoutMs = 2000;
// A reply claiming more than 4 MiB is rejected before its buffer is allocated.
constexpr std::size_t kLargestReply = 4 * 1024 * 1024;

// Closes the descriptor on every return path of exchange. A failed socket() gives -1, which is not
// closed.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return instead of SIGPIPE.
        // Partial sends continue from where they stopped, and an interrupted send is retried.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        pollfd wait{fd, POLLIN, 0};
        // Times out or fails after kTimeoutMs without data. A recv that returns 0 means the peer
        // closed, and that counts as a failure too.
        if (::poll(&wait, 1, kTimeoutMs) <= 0)
            return false;
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The identifiers of the mouse's pointer inputs in a GET_INPUTS reply.
std::vector<nlohmann::json> mouseInputs(const std::string& reply, std::uint16_t vendor, std::uint16_t product)
{
    std::vector<nlohmann::json> found;
    // Parsing without exceptions: invalid JSON yields a discarded value that is not an array, so
    // the result is empty.
    const nlohmann::json inputs = nlohmann::json::parse(reply, nullptr, false);
    if (!inputs.is_array())
        return found;
    for (const nlohmann::json& input : inputs) {
        if (!input.is_object() || input.value("type", "") != "pointer")
            continue;
        // A missing or non-integer field becomes -1, which never equals a 16-bit id.
        const auto number = [&](const char* key) { return input.contains(key) && input[key].is_number_integer() ? input[key].get<long>() : -1L; };
        // The identifier must be a string, because write reads it with get<std::string>.
        if (number("vendor") == vendor && number("product") == product && input.contains("identifier")
            && input["identifier"].is_string())
            found.push_back(input);
    }
    return found;
}

// sway's command language takes a quoted identifier; quotes and
// backslashes in a device name are escaped.
std::string quoted(const std::string& text)
{
    // For example, a"b becomes "a\"b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

SwayPointerBackend::SwayPointerBackend(std::string socketPath, std::uint16_t vendor, std::uint16_t product)
    : socketPath_(std::move(socketPath))
    , vendor_(vendor)
    , product_(product)
{
}

std::optional<std::string> SwayPointerBackend::whyNot(PointerSetting setting) const
{
    // Speed and wheel lines are both taken; only the double-click time is not.
    if (setting == PointerSetting::DoubleClickTime)
        return "sway has no double-click time; each program's toolkit keeps its own";
    return std::nullopt;
}

std::optional<std::string> SwayPointerBackend::exchange(std::uint32_t type, const std::string& payload,
                                                        std::string& error) const
{
    const std::string where = "the compositor's IPC socket " + socketPath_;
    sockaddr_un address{};
    // sun_path needs room for the terminating zero. The address is zero-filled, so copying size()
    // bytes leaves it terminated.
    if (socketPath_.empty() || socketPath_.size() >= sizeof address.sun_path) {
        error = where + " is not a usable socket path";
        return std::nullopt;
    }
    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size());
    if (socket.fd() < 0 || ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is read right after the failing call, whether that was socket() or connect().
        error = "cannot connect to " + where + ": " + std::strerror(errno);
        return std::nullopt;
    }
    char header[kHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    // Length and type are copied in the host's byte order.
    std::memcpy(header + sizeof kMagic, &length, 4);
    std::memcpy(header + sizeof kMagic + 4, &type, 4);
    if (!sendAll(socket.fd(), header, sizeof header) || !sendAll(socket.fd(), payload.data(), payload.size())) {
        error = "cannot send to " + where;
        return std::nullopt;
    }
    char answer[kHeaderSize];
    std::uint32_t answerLength = 0, answerType = 0;
    if (!receiveAll(socket.fd(), answer, sizeof answer) || std::memcmp(answer, kMagic, sizeof kMagic) != 0) {
        error = where + " gave no answer in its protocol";
        return std::nullopt;
    }
    std::memcpy(&answerLength, answer + sizeof kMagic, 4);
    std::memcpy(&answerType, answer + sizeof kMagic + 4, 4);
    // A reply of another type, or one larger than kLargestReply, is refused before its payload is
    // read.
    if (answerType != type || answerLength > kLargestReply) {
        error = where + " answered out of turn";
        return std::nullopt;
    }
    std::string reply(answerLength, '\0');
    if (!receiveAll(socket.fd(), reply.data(), reply.size())) {
        error = where + " broke off its answer";
        return std::nullopt;
    }
    return reply;
}

void SwayPointerBackend::read(PointerValues& values)
{
    std::string ignored;
    // Errors are dropped here: an unreachable compositor leaves `values` as the caller passed
    // them.
    const std::optional<std::string> reply = exchange(kGetInputs, "", ignored);
    if (!reply)
        return;
    // Only the first matching input is read; the function returns after it.
    for (const nlohmann::json& input : mouseInputs(*reply, vendor_, product_)) {
        if (input.contains("libinput") && input["libinput"].is_object() && input["libinput"].contains("accel_speed")
            && input["libinput"]["accel_speed"].is_number())
            values.pointerSpeed = PointerScales::speedFromAcceleration(input["libinput"]["accel_speed"].get<double>());
        if (input.contains("scroll_factor") && input["scroll_factor"].is_number())
            values.wheelScrollLines = PointerScales::linesFromScrollFactor(input["scroll_factor"].get<double>());
        return;
    }
}

bool SwayPointerBackend::write(const PointerValues& values, std::string& error)
{
    const std::optional<std::string> inputs = exchange(kGetInputs, "", error);
    if (!inputs)
        return false;
    const std::vector<nlohmann::json> mice = mouseInputs(*inputs, vendor_, product_);
    // Without a match there is no input to address. This also guarantees that `commands` below is
    // not empty.
    if (mice.empty()) {
        error = "the compositor does not list the mouse among its inputs; plug it in and apply again";
        return false;
    }
    std::string commands;
    // For an input with identifier id this adds: input "id" pointer_accel A; input "id"
    // scroll_factor S; where A and S come from PointerScales.
    for (const nlohmann::json& input : mice) {
        const std::string id = quoted(input["identifier"].get<std::string>());
        commands += "input " + id + " pointer_accel "
            + PointerScales::decimal(PointerScales::accelerationFromSpeed(values.pointerSpeed)) + "; ";
        commands += "input " + id + " scroll_factor "
            + PointerScales::decimal(PointerScales::scrollFactorFromLines(values.wheelScrollLines)) + "; ";
    }
    // Drops the trailing "; " left by the last input.
    commands.resize(commands.size() - 2);
    const std::optional<std::string> reply = exchange(kRunCommand, commands, error);
    if (!reply)
        return false;
    // The reply is expected to be a JSON array with one result object per command.
    const nlohmann::json results = nlohmann::json::parse(*reply, nullptr, false);
    if (!results.is_array()) {
        error = "the compositor's answer to the input commands is not a list of results";
        return false;
    }
    for (const nlohmann::json& result : results)
        if (!result.is_object() || !result.value("success", false)) {
            error = "the compositor refused an input command: "
                + (result.is_object() ? result.value("error", std::string("no reason given")) : std::string("no reason given"));
            return false;
        }
    return true;
}

} // namespace pelmo::platform
