#pragma once

#include <string>

#include "SkinRecipes.h"

namespace pelmo::tools {

// Where one skin folder comes from and goes to.
struct SkinBuildOptions {
    std::string artFolder;    // skins/art: the SVG sources and recipes
    std::string wordsFile;    // skins/words/<language>.tsv
    std::string outputFolder; // build/bin/PelmoSkin...
    std::string workFolder;   // scratch space for the atlas
    std::string rasteriser;   // the rsvg-convert program
    bool baseFolder = false;  // PelmoSkin, which also holds the window outline
};

// Builds one skin folder: fills every picture's source with the language's
// words, draws them all with one run of the rasteriser, and writes each
// picture as the PNG or 24-bit BMP file the manifest names.
class SkinBuilder {
public:
    [[nodiscard]] static bool build(const SkinRecipes& recipes, const SkinBuildOptions& options, std::string* error);

    // Runs the rasteriser on `svgPath`, writing `pngPath`; false with the
    // reason when it cannot be started or fails.
    [[nodiscard]] static bool rasterise(const std::string& rasteriser, const std::string& svgPath, const std::string& pngPath,
                          std::string* error);
};

} // namespace pelmo::tools
