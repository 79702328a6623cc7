/*
 * Speaks the i3 and sway IPC over a Unix socket. Each message is a header (the magic, a 32-bit
 * payload length and a 32-bit type) followed by a JSON payload. connect sends a tree request and
 * reads its reply synchronously. It takes the focused node's names as the initial window, and only
 * then subscribes to window events. readChanges drains whole messages from buffer_, leaving a
 * partial one for later. A wrong magic, an oversized length, a failed subscription or a closed
 * peer marks the source closed, after which readChanges returns nothing.
 */
#include "SwayActiveWindowSource.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/focus/UnixSocket.h"

namespace pelmo::platform {

namespace {

// The IPC's framing: the magic, then the payload's length and the message
// type, both in the machine's own byte order.
constexpr std::string_view kMagic = "i3-ipc";
constexpr std::size_t kHeaderBytes = kMagic.size() + 8;
constexpr std::uint32_t kGetTree = 4;
constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kWindowEvent = 0x80000003;
// A tree of a busy desktop is a few hundred KiB; more is no IPC peer.
constexpr std::size_t kMaxBuffered = 16u << 20;
constexpr int kReplyTimeoutMs = 2000;

// The header is 14 bytes: the six-byte magic, then length and type copied as raw bytes in host
// byte order; a request with an empty payload, as sent for kGetTree, is just those 14 bytes.
std::string message(std::uint32_t type, std::string_view payload)
{
    std::string bytes(kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&type), 4);
    bytes.append(payload);
    return bytes;
}

struct Message {
    std::uint32_t type = 0;
    std::string payload;
};

// Takes the first whole message off `buffer`; none while it is incomplete.
// A buffer that does not start with the magic holds no IPC at all.
std::optional<Message> takeMessage(std::string& buffer, bool& broken)
{
    if (buffer.size() < kHeaderBytes)
        return std::nullopt;
    if (std::string_view(buffer).substr(0, kMagic.size()) != kMagic) {
        broken = true;
        return std::nullopt;
    }
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, buffer.data() + kMagic.size(), 4);
    std::memcpy(&type, buffer.data() + kMagic.size() + 4, 4);
    // A length above kMaxBuffered could never fit the buffer, so the stream is taken as not this
    // IPC rather than waited on.
    if (length > kMaxBuffered) {
        broken = true;
        return std::nullopt;
    }
    // Example: a 300-byte payload needs 314 buffered bytes; until then nothing is taken and the
    // partial message stays for the next read.
    if (buffer.size() < kHeaderBytes + length)
        return std::nullopt;
    Message taken{type, buffer.substr(kHeaderBytes, length)};
    buffer.erase(0, kHeaderBytes + length);
    return taken;
}

std::string stringAt(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

ActiveWindow windowOf(const nlohmann::json& container)
{
    ActiveWindow window;
    if (!container.is_object())
        return window;
    window.addName(stringAt(container, "app_id"));
    if (const auto properties = container.find("window_properties");
        properties != container.end() && properties->is_object()) {
        window.addName(stringAt(*properties, "instance"));
        window.addName(stringAt(*properties, "class"));
    }
    if (const auto pid = container.find("pid"); pid != container.end() && pid->is_number_integer())
        window.addExecutableOf(pid->get<long>());
    return window;
}

// The focused window in a tree: the node marked focused that is a window
// (a workspace or output can hold the focus when it is empty).
const nlohmann::json* focusedIn(const nlohmann::json& node, int depth = 0)
{
    // The depth limit bounds recursion on a deeply nested or malformed tree.
    if (!node.is_object() || depth > 64)
        return nullptr;
    // The search is depth first, tiled nodes before floating ones, and the first node whose
    // focused is true wins, window or not.
    if (const auto focused = node.find("focused"); focused != node.end() && focused->is_boolean() && focused->get<bool>())
        return &node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        const auto list = node.find(children);
        if (list == node.end() || !list->is_array())
            continue;
        for (const nlohmann::json& child : *list)
            if (const nlohmann::json* found = focusedIn(child, depth + 1))
                return found;
    }
    return nullptr;
}

} // namespace

SwayActiveWindowSource::SwayActiveWindowSource(int fd, std::string desktop)
    : fd_(fd)
    , desktop_(std::move(desktop))
{
}

SwayActiveWindowSource::~SwayActiveWindowSource()
{
    ::close(fd_);
}

std::unique_ptr<SwayActiveWindowSource> SwayActiveWindowSource::connect(const std::string& socketPath,
                                                                        const std::string& desktop, std::string* error)
{
    const int fd = connectUnixSocket(socketPath, error);
    if (fd < 0)
        return nullptr;
    // The source takes the descriptor at once, so every early return below closes it through the
    // destructor.
    std::unique_ptr<SwayActiveWindowSource> source(new SwayActiveWindowSource(fd, desktop));
    if (!sendAll(fd, message(kGetTree, ""))) {
        if (error)
            *error = desktop + " closed its IPC socket " + socketPath;
        return nullptr;
    }
    // The tree's reply comes before anything else, since no event is
    // subscribed to yet.
    bool broken = false;
    std::optional<Message> tree;
    while (!tree && !broken) {
        const std::size_t before = source->buffer_.size();
        // Stops when the reply does not come within kReplyTimeoutMs, the peer closes, or the
        // buffer passes kMaxBuffered; a first message whose type is not kGetTree is then rejected
        // too.
        if (!receiveInto(fd, source->buffer_, kReplyTimeoutMs, kMaxBuffered) || source->buffer_.size() == before)
            break;
        tree = takeMessage(source->buffer_, broken);
    }
    if (!tree || tree->type != kGetTree) {
        if (error)
            *error = desktop + "'s IPC socket " + socketPath + " did not answer as " + desktop + " does";
        return nullptr;
    }
    const nlohmann::json root = nlohmann::json::parse(tree->payload, nullptr, false);
    if (const nlohmann::json* focused = focusedIn(root))
        source->initial_ = windowOf(*focused);
    // Subscribing only after the tree was read keeps events from arriving ahead of its reply; the
    // subscription's own reply is checked later, in readChanges.
    if (!sendAll(fd, message(kSubscribe, R"(["window"])"))) {
        if (error)
            *error = desktop + " closed its IPC socket " + socketPath;
        return nullptr;
    }
    return source;
}

std::optional<ActiveWindow> SwayActiveWindowSource::readChanges()
{
    if (closed_)
        return std::nullopt;
    if (!receiveInto(fd_, buffer_, 0, kMaxBuffered))
        closed_ = true;
    std::optional<ActiveWindow> latest;
    bool broken = false;
    while (auto taken = takeMessage(buffer_, broken)) {
        const nlohmann::json payload = nlohmann::json::parse(taken->payload, nullptr, false);
        if (taken->type == kSubscribe) {
            // A subscribe reply without success set to true means no events will come, so the
            // source is treated as closed.
            const auto success = payload.is_object() ? payload.find("success") : payload.end();
            if (success == payload.end() || *success != true)
                closed_ = true;
            continue;
        }
        // Only window events whose change is focus count; each one overwrites latest, so several
        // focus changes in one read report just the last.
        if (taken->type != kWindowEvent || !payload.is_object() || stringAt(payload, "change") != "focus")
            continue;
        if (const auto container = payload.find("container"); container != payload.end())
            latest = windowOf(*container);
    }
    if (broken)
        closed_ = true;
    return latest;
}

} // namespace pelmo::platform
