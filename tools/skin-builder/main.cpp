// pelmo_skin_builder: draws one skin folder from the SVG sources.
//
//   pelmo_skin_builder --art DIR --manifest FILE --words FILE --out DIR --work DIR --rasteriser PROGRAM [--base]
//
// The build runs it once per language; see skins/README.md.

#include <cstdio>
#include <cstring>
#include <string>

#include "SkinBuilder.h"

int main(int argc, char** argv)
{
    using namespace pelmo::tools;
    SkinBuildOptions options;
    std::string manifest;
    // --base is the only option without a value. Every other option takes the next argument as its
    // value, even when that argument begins with "--".
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--base") {
            options.baseFolder = true;
            continue;
        }
        // A last argument such as a lone trailing --art exits with 2 here, before its name is
        // checked, so an unknown option in last place is reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "pelmo_skin_builder: %s needs a value\n", option.c_str());
            return 2;
        }
        std::string value = argv[++i];
        if (option == "--art")
            options.artFolder = value;
        else if (option == "--manifest")
            manifest = value;
        else if (option == "--words")
            options.wordsFile = value;
        else if (option == "--out")
            options.outputFolder = value;
        else if (option == "--work")
            options.workFolder = value;
        else if (option == "--rasteriser")
            options.rasteriser = value;
        else {
            std::fprintf(stderr, "pelmo_skin_builder: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // Every option but --base must be given. A repeated option keeps its last value.
    if (options.artFolder.empty() || manifest.empty() || options.wordsFile.empty() || options.outputFolder.empty() ||
        options.workFolder.empty() || options.rasteriser.empty()) {
        std::fputs("usage: pelmo_skin_builder --art DIR --manifest FILE --words FILE --out DIR --work DIR "
                   "--rasteriser PROGRAM [--base]\n",
                   stderr);
        return 2;
    }

    // Exit codes are 2 for a usage problem and 1 when loading the recipes or the build fails. The
    // recipes come from the manifest and the art folder's recipes.tsv. The build runs only after
    // the recipes load.
    SkinRecipes recipes;
    std::string error;
    if (!recipes.load(manifest, options.artFolder + "/recipes.tsv", &error) ||
        !SkinBuilder::build(recipes, options, &error)) {
        std::fprintf(stderr, "pelmo_skin_builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
