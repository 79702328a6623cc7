#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelmo::platform {

// The protocol trace a user turns on with PELMO_TRACE=FILE. One line per
// event, appended with a single write so that several processes can share
// one file:
//   OPEN <path> | CLOSE | SET <len> <hex bytes> | GET <len> <hex bytes>
//   SLEEP <ms> | FAIL <what>
// GET shows the bytes the device returned.
class HidTrace {
public:
    // Opens `path` for appending (creating it for its owner only); a trace
    // that cannot be opened stays silent and says why in problem(). Only a
    // regular file is a trace: a link, a FIFO or a device is refused.
    explicit HidTrace(const std::string& path);
    // The trace PELMO_TRACE names; null when it names none.
    static std::unique_ptr<HidTrace> fromEnvironment();
    ~HidTrace();
    HidTrace(const HidTrace&) = delete;
    HidTrace& operator=(const HidTrace&) = delete;

    void line(std::string_view text);
    void transfer(std::string_view verb, const std::uint8_t* bytes, std::size_t length);
    // A protocol pause, whoever takes it: the library or the program's device link.
    void pause(std::uint32_t milliseconds);

    static std::string hex(const std::uint8_t* bytes, std::size_t length);

    // Why the trace cannot be written (a missing folder, a folder, a link, a
    // FIFO, no permission); empty while it can.
    const std::string& problem() const { return problem_; }

    // The same question asked before any trace is started, for callers that
    // refuse a bad trace file up front. The file is opened for appending to
    // find out, which creates a missing one.
    [[nodiscard]] static std::optional<std::string> problemWith(const std::string& path);

private:
    int fd_ = -1;
    std::string problem_;
};

} // namespace pelmo::platform
