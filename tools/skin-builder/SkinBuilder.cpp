/*
 * Turns parsed recipes into one skin folder in a fixed order: load the words, fill each chosen
 * picture's SVG template, pack the results into one atlas document, run the external rasteriser
 * once on it, then decode the PNG it writes. Each picture's rectangle is then cut out and encoded.
 * Three parallel vectors keep picture, filled text and size at the same index, which is also the
 * index of that picture's atlas place. Every failure stops the build and leaves its reason in
 * error when one is given.
 */
#include "SkinBuilder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>

#include "BmpWriter.h"
#include "SkinAtlas.h"
#include "platform/files/AtomicFile.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontSystem.h"
#include "platform/graphics/PngWriter.h"
#include "ui/resources/ImageDecoder.h"

extern char** environ;

namespace pelmo::tools {

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[nodiscard]] std::optional<std::string> readText(const std::string& path)
{
    auto bytes = platform::readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Texts are measured at this size and scaled, so that rounding to whole
// pixels hardly matters.
constexpr int kMeasuringSize = 100;

// The width of a text as the rasteriser will set it: the first face of the
// language's font list (fontconfig adds the faces for characters it lacks).
double measureText(const std::string& fontList, const std::string& text, double size, bool bold)
{
    // Up to the first comma, or the whole list when it has none: "A,B" gives "A".
    std::string face = fontList.substr(0, fontList.find(','));
    auto font = platform::FontSystem::instance().open({face, kMeasuringSize, bold, false, false});
    // Scales linearly from the measuring size: a text 250 wide at size 100 is 30 wide at size 12.
    return font->measure(text) * size / kMeasuringSize;
}

} // namespace

bool SkinBuilder::rasterise(const std::string& rasteriser, const std::string& svgPath, const std::string& pngPath,
                            std::string* error)
{
    std::string format = "--format=png";
    std::string output = "--output=" + pngPath;
    std::string input = svgPath;
    // argv[0] is the program path. posix_spawn does not search PATH, so rasteriser must name the
    // file itself.
    char* arguments[] = {const_cast<char*>(rasteriser.c_str()), format.data(), output.data(), input.data(), nullptr};
    pid_t child = 0;
    if (int problem = posix_spawn(&child, rasteriser.c_str(), nullptr, nullptr, arguments, environ); problem != 0) {
        if (error)
            *error = "cannot start " + rasteriser + " (" + std::strerror(problem) +
                     "); install librsvg2-bin (scripts/setup)";
        return false;
    }
    int status = 0;
    // Retries the wait when a signal interrupts it, so the child's status is not lost to EINTR.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            if (error)
                *error = "lost track of " + rasteriser;
            return false;
        }
    }
    // A child killed by a signal counts as a failure, as does any non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error)
            *error = rasteriser + " could not draw " + svgPath + " (see its message above)";
        return false;
    }
    return true;
}

