#pragma once

#include <string>
#include <vector>

namespace pelmo::platform {

// Shows a web page in the user's browser. The program hands the page over
// and goes on; it never learns whether the browser came up.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the page could not be handed over; `error` (when given)
    // says why in words.
    [[nodiscard]] virtual bool open(const std::string& address, std::string* error = nullptr) = 0;
};

// The desktop's own choice of browser through xdg-open, started with an
// argument vector (never through a shell, so no address is ever read as a
// command) in a process of its own that the program does not wait for. The
// process is started through a short-lived intermediate child that the
// program reaps at once, so the opener is adopted by the system and no
// zombie is left behind however long the browser runs.
class XdgUrlOpener final : public UrlOpener {
public:
    // `program` is the launcher to run; empty looks xdg-open up on PATH at
    // each open, so that installing it later needs no restart.
    explicit XdgUrlOpener(std::string program = {});

    [[nodiscard]] bool open(const std::string& address, std::string* error = nullptr) override;

private:
    std::string program_;
};

// Records the addresses it was asked to open; for tests. With `refusal` set,
// every open fails with that reason.
class RecordingUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool open(const std::string& address, std::string* error = nullptr) override
    {
        opened.push_back(address);
        if (refusal.empty())
            return true;
        if (error)
            *error = refusal;
        return false;
    }

    std::vector<std::string> opened;
    std::string refusal;
};

} // namespace pelmo::platform
