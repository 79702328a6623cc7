/*
 * Parses the two tab-separated tables into one SkinPicture per manifest line. The manifest is read
 * first, which fixes the pictures, their order, their sizes and a map from file name to index. The
 * recipes are read second, line by line, so a preset can only be used by lines below it. Parsing
 * stops at the first error, reported as table name, line number and reason. It succeeds only when
 * every manifest picture has exactly one recipe.
 */
#include "SkinRecipes.h"

#include <charconv>
#include <map>

#include "TabSeparatedLines.h"
#include "platform/files/AtomicFile.h"

namespace pelmo::tools {

namespace {

// The largest picture side the skins use; anything beyond is a typing error.
constexpr int kMaxSide = 4096;

using Line = TabSeparatedLines::Line;

[[nodiscard]] bool readSide(std::string_view text, int& side)
{
    // Takes the whole text or nothing: "64" passes, while "64px", " 64", "0" and "5000" all fail.
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), side);
    return problem == std::errc() && end == text.data() + text.size() && side > 0 && side <= kMaxSide;
}

// Adds the blank-separated pairs of `text` to `values`, expanding presets.
[[nodiscard]] bool readValues(std::string_view text, const std::map<std::string, SkinTemplate::Values, std::less<>>& presets,
                SkinTemplate::Values& values, std::string& why)
{
    while (!text.empty()) {
        std::size_t blank = text.find(' ');
        std::string_view pair = text.substr(0, blank);
        // Splits on single blanks, so two blanks in a row leave an empty pair, which is skipped
        // below.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (pair.empty())
            continue;
        if (pair.front() == '@') {
            auto preset = presets.find(pair.substr(1));
            if (preset == presets.end()) {
                why = "the preset " + std::string(pair) + " is not defined above";
                return false;
            }
            // Pairs apply in the order written, so a later pair overrides a preset: "@hot
            // fill=red" keeps the preset's other values but sets fill to red.
            for (const auto& [name, value] : preset->second)
                values[name] = value;
            continue;
        }
        // Splits at the first '=', so the value may itself contain '=' or be empty, but the name
        // may not be empty.
        std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            why = "expected name=value, found " + std::string(pair);
            return false;
        }
        values[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    }
    return true;
}

} // namespace

bool SkinRecipes::parse(std::string_view manifest, std::string_view recipes, std::string* error)
{
    auto fail = [&](const char* origin, int line, const std::string& why) {
        if (error)
            *error = std::string(origin) + ":" + std::to_string(line) + ": " + why;
        return false;
    };

    // Clearing first means a second call starts anew.
    pictures_.clear();
    std::map<std::string, std::size_t, std::less<>> byFile;
    for (const Line& line : TabSeparatedLines::split(manifest)) {
        if (line.fields.size() < 4)
            return fail("pictures.tsv", line.number, "expected file, width, height, folders and use");
        SkinPicture picture;
        picture.file = std::string(line.fields[0]);
        if (!readSide(line.fields[1], picture.width) || !readSide(line.fields[2], picture.height))
            return fail("pictures.tsv", line.number, picture.file + ": the size is not two numbers from 1 to 4096");
        // The fourth field must be exactly PelmoSkin or all; any further fields are not read.
        if (line.fields[3] == "PelmoSkin")
            picture.baseFolderOnly = true;
        else if (line.fields[3] != "all")
            return fail("pictures.tsv", line.number, picture.file + ": the folders are \"all\" or \"PelmoSkin\"");
        // The extension test is case-sensitive, so .PNG is rejected.
        if (picture.file.ends_with(".bmp"))
            picture.format = SkinPicture::Format::Bmp;
        else if (!picture.file.ends_with(".png"))
            return fail("pictures.tsv", line.number, picture.file + ": a picture is a .png or a .bmp file");
        if (!byFile.emplace(picture.file, pictures_.size()).second)
            return fail("pictures.tsv", line.number, picture.file + " is listed twice");
        // Set here so that no recipe can override them; the recipe loop below copies them over the
        // recipe's own values.
        picture.values["file"] = picture.file;
        picture.values["width"] = std::to_string(picture.width);
        picture.values["height"] = std::to_string(picture.height);
        pictures_.push_back(std::move(picture));
    }

    std::map<std::string, SkinTemplate::Values, std::less<>> presets;
    for (const Line& line : TabSeparatedLines::split(recipes)) {
        std::string why;
        // A preset may use @names of presets defined above it. These are expanded at once, so a
        // later redefinition does not change it. A name given twice keeps its last values for the
        // lines after it.
        if (line.fields[0].starts_with("@")) {
            if (line.fields.size() != 2)
                return fail("recipes.tsv", line.number, "a preset is its @name, a tab and its values");
            SkinTemplate::Values values;
            if (!readValues(line.fields[1], presets, values, why))
                return fail("recipes.tsv", line.number, why);
            presets[std::string(line.fields[0].substr(1))] = std::move(values);
            continue;
        }
        if (line.fields.size() < 2 || line.fields.size() > 3)
            return fail("recipes.tsv", line.number, "expected file, template and values");
        auto at = byFile.find(line.fields[0]);
        if (at == byFile.end())
            return fail("recipes.tsv", line.number, std::string(line.fields[0]) + " is not in pictures.tsv");
        SkinPicture& picture = pictures_[at->second];
        // A non-empty source means an earlier recipe line already named this file.
        if (!picture.source.empty())
            return fail("recipes.tsv", line.number, picture.file + " has two recipes");
        picture.source = std::string(line.fields[1]);
        SkinTemplate::Values values;
        if (line.fields.size() == 3 && !readValues(line.fields[2], presets, values, why))
            return fail("recipes.tsv", line.number, why);
        // The manifest's size and name win over anything a recipe says.
        for (const auto& [name, value] : picture.values)
            values[name] = value;
        // Until now picture.values held only file, width and height from the manifest, so the
        // result is the recipe's values with those three forced.
        picture.values = std::move(values);
    }
    // Checked after all recipes, so the error names the first picture, in manifest order, that has
    // no recipe.
    for (const SkinPicture& picture : pictures_) {
        if (picture.source.empty()) {
            if (error)
                *error = "recipes.tsv: " + picture.file + " of pictures.tsv has no recipe";
            return false;
        }
    }
    return true;
}

bool SkinRecipes::load(const std::string& manifestPath, const std::string& recipesPath, std::string* error)
{
    auto manifest = platform::readWholeFile(manifestPath);
    auto recipes = platform::readWholeFile(recipesPath);
    if (!manifest || !recipes) {
        // When both reads fail, the manifest is the one named.
        if (error)
            *error = (manifest ? recipesPath : manifestPath) + ": cannot read it";
        return false;
    }
    // The views point into the two byte vectors, which live until parse() returns.
    return parse(std::string_view(reinterpret_cast<const char*>(manifest->data()), manifest->size()),
                 std::string_view(reinterpret_cast<const char*>(recipes->data()), recipes->size()), error);
}

} // namespace pelmo::tools
