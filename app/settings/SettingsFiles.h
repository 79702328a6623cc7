#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/settings/DataFolder.h"
#include "app/settings/ReadResult.h"
#include "app/settings/SettingsStore.h"

namespace pelmo::app {

// The settings files: config.ini (the interface language), profile/AllProfile
// (the whole store) and the single-profile .zrp files the user saves and
// loads. The files are the records' exact byte images with no header; a
// shorter file fills the front of its record and leaves the rest zero. A
// file is taken only when the record it gives holds every field in its range
// (SettingsRanges); a longer file, an empty one or one that fails the check
// changes nothing, and `lastError` names the first field out of range (the
// program's connect then sets the file aside, DamagedFile). Every write replaces its file
// atomically, so a failed write, or a process killed during one, leaves the
// previous file whole.
class SettingsFiles {
public:
    SettingsFiles(SettingsStore& store, DataFolder folder);

    // `languageIndex` from config.ini: 0 English, 1 Traditional Chinese,
    // 2 Simplified Chinese, 3 German; 0 when the file, the key or a value in
    // that range is missing.
    std::uint8_t readLanguage() const;
    // Stores the index as two digits ("01"), keeping the rest of the file.
    [[nodiscard]] bool writeLanguage(std::uint8_t languageIndex);

    // An empty path means profile/AllProfile in the data folder. Writes
    // return true when the whole file was written.
    [[nodiscard]] bool writeAllProfiles(const std::string& path = {});
    ReadResult readAllProfiles(const std::string& path = {});

    // Changes the five profiles of the saved profile/AllProfile with
    // `change` and writes the file back; the rest of the file, and the store,
    // stay as they are, since the file keeps what was last applied. True when
    // the file was rewritten or there is none; false, with the reason in
    // lastError(), when it could not be read or written.
    [[nodiscard]] bool changeSavedProfiles(const std::function<void(std::span<AppProfile, kProfileCount>)>& change);

    // Saving names profile `profile` (0..4) after the file (the name without
    // its folder, in `fileName`) once the file is written; a failed save
    // changes nothing. Loading replaces the whole record, name included.
    [[nodiscard]] bool saveProfileFile(const std::string& path, int profile);
    ReadResult loadProfileFile(const std::string& path, int profile);

    // Why the last failing operation failed, for diagnostics.
    const std::string& lastError() const { return lastError_; }
    const DataFolder& folder() const { return folder_; }

private:
    [[nodiscard]] bool failed(std::string reason);
    ReadResult readFailed(const std::string& path);
    // Fills `record` from a file's bytes; why they cannot be a `what` when
    // they are empty or longer than the record.
    static std::string imageProblem(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> record,
                                    std::string_view what);

    SettingsStore& store_;
    DataFolder folder_;
    std::string lastError_;
};

} // namespace pelmo::app
