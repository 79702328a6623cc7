/*
 * Turns the program's JSON automation dump into plain structs and looks things up in them.
 * parseDump reads every window and control field by name with nlohmann::json, so a missing key, a
 * wrong type or a truncated file makes it fail with the library's message in error. readDump reads
 * the file first and then parses it. The lookups scan in dump order and return the first match or
 * null.
 */
#include "DumpReader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pelmo::test {

const DumpedControl* DumpedWindow::control(std::string_view name) const
{
    // A linear scan, so when two controls share a name the earlier one wins.
    for (const DumpedControl& each : controls)
        if (each.name == name)
            return &each;
    return nullptr;
}

const DumpedWindow* Dump::window(std::string_view className) const
{
    for (const DumpedWindow& each : windows)
        if (each.className == className)
            return &each;
    return nullptr;
}

const DumpedControl* Dump::control(std::string_view name) const
{
    // Windows are searched in dump order, so a name found in two windows resolves to the one
    // listed first, whether or not it is shown.
    for (const DumpedWindow& each : windows)
        if (const DumpedControl* found = each.control(name))
            return found;
    return nullptr;
}

int Dump::shown(std::string_view className) const
{
    int count = 0;
    for (const DumpedWindow& each : windows)
        count += each.className == className && each.visible;
    return count;
}

std::optional<Dump> parseDump(const std::string& json, std::string* error)
{
    try {
        const nlohmann::json document = nlohmann::json::parse(json);
        Dump dump;
        // at() throws out_of_range for a missing key and get() throws type_error for a wrong type.
        // Both derive from json::exception and end in the catch below.
        dump.serial = document.at("serial").get<std::uint64_t>();
        dump.pid = document.at("pid").get<long>();
        for (const nlohmann::json& window : document.at("windows")) {
            DumpedWindow& into = dump.windows.emplace_back();
            into.handle = window.at("handle").get<std::string>();
            into.className = window.at("class").get<std::string>();
            into.x = window.at("x").get<int>();
            into.y = window.at("y").get<int>();
            into.width = window.at("width").get<int>();
            into.height = window.at("height").get<int>();
            into.visible = window.at("visible").get<bool>();
            for (const nlohmann::json& control : window.at("controls")) {
                DumpedControl& entry = into.controls.emplace_back();
                entry.name = control.at("name").get<std::string>();
                entry.className = control.at("class").get<std::string>();
                entry.x = control.at("x").get<int>();
                entry.y = control.at("y").get<int>();
                entry.width = control.at("width").get<int>();
                entry.height = control.at("height").get<int>();
                entry.visible = control.at("visible").get<bool>();
                entry.enabled = control.at("enabled").get<bool>();
                entry.selected = control.at("selected").get<bool>();
                entry.text = control.at("text").get<std::string>();
                // A null value leaves the optional empty, but the key itself must still be
                // present.
                if (!control.at("value").is_null())
                    entry.value = control.at("value").get<int>();
            }
        }
        return dump;
    } catch (const nlohmann::json::exception& failure) {
        if (error)
            *error = failure.what();
        return std::nullopt;
    }
}

std::optional<Dump> readDump(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file gets its own message, different from a parse failure.
    if (!file) {
        if (error)
            *error = "no file " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseDump(text.str(), error);
}

} // namespace pelmo::test
