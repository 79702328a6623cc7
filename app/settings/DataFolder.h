#pragma once

#include <functional>
#include <string>

namespace pelmo::app {

// Where the program keeps its data: profile/ (AllProfile, Macros, Names),
// macro_files/ and config.ini. That is the program folder when the program
// runs in place (portable use, the build tree) and the folder is writable,
// else $XDG_DATA_HOME/pelmo/ (by default ~/.local/share/pelmo/); `--home DIR`
// overrides both. An installed program never keeps data beside itself, even
// in a prefix the user may write to (~/.local, a staging folder). All paths
// end folders with '/'.
class DataFolder {
public:
    // What the choice depends on, given explicitly so tests can vary it.
    struct Environment {
        std::string xdgDataHome; // $XDG_DATA_HOME, empty when unset
        std::string home;        // $HOME, empty when unset
        std::function<bool(const std::string& folder)> isWritable;

        // The running process's environment and the file system's answer.
        static Environment current();
    };

    // Whether the program runs from its build tree (or a copy of it) or from
    // an installed tree.
    enum class Placement { InPlace, Installed };

    // `homeOverride` is the folder given with --home, empty when none.
    static DataFolder choose(const std::string& programFolder, const Environment& environment,
                             const std::string& homeOverride = {}, Placement placement = Placement::InPlace);
    // The running program's data folder: its own install layout and environment.
    static DataFolder forThisProgram(const std::string& homeOverride);

    explicit DataFolder(std::string folder);

    const std::string& path() const { return folder_; }
    std::string profileFolder() const { return folder_ + "profile/"; }
    std::string macroFilesFolder() const { return folder_ + "macro_files/"; }
    std::string allProfilePath() const { return folder_ + "profile/AllProfile"; }
    std::string macroStorePath() const { return folder_ + "profile/Macros"; }
    std::string profileNamesPath() const { return folder_ + "profile/Names"; }
    std::string configPath() const { return folder_ + "config.ini"; }

    // Creates the data folder with profile/ and macro_files/ where missing,
    // each for its owner only, and closes profile/ and macro_files/ to other
    // users where an older version left them open. False, with the reason in
    // `error`, when one cannot be created.
    [[nodiscard]] bool createFolders(std::string* error = nullptr) const;

private:
    std::string folder_;
};

} // namespace pelmo::app
