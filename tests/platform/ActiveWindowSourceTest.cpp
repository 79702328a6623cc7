// The desktops' IPC sources of the window in front, against fake peers on
// Unix sockets that answer and send what sway and Hyprland send.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/focus/HyprlandActiveWindowSource.h"
#include "platform/focus/SwayActiveWindowSource.h"
#include "tests/platform/TemporaryFolder.h"

namespace pelmo::platform {
namespace {

using namespace std::chrono_literals;

// One peer on a listening socket: it takes one connection and runs its
// script on it in a thread of its own.
class FakePeer {
public:
    // Binds and listens in the constructor so the socket exists before the source connects; the
    // accept happens on the thread, so the test thread can go on into connect() meanwhile.
    FakePeer(const std::string& path, std::function<void(int fd)> script)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying stops one byte short of sun_path's size, so the zeroed last byte stays as the
        // terminator.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
        // A backlog of one, since each peer expects exactly one connection.
        EXPECT_EQ(::listen(listener_, 1), 0);
        thread_ = std::thread([this, script = std::move(script)] {
            pollfd wait{listener_, POLLIN, 0};
            // Gives up after five seconds without a connection, so a source that never connects
            // cannot hang the test when the thread is joined.
            if (::poll(&wait, 1, 5000) != 1)
                return;
            connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept leaves connection_ negative, and the destructor then skips closing
            // it.
            if (connection_ >= 0)
                script(connection_);
        });
    }
    ~FakePeer()
    {
        // Joining before closing means the script never sends on a descriptor that has already
        // been closed.
        thread_.join();
        if (connection_ >= 0)
            ::close(connection_);
        ::close(listener_);
    }
    // Ends the connection once the script has run, as a desktop that quits.
    void hangUp()
    {
        // Waits for the script first, then puts an empty thread in place so the destructor still
        // has a joinable thread; the exchange below sets connection_ to -1 so the destructor does
        // not close it a second time.
        thread_.join();
        thread_ = std::thread([] {});
        ::close(std::exchange(connection_, -1));
    }

private:
    int listener_ = -1;
    int connection_ = -1;
    std::thread thread_;
};

// Sends `piece` bytes at a time with a pause after each, so the reader gets messages split across
// reads; 300 bytes at 37 go out as eight full pieces and a last one of 4. MSG_NOSIGNAL keeps a
// closed peer from raising SIGPIPE.
void sendInPieces(int fd, const std::string& bytes, std::size_t piece)
{
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::string part = bytes.substr(at, piece);
        // A fatal failure here returns from this helper only; the calling script goes on.
        ASSERT_EQ(::send(fd, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
        std::this_thread::sleep_for(2ms);
    }
}

// Frames a message as the i3 IPC does: the six-byte magic, then the payload length and the type,
// four bytes each in host byte order. A payload of {"success":true} is 16 bytes, so its message is
// 30.
std::string ipcMessage(std::uint32_t type, const std::string& payload)
{
    std::string bytes = "i3-ipc";
    const auto length = static_cast<std::uint32_t>(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&type), 4);
    return bytes + payload;
}

// Reads one request of the IPC and returns its type.
std::uint32_t readRequest(int fd)
{
    // Six bytes of magic, then four of length and four of type.
    char header[14];
    std::size_t got = 0;
    while (got < sizeof(header)) {
        const ssize_t n = ::recv(fd, header + got, sizeof(header) - got, 0);
        // A closed or failing socket gives 0, which matches none of the request types the scripts
        // assert on.
        if (n <= 0)
            return 0;
        got += static_cast<std::size_t>(n);
    }
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, header + 6, 4);
    std::memcpy(&type, header + 10, 4);
    // The payload is read in full and thrown away, so the next call starts at the next header.
    std::string payload(length, '\0');
    for (std::size_t at = 0; at < length;) {
        const ssize_t n = ::recv(fd, payload.data() + at, length - at, 0);
        if (n <= 0)
            return 0;
        at += static_cast<std::size_t>(n);
    }
    return type;
}

// Waits for the source's next report of the window in front.
std::optional<ActiveWindow> nextWindow(ActiveWindowSource& source)
{
    // Polls in 100 ms steps for at most three seconds and stops early once the source has closed;
    // a readable descriptor whose read reports nothing keeps the wait going.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end && !source.closed()) {
        pollfd wait{source.fd(), POLLIN, 0};
        if (::poll(&wait, 1, 100) == 1)
            if (auto window = source.readChanges())
                return window;
    }
    return std::nullopt;
}

