#include "RestoreSession.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/link/ProfileConversion.h"
#include "app/settings/SettingsStore.h"
#include "platform/files/AtomicFile.h"

namespace pelmo::tools {

namespace {

int refuse(const std::string& line)
{
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return 1;
}

} // namespace

int restoreSession(CtlSession& session)
{
    // No data folder, or one without settings: nothing was ever applied, so
    // there is nothing to put back.
    const std::string path = session.data.allProfilePath();
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        return 0;

    // A settings file that cannot be read is the file's fault; the session
    // keeps what it has rather than taking values from a guess.
    const std::string keep = "; the session's pointer settings were left as they are. Apply the settings "
                             "again in PelmoMice, or take them from the mouse with 'pelmoctl read'";
    if (auto problem = platform::notARegularFile(path))
        return refuse(*problem + keep);
    // A file cut inside the profiles fails the reader's check: the zeros in
    // place of what it lost would become the slowest pointer and the longest
    // double-click.
    if (session.files.readAllProfiles() != app::ReadResult::Ok)
        return refuse(session.files.lastError() + keep);

    // The profile the mouse uses after the program's apply, and the values
    // that apply gave the session.
    const int active = app::settleActiveProfile(*session.store);
    const platform::PointerValues values = app::pointerValues(session.store->profiles[active - 1]);
    if (session.pointer->read() == values)
        return 0;

    if (!session.pointer->desktop())
        return refuse("there is no desktop session to give the pointer settings to (neither $DISPLAY nor a "
                      "Wayland desktop is set), so nothing was changed; run 'pelmoctl restore-session' inside the "
                      "desktop session");
    std::string why;
    if (!session.pointer->write(values, &why))
        return refuse("the session's pointer settings were not restored: " + why);
    if (!session.options.quiet)
        std::printf("profile %d's pointer settings restored: pointer speed %u, double-click time %u ms, "
                    "wheel lines %u\n",
                    active, values.pointerSpeed, values.doubleClickTimeMs, values.wheelScrollLines);
    if (const std::string untaken = platform::describeUntaken(session.pointer->untaken()); !untaken.empty())
        std::fprintf(stderr, "pelmoctl: note: %s\n", untaken.c_str());
    return 0;
}

} // namespace pelmo::tools
