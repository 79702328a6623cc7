/*
 * Checks SwayPointerBackend against FakeSwaySocket listening on a temporary path. read() takes the
 * mouse's pointer entry from the listed inputs and turns its scroll factor and acceleration into
 * wheel lines and pointer speed. write() sends both settings in one run-command request and turns
 * a refused command, a missing mouse or an unreachable socket into an error text. FakeSwaySocket
 * answers each connection once, so the backend must connect afresh for every request.
 */
#include "platform/session/SwayPointerBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TemporaryFolder.h"

namespace pelmo::platform {
namespace {

// A stand-in for sway's IPC socket: it lists three inputs (the mouse's
// pointer, the keyboard half of the same mouse, another maker's mouse),
// records every command it is sent and answers each with `commandAnswer`.
class FakeSwaySocket {
public:
    explicit FakeSwaySocket(std::string path) : path_(std::move(path))
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        // If bind fails the listener never listens, and serve() ends at its first failed accept().
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            ::listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeSwaySocket()
    {
        // stopping_ is set before shutdown() wakes the blocked accept(), so the loop ends instead
        // of waiting for another client.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    // Returns a copy taken under the mutex, since serve() appends from its own thread.
    std::vector<std::string> commands()
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }

    std::string inputs = R"([
      {"identifier": "9503:4098:Pelmo_Gaming_Mouse", "type": "pointer", "vendor": 9503, "product": 4098,
       "scroll_factor": 2.0, "libinput": {"accel_speed": 0.4}},
      {"identifier": "9503:4098:Pelmo_Gaming_Mouse_Keyboard", "type": "keyboard", "vendor": 9503, "product": 4098},
      {"identifier": "1133:49277:Other_Mouse", "type": "pointer", "vendor": 1133, "product": 49277,
       "scroll_factor": 1.0, "libinput": {"accel_speed": -0.5}}
    ])";
    std::string commandAnswer = R"([{"success": true}, {"success": true}])";

private:
    void serve()
    {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            // A request header is 14 bytes. The first six are echoed back unchanged, followed by
            // the payload length at offset 6 and the message type at offset 10, in host byte
            // order.
            char header[14];
            if (::recv(client, header, sizeof header, MSG_WAITALL) == sizeof header) {
                std::uint32_t length = 0, type = 0;
                std::memcpy(&length, header + 6, 4);
                std::memcpy(&type, header + 10, 4);
                std::string payload(length, '\0');
                if (length)
                    ::recv(client, payload.data(), length, MSG_WAITALL);
                // Any request other than a run command, such as listing inputs, gets the inputs
                // list, and only run commands are recorded.
                std::string answer = inputs;
                if (type == SwayPointerBackend::kRunCommand) {
                    std::lock_guard lock(mutex_);
                    commands_.push_back(payload);
                    answer = commandAnswer;
                }
                const auto answerLength = static_cast<std::uint32_t>(answer.size());
                // The answer reuses the request's header with only the length replaced, so the
                // type is echoed.
                std::memcpy(header + 6, &answerLength, 4);
                ::send(client, header, sizeof header, MSG_NOSIGNAL);
                ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::string path_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

TEST(SwayPointerBackend, SendsTheSpeedAndScrollFactorToTheMousesPointerInputOnly)
{
    test::TemporaryFolder folder;
    FakeSwaySocket sway(folder.file("sway-ipc.sock"));
    SwayPointerBackend backend(folder.file("sway-ipc.sock"));

    // {700, 3, 10} becomes {700, 6, 14}. The double-click time is left as it was, 3 lines times
    // the mouse's factor 2.0 give 6, and accel 0.4 gives speed 10 + 0.4 × 10 = 14. The other
    // maker's mouse and the keyboard entry are not read.
    PointerValues read{700, 3, 10};
    backend.read(read);
    EXPECT_EQ(read, (PointerValues{700, 6, 14}));

    std::string error;
    ASSERT_TRUE(backend.write({450, 9, 16}, error)) << error;
    const std::vector<std::string> commands = sway.commands();
    ASSERT_EQ(commands.size(), 1u);
    // Speed 16 gives accel (16 − 10) / 10 = 0.6 and 9 lines give factor 9 / 3 = 3. Both go in one
    // command that names only the pointer input, and the inputs request is not counted.
    EXPECT_EQ(commands[0], "input \"9503:4098:Pelmo_Gaming_Mouse\" pointer_accel 0.6; "
                           "input \"9503:4098:Pelmo_Gaming_Mouse\" scroll_factor 3");
    // whyNot() gives a reason for a setting the backend cannot set (double-click time) and none
    // for one it can (wheel lines).
    EXPECT_TRUE(backend.whyNot(PointerSetting::DoubleClickTime));
    EXPECT_FALSE(backend.whyNot(PointerSetting::WheelLines));
}

TEST(SwayPointerBackend, ReportsWhatTheCompositorRefusedOrLacks)
{
    test::TemporaryFolder folder;
    const struct {
        const char* what;
        std::string inputs;
        std::string answer;
        std::string error;
    } cases[] = {
        {"a refused command", "", R"([{"success": true}, {"success": false, "error": "Invalid factor"}])",
         "the compositor refused an input command: Invalid factor"},
        {"the mouse not among the inputs", "[]", "",
         "the compositor does not list the mouse among its inputs; plug it in and apply again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round binds the same path afresh, so its socket file is unlinked at the end; bind
        // would otherwise fail on the leftover file.
        FakeSwaySocket sway(folder.file("sway-ipc.sock"));
        // An empty field keeps FakeSwaySocket's usual list or answer.
        if (!c.inputs.empty())
            sway.inputs = c.inputs;
        if (!c.answer.empty())
            sway.commandAnswer = c.answer;
        std::string error;
        EXPECT_FALSE(SwayPointerBackend(folder.file("sway-ipc.sock")).write({450, 9, 16}, error));
        EXPECT_EQ(error, c.error);
        ::unlink(folder.file("sway-ipc.sock").c_str());
    }
    std::string error;
    // No socket exists at this path, so connecting fails and the error names the path.
    EXPECT_FALSE(SwayPointerBackend(folder.file("gone.sock")).write({450, 9, 16}, error));
    EXPECT_NE(error.find("cannot connect to the compositor's IPC socket " + folder.file("gone.sock")),
              std::string::npos)
        << error;
}

} // namespace
} // namespace pelmo::platform