bool closesWithin(ActiveWindowSource& source)
{
    // Same loop as nextWindow, but every report is discarded; this keeps the source reading until
    // it sees the end of the stream or bad data, and the result is whether it closed within three
    // seconds.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end && !source.closed()) {
        pollfd wait{source.fd(), POLLIN, 0};
        if (::poll(&wait, 1, 100) == 1)
            static_cast<void>(source.readChanges());
    }
    return source.closed();
}

// The test's own executable name: the fake peers report this process's pid, and the tests expect
// this name after the one the desktop gives.
const std::string ownExecutable = std::filesystem::read_symlink("/proc/self/exe").filename().string();

// A sway tree with the focused window two levels down, on the second output.
const std::string swayTree = R"({"id":1,"type":"root","focused":false,"nodes":[
  {"id":2,"type":"output","name":"__i3","focused":false,"nodes":[]},
  {"id":3,"type":"output","name":"HDMI-A-1","focused":false,"nodes":[
    {"id":4,"type":"workspace","name":"1","focused":false,"nodes":[],"floating_nodes":[
      {"id":7,"type":"floating_con","name":"Terminal","focused":true,"app_id":"foot","pid":)"
                             + std::to_string(::getpid()) + R"(,"window_properties":null}]}]}]})";

// Recorded window events: a new Wayland window, its title, focus on an
// Xwayland window, then focus on a Wayland one.
const std::string swayEvents[] = {
    R"({"change":"new","container":{"id":9,"type":"con","name":"GIMP","focused":false,"app_id":"gimp"}})",
    R"({"change":"title","container":{"id":9,"type":"con","name":"GIMP 2","focused":false,"app_id":"gimp"}})",
    R"({"change":"focus","container":{"id":10,"type":"con","name":"Mozilla Firefox","focused":true,"app_id":null,)"
    R"("shell":"xwayland","window_properties":{"class":"firefox","instance":"Navigator","title":"Mozilla Firefox"}}})",
    R"({"change":"focus","container":{"id":9,"type":"con","name":"GIMP 2","focused":true,"app_id":"gimp",)"
    R"("shell":"xdg_shell"}})",
};

// Types shared by the scripts' request checks and the messages they send.
constexpr std::uint32_t kGetTree = 4, kSubscribe = 2, kWindowEvent = 0x80000003;

TEST(SwayActiveWindowSource, KnowsTheFocusedWindowFromTheTreeThenFollowsFocusEvents)
{
    test::TemporaryFolder folder;
    const std::string path = folder.file("sway-ipc.sock");
    FakePeer sway(path, [](int fd) {
        ASSERT_EQ(readRequest(fd), kGetTree);
        sendInPieces(fd, ipcMessage(kGetTree, swayTree), 4096);
        // The script asserts the order: the tree request first, then the subscription.
        ASSERT_EQ(readRequest(fd), kSubscribe);
        std::string events = ipcMessage(kSubscribe, R"({"success":true})");
        for (const std::string& event : swayEvents)
            events += ipcMessage(kWindowEvent, event);
        // Messages cut across reads, and several in one read.
        sendInPieces(fd, events.substr(0, events.size() - 200), 37);
        // The pause splits the stream 200 bytes before its end, wherever in a message that cut
        // falls, and the rest then arrives in one larger piece.
        std::this_thread::sleep_for(50ms);
        sendInPieces(fd, events.substr(events.size() - 200), 1000);
    });
    std::string error;
    auto source = SwayActiveWindowSource::connect(path, "sway", &error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(source->initialWindow());
    // foot is the app_id from the tree; the second name follows from the pid, which is this test
    // process.
    EXPECT_EQ(source->initialWindow()->names, (std::vector<std::string>{"foot", ownExecutable}));

    std::vector<std::vector<std::string>> seen;
    while (auto window = nextWindow(*source)) {
        seen.push_back(window->names);
        // Stops at the Wayland window's focus event, the last one sent.
        if (window->names == std::vector<std::string>{"gimp"})
            break;
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::vector<std::string>{"gimp"});
    // A read that takes several events at once reports the last focus.
    if (seen.size() == 2) {
        // When the Xwayland focus arrived in a read of its own, its names are the instance
        // followed by the class.
        EXPECT_EQ(seen[0], (std::vector<std::string>{"Navigator", "firefox"}));
    }
    EXPECT_FALSE(source->closed());

    // Closing the peer's end of the connection must leave the source closed.
    sway.hangUp();
    EXPECT_TRUE(closesWithin(*source));
}

TEST(SwayActiveWindowSource, APeerThatIsNoSwayOrRefusesTheSubscriptionIsLeft)
{
    // connects says whether connect() should succeed: the first two peers fail during the tree
    // exchange, the last two get through it and must make the source close later.
    struct Case {
        const char* what;
        std::function<void(int fd)> peer;
        bool connects;
    };
    const std::vector<Case> cases = {
        {"nothing answers the tree request", [](int fd) { readRequest(fd); }, false},
        {"an HTTP server", [](int fd) {
             readRequest(fd);
             sendInPieces(fd, "HTTP/1.1 400 Bad Request\r\n\r\n", 100);
         }, false},
        {"the subscription refused", [](int fd) {
             readRequest(fd);
             sendInPieces(fd, ipcMessage(kGetTree, "{}"), 100);
             readRequest(fd);
             sendInPieces(fd, ipcMessage(kSubscribe, R"({"success":false})"), 100);
         }, true},
        {"a length past any tree", [](int fd) {
             readRequest(fd);
             sendInPieces(fd, ipcMessage(kGetTree, "{}"), 100);
             readRequest(fd);
             // An empty window event whose length field is then overwritten with 0x7FFFFFFF, so
             // the header announces 2147483647 bytes that never come.
             std::string huge = ipcMessage(kWindowEvent, "");
             const std::uint32_t length = 0x7FFFFFFF;
             // Offset 6 is the length field, right after the six-byte magic.
             std::memcpy(huge.data() + 6, &length, 4);
             sendInPieces(fd, huge, 100);
         }, true},
    };
    for (const Case& c : cases) {
        test::TemporaryFolder folder;
        const std::string path = folder.file("ipc.sock");
        // Held in an optional so the peer, and with it its thread, can be destroyed at a chosen
        // point in each case.
        std::optional<FakePeer> peer;
        peer.emplace(path, c.peer);
        std::string error;
        auto source = SwayActiveWindowSource::connect(path, "i3", &error);
        if (!c.connects) {
            EXPECT_FALSE(source) << c.what;
            // A failed connect must explain itself in these words, whichever of the two ways the
            // peer went wrong.
            EXPECT_NE(error.find("did not answer as i3 does"), std::string::npos) << c.what << ": " << error;
            peer.reset();
            continue;
        }
        ASSERT_TRUE(source) << c.what << ": " << error;
        EXPECT_TRUE(closesWithin(*source)) << c.what;
        peer.reset();
    }
}

TEST(HyprlandActiveWindowSource, AsksForTheWindowInFrontThenFollowsActiveWindowLines)
{
    test::TemporaryFolder folder;
    // The request socket takes one request, answers it and shuts down writing, so the source sees
    // where the reply ends.
    FakePeer requests(folder.file(".socket.sock"), [](int fd) {
        char request[64] = {};
        ASSERT_GT(::recv(fd, request, sizeof(request) - 1, 0), 0);
        ASSERT_STREQ(request, "j/activewindow");
        // The reply goes out 16 bytes at a time, so it arrives over several reads.
        sendInPieces(fd, R"({"address":"0x5f3a","class":"kitty","initialClass":"kitty","title":"~","pid":)"
                             + std::to_string(::getpid()) + "}",
                     16);
        ::shutdown(fd, SHUT_WR);
    });
    FakePeer events(folder.file(".socket2.sock"), [](int fd) {
        sendInPieces(fd,
                     "workspace>>2\nactivewindow>>kitty,~/src\nactivewindowv2>>5f3a\n"
                     "activewindow>>firefox,Pelmo, the mouse — Mozilla Firefox\nfocusedmon>>DP-1,2\n",
                     11);
    });
    std::string error;
    auto source = HyprlandActiveWindowSource::connect(folder.path(), &error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(source->initialWindow());
    // kitty is the class from the reply; the second name follows from the pid, which is this test
    // process.
    EXPECT_EQ(source->initialWindow()->names, (std::vector<std::string>{"kitty", ownExecutable}));

    std::optional<ActiveWindow> last;
    while (auto window = nextWindow(*source)) {
        last = window;
        // The title in that line holds commas, yet only the part before the first comma is
        // expected as a name.
        if (window->names == std::vector<std::string>{"firefox"})
            break;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->names, std::vector<std::string>{"firefox"});

    // Hanging up the event socket alone is enough for the source to count as closed.
    events.hangUp();
    EXPECT_TRUE(closesWithin(*source));
}

TEST(HyprlandActiveWindowSource, WithoutItsEventSocketThereIsNoSource)
{
    test::TemporaryFolder folder;
    std::string error;
    // The folder holds neither socket, and the error must name the event socket.
    EXPECT_FALSE(HyprlandActiveWindowSource::connect(folder.path(), &error));
    EXPECT_NE(error.find(".socket2.sock"), std::string::npos) << error;
}

} // namespace
} // namespace pelmo::platform