bool SkinBuilder::build(const SkinRecipes& recipes, const SkinBuildOptions& options, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };

    WordTable words;
    if (!words.load(options.wordsFile, error))
        return false;

    std::map<std::string, std::string, std::less<>> sources;
    // Caches successful reads by their path relative to the art folder, so a template included by
    // many pictures is read once. Failed reads are not cached.
    auto readSource = [&](const std::string& path) -> std::optional<std::string> {
        if (auto cached = sources.find(path); cached != sources.end())
            return cached->second;
        std::optional<std::string> text = readText(options.artFolder + "/" + path);
        if (text)
            sources.emplace(path, *text);
        return text;
    };
    // Falls back to DejaVu Sans when the word table has no font entry.
    const std::string fontList = words.find("font").value_or("DejaVu Sans");
    SkinTemplate filler(words, readSource, [&](const std::string& text, double size, bool bold) {
        return measureText(fontList, text, size, bold);
    });

    std::vector<const SkinPicture*> chosen;
    std::vector<std::string> filled;
    std::vector<SkinAtlas::Place> sizes;
    for (const SkinPicture& picture : recipes.pictures()) {
        // Base-folder-only pictures are left out of other folders entirely, so they take no atlas
        // space there.
        if (picture.baseFolderOnly && !options.baseFolder)
            continue;
        std::optional<std::string> source = readSource(picture.source);
        if (!source)
            return fail(options.artFolder + "/" + picture.source + ": cannot read the source of " + picture.file);
        SkinTemplate::Values values = picture.values;
        // Every picture gets the words file's stem as its "words" value, for example "de" for
        // words/de.tsv. This overrides any recipe value of that name.
        values["words"] = std::filesystem::path(options.wordsFile).stem().string();
        std::string text;
        if (!filler.expand(*source, picture.source + " (" + picture.file + ")", values, text, error))
            return false;
        chosen.push_back(&picture);
        filled.push_back(std::move(text));
        sizes.push_back({0, 0, picture.width, picture.height});
    }

    SkinAtlas atlas;
    // Both limits of the image decoder must hold, since the sheet is read back through it. The
    // product is taken in long long so that two large sides cannot overflow int.
    if (!atlas.arrange(sizes, ui::ImageDecoder::maxSide) ||
        static_cast<long long>(atlas.width()) * atlas.height() > ui::ImageDecoder::maxPixels)
        return fail("the pictures do not fit in one drawing of at most " + std::to_string(ui::ImageDecoder::maxSide) +
                    " pixels a side and " + std::to_string(ui::ImageDecoder::maxPixels) + " pixels");
    std::string document;
    if (!atlas.compose(filled, document, error))
        return false;

    std::error_code ignored;
    std::filesystem::create_directories(options.workFolder, ignored);
    std::filesystem::create_directories(options.outputFolder, ignored);
    const std::string svgPath = options.workFolder + "/atlas.svg";
    const std::string pngPath = options.workFolder + "/atlas.png";
    if (!platform::writeFileAtomically(svgPath, bytesOf(document), error, platform::Durability::Unsynced,
                                       platform::NewFileAccess::Everyone))
        return false;
    if (!rasterise(options.rasteriser, svgPath, pngPath, error))
        return false;

    // A missing or unreadable PNG is reported as the rasteriser leaving nothing, even though
    // rasterise() returned true.
    auto drawn = platform::readWholeFile(pngPath, 256u << 20);
    if (!drawn)
        return fail(pngPath + ": the rasteriser left no picture");
    std::unique_ptr<ui::LoadedImage> sheet = ui::ImageDecoder::decode(*drawn, 0);
    // The decoded sheet must match the atlas size exactly, or every cut rectangle would be
    // misplaced.
    if (!sheet || sheet->width != atlas.width() || sheet->height != atlas.height())
        return fail(pngPath + ": the rasteriser's picture is not the " + std::to_string(atlas.width()) + "x" +
                    std::to_string(atlas.height()) + " drawing it was asked for");

    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const SkinPicture& picture = *chosen[i];
        const SkinAtlas::Place& place = atlas.places()[i];
        platform::Surface cut(picture.width, picture.height);
        // Copies the picture's rectangle, with right and bottom edges at x+width and y+height, to
        // the top left of a surface of the picture's size.
        cut.copyFrom(sheet->bitmap, platform::Rect{place.x, place.y, place.x + place.width, place.y + place.height},
                     0, 0);
        // The file's extension, checked when the manifest was parsed, picks the encoder.
        std::vector<std::uint8_t> bytes = picture.format == SkinPicture::Format::Bmp
                                              ? BmpWriter::encode(cut)
                                              : platform::PngWriter::encode(cut);
        // An empty result means the encoder failed; it stops the build before that file is
        // written.
        if (bytes.empty())
            return fail("cannot encode " + picture.file);
        if (!platform::writeFileAtomically(options.outputFolder + "/" + picture.file, bytes, error,
                                           platform::Durability::Unsynced, platform::NewFileAccess::Everyone))
            return false;
    }
    return true;
}

} // namespace pelmo::tools
