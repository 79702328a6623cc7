#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/settings/SettingsStore.h"

namespace pelmo::tools {

// What a settings file holds, told by its extension: .zrp one profile, .zrm
// the macros, anything else the whole store (an AllProfile file).
enum class SettingsKind { Store, Profile, Macros };
SettingsKind settingsKindOfPath(const std::string& path);
// The kind whose record is exactly `size` bytes long, if any. The three
// records differ in size, so a file of one of these sizes is known whatever
// it is called (the data folder's macro file has no extension).
[[nodiscard]] std::optional<SettingsKind> settingsKindOfSize(std::uintmax_t size);
// An existing file's kind: by its size where that names one, else by its
// extension (a shorter file is read into the front of its record).
SettingsKind settingsKindOfFile(const std::string& path);
// "whole settings", "a profile file", "a macro file".
const char* settingsKindName(SettingsKind kind);

// The readable JSON form of the program's settings files, for users who edit
// and version them. Every field of the records appears with its value, so
// that importing an export gives back the file byte for byte; only bytes the
// program never reads (past a count, after a text's end, reserved) come back
// as zero. Texts are strings when they are UTF-8, else {"hex": "..."}.
//
// `store` holds the file as the program loaded it; for a profile file its
// record is profile 0.
nlohmann::ordered_json exportSettings(const app::SettingsStore& store, SettingsKind kind);

// The name of a stored button function code as the JSON form and the
// summaries give it ("Left Click" ... "Disable"); none for another number.
[[nodiscard]] std::optional<std::string_view> functionName(std::int32_t code);
// The function code of a name, compared without regard to case, with a
// hyphen standing for a space ("dpi-up" is "DPI Up"); none for no function.
[[nodiscard]] std::optional<std::int32_t> functionCode(std::string_view name);

// How deep arrays and objects may nest in a settings JSON. The format itself
// needs six levels; the bound keeps a hostile file from costing the parser
// memory and time in proportion to its depth.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The largest settings JSON read. The largest export of a settings file
// (every macro slot full, every text escaped character by character) takes
// about 13 MB; the bound leaves room for a file edited with wider
// indentation, and names a larger file as too large rather than reading its
// front and calling that invalid.
inline constexpr std::size_t kMaxJsonBytes = 32u << 20;

// Parses a settings JSON. Its size and nesting are checked before the parser
// sees the text, so an over-large or over-deep file fails at once; the text
// must end with its JSON value (white space aside), so a file with something
// appended, a NUL and junk included, is refused. Nothing, with `error` ("is
// not valid JSON", ...) to follow the file's name, when the text cannot be
// used.
[[nodiscard]] std::optional<nlohmann::json> parseSettingsJson(std::span<const std::uint8_t> text, std::string& error);

// The reverse of the export: fills `store` (which must be all zero) from
// `json`. Every field is checked for its type, for being a whole number where
// one is meant, and for its range. Returns the kind found, or nothing with one
// line per bad field in `errors`.
[[nodiscard]] std::optional<SettingsKind> importSettings(const nlohmann::json& json, app::SettingsStore& store,
                                           std::vector<std::string>& errors);

} // namespace pelmo::tools
