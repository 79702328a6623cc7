#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SkinTemplate.h"

namespace pelmo::tools {

// One picture of the skins: what the manifest says of it and how it is drawn.
struct SkinPicture {
    enum class Format { Png, Bmp };

    std::string file;         // the exact file name, blanks included
    int width = 0;
    int height = 0;
    bool baseFolderOnly = false; // only in PelmoSkin (the window outline)
    Format format = Format::Png;
    std::string source;          // the SVG template, relative to the art folder
    SkinTemplate::Values values; // the recipe's values, plus width, height and file
};

// Joins the manifest (skins/pictures.tsv: file, width, height, folders, use)
// with the recipes (skins/art/recipes.tsv: file, template, values). A recipe
// line's values are blank-separated name=value pairs; "@name" brings in the
// values of a preset line "@name<TAB>pairs" given earlier, so that states
// such as "normal" and "hot" are defined once for every button.
class SkinRecipes {
public:
    [[nodiscard]] bool parse(std::string_view manifest, std::string_view recipes, std::string* error);
    [[nodiscard]] bool load(const std::string& manifestPath, const std::string& recipesPath, std::string* error);

    const std::vector<SkinPicture>& pictures() const { return pictures_; }

private:
    std::vector<SkinPicture> pictures_;
};

} // namespace pelmo::tools
