#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::test {

// The automation dump (PELMO_UI_DUMP) as the tests read it back.
struct DumpedControl {
    std::string name;
    std::string className;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool enabled = false;
    bool selected = false;
    std::string text;
    std::optional<int> value;

    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

struct DumpedWindow {
    std::string handle;
    std::string className;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    std::vector<DumpedControl> controls;

    // The first control of that name, or none.
    const DumpedControl* control(std::string_view name) const;
};

struct Dump {
    std::uint64_t serial = 0;
    long pid = 0;
    std::vector<DumpedWindow> windows;

    // The first window of that class (the top of the stack first), or none.
    const DumpedWindow* window(std::string_view className) const;
    // The first control of that name in any window, or none.
    const DumpedControl* control(std::string_view name) const;
    // The shown windows of a class.
    int shown(std::string_view className) const;
};

// Parses a dump; none, with `error` set, when it is not one (a partial file
// fails here).
std::optional<Dump> parseDump(const std::string& json, std::string* error = nullptr);
// Reads and parses the file; none when it is missing or no dump.
std::optional<Dump> readDump(const std::string& path, std::string* error = nullptr);

} // namespace pelmo::test
