#pragma once

#include <string>
#include <string_view>

#include "ui/resources/ResourceModule.h"

namespace pelmo::ui {

// The resource settings every window shares: the program module, the
// module that holds layouts and resource images, the skin folder that image
// and layout file names are relative to, and an optional zip archive in that
// folder to read files from instead.
struct UIResourceSettings {
    const ResourceModule* program = nullptr;
    const ResourceModule* layout = nullptr;
    std::string skinFolder;
    std::string skinArchive;
};

// Access to the settings of the application object (UIApplication), which
// owns them and installs them for its lifetime. Without one, every setting
// reads as unset and setting one changes nothing. Set at start-up and on a
// change of language; used on the UI thread only.
class UIResources {
public:
    // The application object's settings, or none.
    static void Install(UIResourceSettings* settings);
    [[nodiscard]] static bool Installed();

    static void SetProgramModule(const ResourceModule* module);
    static const ResourceModule* GetProgramModule();
    // The layout module; the program module when none is set.
    static void SetLayoutModule(const ResourceModule* module);
    static const ResourceModule* GetLayoutModule();
    // The folder of the program module's file, with its trailing separator;
    // empty when no program module is set.
    static std::string GetModuleFolder();

    // Stores the folder with a separator appended unless it is empty or
    // already ends in one ("/" or "\"), so that file names can be added to it.
    static void SetSkinFolder(std::string_view path);
    static const std::string& GetSkinFolder();
    static void SetSkinArchive(std::string_view name);
    static const std::string& GetSkinArchive();
};

} // namespace pelmo::ui
