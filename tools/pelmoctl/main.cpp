// pelmoctl: the Pelmo mouse from the command line.
//
//   pelmoctl [--emulate[=STATE]] [--trace FILE] [--home DIR] [--quiet] COMMAND ...
//   pelmoctl --version
//
// It loads pelmo_api by name at run time, as the desktop program does, and
// reads and writes the same settings files.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppsCommand.h"
#include "CommandStatus.h"
#include "CtlSession.h"
#include "FollowCommand.h"
#include "ProfileNameCommand.h"
#include "RestoreSession.h"
#include "SettingEdits.h"
#include "SettingsJson.h"
#include "SettingsSummary.h"
#include "app/keys/ButtonFunction.h"
#include "app/link/MouseSession.h"
#include "app/link/MouseTransfers.h"
#include "app/link/ProfileConversion.h"
#include "app/settings/StoreDefaults.h"
#include "app/settings/StoredText.h"
#include "platform/files/AtomicFile.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "platform/hid/HidTrace.h"

namespace {

using namespace pelmo;
using tools::CtlSession;
using tools::GlobalOptions;
using tools::SettingsKind;

// Exit statuses: 1 for a command that failed, 2 for a command line that is wrong. usage() and
// fail() return them, so each command can return their result directly.
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// Keyed by command name, with the empty key holding the general usage. main also treats this map's
// keys as the set of known commands, so every command needs an entry here.
const std::map<std::string, const char*> kUsageTexts = {
    {"", "usage: pelmoctl [--emulate[=STATE]] [--trace FILE] [--home DIR] [--quiet] COMMAND [ARGS]\n"
         "       pelmoctl --version\n"
         "\n"
         "commands:\n"
         "  info [--json]               whether the mouse is found, its firmware and current profile\n"
         "  show [--json] [--mouse | FILE]\n"
         "                              the settings, or the mouse's, as a readable summary\n"
         "  set [--profile N] [--no-apply | --verify] KEY=VALUE...\n"
         "                              change settings, save them and write them to the mouse\n"
         "  profile [N]                 show or select the mouse's active profile\n"
         "  profile-name [--json] [N [NAME]]\n"
         "                              show or set the profiles' names\n"
         "  read [--out FILE]           read the five profiles and the macros from the mouse\n"
         "  apply [--verify] [FILE]     write the settings to the mouse\n"
         "  apply --profile N FILE.zrp  load a profile file into profile N, then apply\n"
         "  lights on|off               switch the mouse's lighting\n"
         "  reset [--verify]            apply and save the factory settings\n"
         "  restore-session             put the active profile's pointer settings back into this session\n"
         "  follow [--verbose | --enable | --disable]\n"
         "                              select the profile of the application in front\n"
         "  apps list [--json] | add APP N | remove APP | default stay|N\n"
         "                              which profile follows which application\n"
         "  export INPUT OUTPUT.json    a settings, .zrp or .zrm file as JSON\n"
         "  import INPUT.json OUTPUT    JSON back into a settings, .zrp or .zrm file\n"
         "  unplug                      unplug the emulated mouse (--emulate only)\n"
         "  plug [--not-ready N]        plug the emulated mouse in again (--emulate only)\n"
         "\n"
         "options:\n"
         "  --emulate[=STATE]  use the emulated mouse, keeping its state in STATE\n"
         "                     (default: emulated-mouse.state in the data folder)\n"
         "  --trace FILE       append every report exchanged with the mouse to FILE\n"
         "  --home DIR         keep the settings in DIR instead of the data folder\n"
         "  --quiet            no progress display\n"
         "\n"
         "N, wherever a command takes a profile number, may also be a profile's name.\n"
         "Run 'pelmoctl COMMAND --help' for one command.\n"},
    {"info", "usage: pelmoctl info [--json]\n"
             "Says whether the mouse is found (and why not), its firmware version and its current\n"
             "on-board profile (1-5). Exits 1 when the mouse cannot be opened. With --json, one JSON\n"
             "object on standard output: {\"found\": true, \"firmware\": \"V1.23\", \"profile\": 1}, or\n"
             "{\"found\": false, \"reason\": \"...\"}.\n"},
    {"show", "usage: pelmoctl show [--json] [--mouse | FILE]\n"
             "Shows the settings in FILE (default: the data folder's settings and macros) as a summary:\n"
             "per profile whether it is enabled, the report rate, the DPI levels of each sensor mode,\n"
             "lift-off, angle snapping, the pointer levels and each button's function; then the macros\n"
             "with their events. FILE is a profile file (.zrp), a macro file (.zrm, or the data folder's\n"
             "profile/Macros) or a whole settings file, known by its size. With --mouse, the settings\n"
             "are read from the mouse and shown; nothing is saved. With --json, the JSON form that\n"
             "export writes, on standard output.\n"},
    {"set", "usage: pelmoctl set [--profile N] [--no-apply | --verify] KEY=VALUE...\n"
            "Changes settings of profile N (default: the active profile) in the data folder's settings,\n"
            "writes them to the mouse and, once the mouse took them, saves them. With --no-apply they\n"
            "are only saved. With --verify, every profile is read back after the write and compared\n"
            "with what was sent, as 'pelmoctl apply --verify' does. Every value is checked first;\n"
            "nothing changes unless all are valid.\n"
            "\n"
            "  enabled=on|off\n"
            "  rate=125|250|500|1000                  report rate in Hz\n"
            "  power-saving=off|60|120                seconds\n"
            "  dpi.optical=L1,L2,L3,L4                each 400, 800, 1600, 3200 or 4800\n"
            "  dpi.duvo=L1,L2,L3,L4                   the same for the DUVO mode\n"
            "  dpi.laser=L1,L2,L3,L4                  each X or XxY, multiples of 90 from 90 to 6030\n"
            "  lift-off=1..10  angle-snapping=1..10\n"
            "  wheel=1..10  double-click=1..10  pointer-speed=1..10\n"
            "  buttonB=FUNCTION                       B is 1-11; FUNCTION is one of\n"
            "      key:NAME                           a key by its name (A, F5, Space, Page Down, ...)\n"
            "      macro:N[:OPTION]                   macro N; OPTION is 1-99 (times), play-while-pressed\n"
            "                                         or toggle (default: once)\n"
            "      default | disable | left-click | right-click | scroll-wheel-click |\n"
            "      browser-forward | browser-backward | scroll-up | scroll-down | dpi-up | dpi-down |\n"
            "      dpi-level-switch | profile-select | double-click | triple-click | sniper-switch\n"},
    {"profile", "usage: pelmoctl profile [N]\n"
                "Without N, says which on-board profile (1-5) the mouse uses. With N, makes profile N\n"
                "the active one on the mouse and in the data folder's settings; a profile the mouse\n"
                "holds as disabled is refused. N may also be a profile's name (see profile-name).\n"},
    {"profile-name",
     "usage: pelmoctl profile-name [--json] [N [NAME]]\n"
     "Without N, lists the five profiles' names; with N, says profile N's name; with NAME, names\n"
     "profile N (an empty NAME removes its name). A name is at most 32 characters, is not a profile\n"
     "number and names one profile only; wherever pelmoctl takes a profile number, it takes a name.\n"
     "The names are kept in the data folder (profile/Names), never on the mouse. With --json, one\n"
     "JSON line: [{\"profile\": 1, \"name\": \"...\"}, ...], or one such object for N.\n"},
    {"follow",
     "usage: pelmoctl follow [--verbose | --enable | --disable]\n"
     "Makes the mouse's profile follow the application in front, by the rules that 'pelmoctl apps'\n"
     "sets: once a window has stayed in front for 300 ms, its rule's profile is selected on the mouse\n"
     "when the mouse uses another one. It runs until the desktop session ends or it is stopped\n"
     "(SIGINT, SIGTERM); one follower runs per session. It follows X11 (also the X11 programs of a\n"
     "Wayland session), sway, i3 and Hyprland; GNOME and KDE Plasma on Wayland do not tell programs\n"
     "which of their own windows is in front, so there only X11 programs are followed. With --verbose,\n"
     "each window change and each switch is logged on standard output. --enable and --disable add\n"
     "and remove the login autostart entry that starts it ($XDG_CONFIG_HOME/autostart).\n"},
    {"apps",
     "usage: pelmoctl apps list [--json]\n"
     "       pelmoctl apps add APP N\n"
     "       pelmoctl apps remove APP\n"
     "       pelmoctl apps default stay|N\n"
     "Which profile follows which application ($XDG_CONFIG_HOME/pelmo/applications.json). APP is an\n"
     "application as the desktop names it: its X11 WM_CLASS class or instance, its Wayland app_id,\n"
     "or its executable's name; case does not matter. add makes profile N follow APP (or changes\n"
     "APP's profile), remove drops APP's rule, default says what happens in front of an application\n"
     "no rule names: stay on the current profile, or select profile N. N is a profile number or name.\n"
     "With --json, list prints one JSON line: {\"rules\": [{\"application\": ..., \"profile\": N,\n"
     "\"name\": ...}], \"no_match\": \"stay\" or N}.\n"},
    {"read", "usage: pelmoctl read [--out FILE]\n"
             "Reads the five profiles and the macros from the mouse and writes all settings to FILE\n"
             "(default: profile/AllProfile in the data folder).\n"},
    {"apply", "usage: pelmoctl apply [--verify] [FILE]\n"
              "       pelmoctl apply --profile N FILE.zrp\n"
              "Writes the settings in FILE (default: profile/AllProfile in the data folder) to the mouse,\n"
              "selects the active profile and applies its pointer settings to this session; once the mouse\n"
              "took everything, the settings are saved in the data folder. FILE brings its own macros;\n"
              "otherwise the data folder's macro file is used. With --profile, the profile file is first\n"
              "loaded into profile N (1-5) of the data folder's settings. When a profile does not reach\n"
              "the mouse, pelmoctl says which did and which did not, saves nothing and exits 1.\n"
              "With --verify, every profile is read back after the write and compared with what was\n"
              "sent; each profile that differs is named with its differences, nothing is saved and\n"
              "pelmoctl exits 1.\n"},
    {"lights", "usage: pelmoctl lights on|off\n"
               "Switches the mouse's lighting on or off.\n"},
    {"reset", "usage: pelmoctl reset [--verify]\n"
              "Applies the factory settings to the mouse and saves them in the data folder; the macros\n"
              "are kept. With --verify, every profile is read back after the write and compared with\n"
              "what was sent, as 'pelmoctl apply --verify' does.\n"},
    {"restore-session",
     "usage: pelmoctl restore-session\n"
     "Puts the pointer speed, double-click time and wheel lines of the active profile in the data\n"
     "folder's settings back into this login session, which forgets them at logout; the desktop runs\n"
     "it at login. It never talks to the mouse. It is silent when there is nothing to do: no settings\n"
     "yet, or the session has them already. A settings file that cannot be read, or a session without\n"
     "an X display, is named on standard error; nothing changes and pelmoctl exits 1.\n"},
    {"export", "usage: pelmoctl export INPUT OUTPUT.json\n"
               "Writes a settings file as readable JSON. INPUT is a profile file (.zrp), a macro file\n"
               "(.zrm) or, by any other name, a whole settings file (AllProfile).\n"},
    {"import", "usage: pelmoctl import INPUT.json OUTPUT\n"
               "Turns the JSON form back into the file it came from. Every field is checked first;\n"
               "nothing is written unless all are valid. OUTPUT's extension must match the JSON's kind\n"
               "(.zrp for a profile, .zrm for macros, anything else for settings).\n"},
    {"unplug", "usage: pelmoctl --emulate[=STATE] unplug\n"
               "Unplugs the emulated mouse: it disappears from the system, and every program using the\n"
               "same state file sees it go. A transfer already running finishes first.\n"},
    {"plug", "usage: pelmoctl --emulate[=STATE] plug [--not-ready N]\n"
             "Plugs the emulated mouse in again; every program using the same state file sees it arrive.\n"
             "With --not-ready, its next N firmware-version replies say the firmware is not ready yet\n"
             "(version 0xCCCC), as a mouse that is still starting up does.\n"},
};

// Printed to stdout (asked for with --help) it returns 0; to stderr it returns kUsage. map::at
// throws for a name not in the map, so callers pass only known command names.
int usage(const std::string& command, FILE* stream = stderr)
{
    std::fputs(kUsageTexts.at(command), stream);
    return stream == stdout ? 0 : kUsage;
}

// Returns kFailure so that a command can end with "return fail(...)".
int fail(const std::string& line)
{
    std::fprintf(stderr, "pelmoctl: %s\n", line.c_str());
    return kFailure;
}

// --- commands that talk to the mouse ---------------------------------------

// One line of JSON. A reason from the library may hold a path that is not
// UTF-8; its bad bytes are replaced rather than stopping the output.
void printJsonLine(const nlohmann::ordered_json& value)
{
    // dump(-1) writes the value compactly on one line; the replace error handler substitutes
    // invalid UTF-8 instead of throwing.
    std::printf("%s\n", value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

// Takes no argument or only --json; anything else prints the usage.
int info(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.size() > 1 || (args.size() == 1 && args[0] != "--json"))
        return usage("info");
    const bool asJson = !args.empty();
    app::LinkResult result;
    std::uint16_t version = 0;
    std::uint8_t a = 0, b = 0, profile = 0;
    bool haveVersion = false, haveProfile = false;
    {
        // The braces bound the mouse session to the two queries; everything after them only prints
        // what was gathered.
        app::MouseSession mouse(session.library);
        if (!mouse.opened()) {
            // A mouse the system refuses this user is there all the same;
            // the reason on stderr says how to be let in.
            const std::string reason = session.notReachableReason();
            // A mouse the system refuses this user counts as found, so the JSON then says found
            // with permitted false, and the text form names the refusal.
            const bool refused = session.library.openState() == PELMO_OPEN_NOT_PERMITTED;
            if (asJson && refused)
                printJsonLine({{"found", true}, {"permitted", false}, {"reason", reason}});
            else if (asJson)
                printJsonLine({{"found", false}, {"reason", reason}});
            else
                std::printf(refused ? "mouse: found, but this user may not open it\n" : "mouse: not found\n");
            return session.mouseNotReachable();
        }
        // Both library calls are made whatever the first returns, since each is an argument; check
        // records a failing step in result and says whether the value can be shown.
        result = app::LinkResult::openedOk();
        haveVersion = mouse.check(result, app::LinkStep::QueryFirmware, session.library.getFirmwareInfo(&version, &a, &b));
        haveProfile = mouse.check(result, app::LinkStep::QueryProfile, session.library.getCurrentProfile(&profile));
    }

    if (asJson) {
        nlohmann::ordered_json out{{"found", true}};
        if (haveVersion)
            out["firmware"] = app::firmwareVersionForUser(version);
        // The library's profile number starts at 0; users see 1-5.
        if (haveProfile)
            out["profile"] = profile + 1;
        printJsonLine(out);
        // Whatever was read is printed even when a query failed; the exit status then comes from
        // linkFailed.
        return result.ok() ? 0 : session.linkFailed(result, {});
    }
    std::printf("mouse: found\n");
    if (haveVersion)
        std::printf("firmware: %s\n", app::firmwareVersionForUser(version).c_str());
    if (haveProfile)
        std::printf("profile: %d\n", profile + 1);
    return result.ok() ? 0 : session.linkFailed(result, {});
}

// Reads the five profiles and the macros from the mouse into the store: 0,
// or the exit status after saying what failed, ending with `consequence`.
int readIntoStore(CtlSession& session, const char* consequence)
{
    // Names and anything else the mouse does not keep come from the settings
    // the program already has; without them the mouse's own are enough.
    if (session.files.readAllProfiles() == app::ReadResult::Ok)
        session.link.noteSettingsLoaded();
    // Progress lives only for the read, so its display ends before any message is printed.
    app::LinkResult result;
    {
        tools::Progress progress(session.options, "Reading the mouse");
        result = session.link.readAllFromMouse(session.view);
    }
    // A mouse that could not be opened and a transfer that failed partway take different exit
    // paths.
    if (!result.opened)
        return session.mouseNotReachable();
    if (!result.ok())
        return session.linkFailed(result, consequence);
    return 0;
}

int readMouse(CtlSession& session, const std::vector<std::string>& args)
{
    // Takes --out FILE or --out=FILE; an empty path means the data folder's AllProfile file.
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i].starts_with("--out="))
            out = args[i].substr(6);
        else
            return usage("read");
    }
    if (const int status = readIntoStore(session, "nothing was saved"))
        return status;
    // The data folder is created only when writing to its default file; an --out path is written
    // as given.
    if (out.empty() && !session.data.createFolders())
        return fail("cannot create the data folder " + session.data.path());
    if (!session.files.writeAllProfiles(out))
        return fail(session.files.lastError());
    if (!session.options.quiet)
        std::printf("read 5 profiles and %d macros into %s\n", session.store->macroCount,
                    out.empty() ? session.data.allProfilePath().c_str() : out.c_str());
    return 0;
}

// Whether a file that is not a settings file starts like the JSON form.
[[nodiscard]] bool looksLikeJson(const std::string& path)
{
    // At most 4096 bytes are read, and the first byte that is not white space decides; an empty or
    // blank front means not JSON.
    const auto front = platform::readWholeFile(path, 4096);
    if (!front)
        return false;
    for (std::uint8_t byte : *front)
        if (!std::isspace(byte))
            return byte == '{';
    return false;
}

// Why a settings file was not taken, with the cause: what kind of file stands
// there when it is none to read, the JSON form pointed to import, else what
// reading it said (`why`, the reader's last error).
std::string readProblem(app::ReadResult result, const std::string& path, const std::string& why,
                        SettingsKind expected = SettingsKind::Store)
{
    // Causes are tried in order: not a regular file, the JSON form (only when the file could be
    // opened), a size that names another kind, the reader's own error, then a plain fallback.
    // Example: a profile file where whole settings are expected is named as a profile file by its
    // size.
    if (auto kind = platform::notARegularFile(path))
        return *kind;
    if (result != app::ReadResult::NotOpened && looksLikeJson(path))
        return path + " holds the JSON form, not a settings file; 'pelmoctl import " + path
               + " FILE' turns it into one";
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be read, or that fits no kind, leaves actual empty and skips this cause.
    if (auto actual = error ? std::nullopt : tools::settingsKindOfSize(size); actual && *actual != expected)
        return path + " is " + tools::settingsKindName(*actual) + " (by its size), not "
               + tools::settingsKindName(expected) + "; 'pelmoctl show " + path + "' shows it";
    if (!why.empty())
        return why;
    // Without any other cause, a file that could not be opened says so; one that opened is taken
    // to be empty.
    return result == app::ReadResult::NotOpened ? "cannot open " + path : path + " is empty";
}

// The data folder's macros, as the program loads them: a missing macro file
// leaves the macros the settings brought, and one that cannot be read is an
// error, since saving after the apply would replace it. `consequence` ends
// the error line.
[[nodiscard]] bool readSavedMacros(CtlSession& session, const char* consequence = "nothing was applied")
{
    std::error_code error;
    // Only a macro file known to be absent is skipped; when existence cannot be checked, the read
    // is tried and its error reported.
    if (!std::filesystem::exists(session.macros.macroStorePath(), error) && !error)
        return true;
    const app::ReadResult result = session.macros.readMacroStore();
    if (result == app::ReadResult::Ok)
        return true;
    fail(readProblem(result, session.macros.macroStorePath(), session.macros.lastError()) + "; " + consequence);
    return false;
}

// Reads every profile back after a write and compares it with what was
// sent; true when the mouse holds it all, else false after naming each
// profile that differs and how.
[[nodiscard]] bool verifyWrite(CtlSession& session)
{
    app::MouseComparison comparison;
    app::LinkResult result;
    {
        tools::Progress progress(session.options, "Reading the mouse back");
        // Every profile is read back and compared with what was sent; comparison holds the
        // differing lines per profile and the active profile both ways.
        result = session.link.compareWithMouse(comparison);
    }
    if (!result.ok()) {
        session.linkFailed(result, "the write could not be verified; the settings were not saved");
        return false;
    }
    if (comparison.same()) {
        if (!session.options.quiet)
            std::printf("verified: the mouse holds all five profiles as written\n");
        return true;
    }
    // Each differing profile is named with its lines before the final failure line, so one run
    // shows all the differences.
    for (std::size_t p = 0; p < app::kProfileCount; ++p) {
        if (comparison.differences[p].empty())
            continue;
        std::fprintf(stderr, "pelmoctl: profile %zu differs from what was written:\n", p + 1);
        for (const std::string& line : comparison.differences[p])
            std::fprintf(stderr, "  %s\n", line.c_str());
    }
    if (comparison.activeProfileSent != comparison.activeProfileRead)
        std::fprintf(stderr, "pelmoctl: profile %d was selected, but the mouse uses profile %d\n",
                     comparison.activeProfileSent, comparison.activeProfileRead);
    fail("the mouse does not hold what was written; the settings were not saved");
    return false;
}

// Saves the settings (and, with `withMacros`, the macros) in the data
// folder; nothing when all was written, else which file failed and why.
[[nodiscard]] std::optional<std::string> savingProblem(CtlSession& session, bool withMacros)
{
    // The order is folders, then the settings, then the macros; when only the macros fail, the
    // message says the settings were saved.
    std::string error;
    if (!session.data.createFolders(&error))
        return error;
    if (!session.files.writeAllProfiles())
        return session.files.lastError();
    if (withMacros && !session.macros.writeMacroStore())
        return "the settings were saved, but not the macros: " + session.macros.lastError();
    return std::nullopt;
}

// The mouse refuses a profile whose macros together exceed what it holds for
// one profile, and keeps only the front of a macro longer than it holds.
// Says so before anything is written, naming the macros; false when a
// profile would be refused, since then the mouse would end up half written.
[[nodiscard]] bool macrosFitTheMouse(const CtlSession& session)
{
    // All cuts are gone through before returning, so every macro problem is reported in one run.
    bool fit = true;
    const app::SettingsStore& store = *session.store;
    const auto macroName = [&store](std::size_t slot) {
        return "macro " + std::to_string(slot + 1) + " \""
            + app::displayText(app::fieldText(store.macros[slot].name)) + "\"";
    };
    // A cut with a slot of 0 or more is one macro longer than the mouse holds: a warning, and the
    // write goes on. A negative slot marks a profile whose macros together are too many events,
    // which stops the write.
    for (const app::MacroCut& cut : app::macrosCutForMouse(store)) {
        if (cut.slot >= 0) {
            std::fprintf(stderr,
                         "pelmoctl: warning: profile %d plays %s of %zu events; the mouse keeps its first %zu\n",
                         cut.profile + 1, macroName(static_cast<std::size_t>(cut.slot)).c_str(), cut.events,
                         cut.kept);
            continue;
        }
        std::string played;
        // std::exchange sets the flag and returns its old value, so a macro on several buttons is
        // listed once; buttons 4 and 5 both on macro 2 give one "macro 2" entry.
        bool listed[app::kMacrosInUseLimit] = {};
        const app::AppProfile& profile = store.profiles[static_cast<std::size_t>(cut.profile)];
        for (std::size_t b = 0; b < app::kButtonCount; ++b) {
            const std::int32_t param = profile.buttonParam[b];
            // Parameters outside 1..kMacrosInUseLimit are skipped, which also keeps the index into
            // listed in range.
            if (profile.buttonFunction[b] != app::code(app::ButtonFunction::Macro) || param < 1
                || param > static_cast<std::int32_t>(app::kMacrosInUseLimit) || std::exchange(listed[param - 1], true))
                continue;
            played += (played.empty() ? "" : ", ") + macroName(static_cast<std::size_t>(param - 1));
        }
        fail("profile " + std::to_string(cut.profile + 1) + " plays macros of " + std::to_string(cut.events)
             + " events together (" + played + "); the mouse holds at most " + std::to_string(cut.kept)
             + " events of all the macros of one profile. Shorten them or give fewer buttons a macro");
        fit = false;
    }
    if (!fit)
        fail("nothing was written to the mouse");
    return fit;
}

// Writes the settings to the mouse and, once it took them all (and, with
// `verify`, holds them as sent), saves them as the program does after an
// apply; after a failed apply the data folder still describes the mouse as
// it was.
int applyAndSave(CtlSession& session, const char* what, bool verify = false)
{
    // The macro check runs before the mouse is touched, so a profile that would be refused leaves
    // the mouse unwritten.
    if (!macrosFitTheMouse(session))
        return kFailure;
    app::LinkResult result;
    {
        tools::Progress progress(session.options, what);
        result = session.link.applyAllToMouse(session.view);
    }
    // A refusal is reported with its own description, ahead of the not-reachable check.
    if (result.failedStep == app::LinkStep::Refused)
        return fail(result.describe() + "; the settings were not saved");
    if (!result.opened)
        return session.mouseNotReachable();
    if (!result.ok())
        return session.linkFailed(result, "the settings were not saved");
    // Verification comes before saving, so a mismatch leaves the data folder describing the mouse
    // as it was.
    if (verify && !verifyWrite(session))
        return kFailure;
    // The macros are saved too, since the apply wrote them to the mouse.
    if (auto problem = savingProblem(session, true))
        return fail("the mouse took the settings, but saving them failed: " + *problem);
    // The mouse and the data folder agree, but the session does not: the
    // command did not do all it was asked, and a script must learn so.
    if (!result.sessionError.empty())
        return fail("the mouse took the settings and they were saved, but this session's pointer settings were not "
                    "changed: " + result.sessionError
                    + (result.sessionUntaken.empty() ? "" : "; besides, " + result.sessionUntaken));
    // A setting the session did not take on its own is only a note; the command still exits 0.
    if (!result.sessionUntaken.empty())
        std::fprintf(stderr, "pelmoctl: note: %s\n", result.sessionUntaken.c_str());
    return 0;
}

// A profile number 1-5, or a profile's name, as the user gives it; 0 after
// saying what is wrong.
int profileNumber(CtlSession& session, const std::string& number, const char* what)
{
    // Returns the profile number 1-5, or 0 once the problem has been printed.
    return tools::profileArgument(session, number, what);
}

int applySettings(CtlSession& session, const std::vector<std::string>& args)
{
    int profile = 0;
    bool verify = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--profile" && i + 1 < args.size()) {
            // The assignment keeps the number; 0 means profileArgument has already said what is
            // wrong.
            if (!(profile = profileNumber(session, args[++i], "--profile")))
                return kFailure;
        } else if (args[i] == "--verify") {
            verify = true;
        } else if (args[i].starts_with("--")) {
            return usage("apply");
        } else {
            files.push_back(args[i]);
        }
    }
    // At most one file, and --profile needs exactly one: the profile file to load.
    if (files.size() > 1 || (profile && files.size() != 1))
        return usage("apply");

    // Settings files given on the command line must be regular files: reading
    // a FIFO would wait for a writer forever, a device might never end.
    for (const std::string& file : files)
        if (auto problem = platform::notARegularFile(file))
            return fail(*problem);
    // With --profile or no file the data folder's settings are the base; with --profile an empty
    // path goes to the reader, and the profile file is loaded into them afterwards.
    const std::string settingsPath = profile || files.empty() ? session.data.allProfilePath() : files[0];
    if (auto result = session.files.readAllProfiles(profile ? std::string() : settingsPath);
        result != app::ReadResult::Ok)
        return fail(readProblem(result, settingsPath, session.files.lastError()));
    // A settings file named on the command line brings its own macros.
    if ((profile || files.empty()) && !readSavedMacros(session))
        return kFailure;
    if (profile) {
        // The profile goes into index N-1; readProblem expects a profile, so a file whose size
        // names another kind is told as such.
        if (auto result = session.files.loadProfileFile(files[0], profile - 1); result != app::ReadResult::Ok)
            return fail(readProblem(result, files[0], session.files.lastError(), SettingsKind::Profile));
    }
    // The mouse is told to select the active profile that the loaded store names.
    session.link.setCurrentProfileNumber(static_cast<std::uint8_t>(session.store->activeProfile));
    return applyAndSave(session, "Writing the mouse", verify);
}

int setSettings(CtlSession& session, const std::vector<std::string>& args)
{
    int profile = 0;
    bool apply = true, verify = false;
    std::vector<std::string> edits;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--profile" && i + 1 < args.size()) {
            if (!(profile = profileNumber(session, args[++i], "--profile")))
                return kFailure;
        } else if (args[i] == "--no-apply") {
            apply = false;
        } else if (args[i] == "--verify") {
            verify = true;
        } else if (args[i].starts_with("--")) {
            return usage("set");
        } else {
            edits.push_back(args[i]);
        }
    }
    if (edits.empty())
        return usage("set");
    // The two flags contradict each other and count as a wrong command line, exit status 2.
    if (verify && !apply) {
        std::fprintf(stderr, "pelmoctl: --verify reads back what was written to the mouse, and --no-apply writes "
                             "nothing to it; give one of them\n");
        return kUsage;
    }

    const std::string path = session.data.allProfilePath();
    if (auto result = session.files.readAllProfiles(); result != app::ReadResult::Ok)
        return fail(readProblem(result, path, session.files.lastError())
                    + "; 'pelmoctl read' takes the settings from the mouse");
    if (!readSavedMacros(session, "nothing was changed"))
        return kFailure;
    const std::int32_t active = session.store->activeProfile;
    // --profile N edits index N-1; otherwise the stored active profile when it lies in 1..5, else
    // the first. Example: active 3 gives index 2; active 0 gives index 0.
    const int index = profile ? profile - 1 : active >= 1 && active <= 5 ? active - 1 : 0;
    bool valid = true;
    // Every edit is tried so that all bad values are reported; edits already made stay only in
    // memory, since nothing is saved or written when any failed.
    for (const std::string& edit : edits) {
        if (auto problem = tools::applySetting(edit, *session.store, static_cast<std::size_t>(index))) {
            std::fprintf(stderr, "pelmoctl: %s\n", problem->c_str());
            valid = false;
        }
    }
    if (!valid)
        return fail("nothing was changed");
    // With --no-apply only the settings file is written; the macros are left as they are.
    if (!apply) {
        if (auto problem = savingProblem(session, false))
            return fail(*problem);
        return 0;
    }
    session.link.setCurrentProfileNumber(static_cast<std::uint8_t>(session.store->activeProfile));
    return applyAndSave(session, "Writing the mouse", verify);
}

int profileCommand(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.size() > 1)
        return usage("profile");
    // 0 means no argument: the command only asks the mouse which profile it uses.
    const int wanted = args.empty() ? 0 : profileNumber(session, args[0], "profile");
    if (!args.empty() && !wanted)
        return kFailure;

    // The data folder's settings follow the mouse, so a damaged file stops
    // the command before the mouse is touched.
    const app::ReadResult saved = wanted ? session.files.readAllProfiles() : app::ReadResult::NotOpened;
    if (saved == app::ReadResult::Unusable)
        return fail(session.files.lastError() + "; nothing was changed");

    app::LinkResult result;
    std::uint8_t current = 0;
    bool disabled = false;
    {
        app::MouseSession mouse(session.library);
        if (!mouse.opened())
            return session.mouseNotReachable();
        result = app::LinkResult::openedOk();
        if (!wanted) {
            result.check(app::LinkStep::QueryProfile, session.library.getCurrentProfile(&current));
        } else {
            // A disabled profile is not one the mouse should switch to: the
            // program would give way to the first enabled one at its next apply.
            auto record = std::make_unique<DeviceProfile>();
            // The wanted profile is read first and selected only when it is enabled; a read that
            // fails selects nothing.
            if (result.check(app::LinkStep::ReadProfile, session.library.readProfile(wanted - 1, record.get()), wanted - 1)) {
                disabled = record->enabled == 0;
                if (!disabled)
                    result.check(app::LinkStep::SelectProfile, session.library.setCurrentProfile(wanted - 1), wanted - 1);
            }
            // current is set whether or not the selection succeeded; a failure returns before it
            // is printed.
            current = static_cast<std::uint8_t>(wanted - 1);
        }
    }
    if (!result.ok())
        return session.linkFailed(result, wanted ? "the data folder's settings were not changed" : "");
    if (disabled)
        return fail("profile " + std::to_string(wanted) + " is disabled on the mouse; 'pelmoctl set --profile "
                    + std::to_string(wanted) + " enabled=on' enables it");
    // The data folder's settings, when there are any, follow the mouse.
    if (saved == app::ReadResult::Ok) {
        session.store->activeProfile = wanted;
        if (!session.files.writeAllProfiles())
            return fail("the mouse uses profile " + std::to_string(wanted) + ", but saving the settings failed: "
                        + session.files.lastError());
    }
    // A query always prints the profile; a selection prints it unless --quiet.
    if (!wanted || !session.options.quiet)
        std::printf("profile: %d\n", current + 1);
    return 0;
}

int lights(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
        return usage("lights");
    const bool on = args[0] == "on";
    const app::LinkResult result = session.link.setLights(on);
    if (!result.opened)
        return session.mouseNotReachable();
    if (!result.ok())
        return session.linkFailed(result, {});
    // The data folder's settings, when there are any, keep the choice: the
    // program gives the mouse their lighting when it connects.
    if (session.files.readAllProfiles() == app::ReadResult::Ok && (session.store->lightsOn != 0) != on) {
        session.store->lightsOn = on ? 1 : 0;
        if (!session.files.writeAllProfiles())
            return fail(std::string("the mouse's lighting is ") + (on ? "on" : "off")
                        + ", but saving the settings failed: " + session.files.lastError());
    }
    return 0;
}

int reset(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.size() > 1 || (args.size() == 1 && args[0] != "--verify"))
        return usage("reset");
    // The macros outlive a reset; they come from the saved settings.
    static_cast<void>(session.files.readAllProfiles());
    if (!readSavedMacros(session))
        return kFailure;
    // The stored settings are replaced by the defaults before the mouse is touched; nothing is
    // saved until applyAndSave succeeds.
    app::restoreDefaults(*session.store, session.link);
    // The factory lighting is on; the saved settings say so only once the
    // mouse is lit, as the program's master reset leaves it.
    const app::LinkResult lit = session.link.setLights(true);
    if (!lit.opened)
        return session.mouseNotReachable();
    if (!lit.ok())
        return session.linkFailed(lit, "the settings were not changed");
    // After a reset the mouse selects profile 1.
    session.link.setCurrentProfileNumber(1);
    // Any argument that got this far is --verify.
    return applyAndSave(session, "Resetting the mouse", !args.empty());
}

// --- the JSON form ---------------------------------------------------------

// A file's bytes as its record holds them, unchecked, for the JSON form: an
// export shows a damaged file as it is, so that it can be looked at and
// mended. Its size must still be one the record can hold.
[[nodiscard]] bool loadFileAsStored(CtlSession& session, const std::string& input, SettingsKind kind)
{
    // The target record is chosen by kind: the whole store, profile 0's record, or the macro
    // file's bytes.
    std::span<std::uint8_t> record = app::storeBytes(*session.store);
    if (kind == SettingsKind::Profile)
        record = app::profileBytes(session.store->profiles[0]);
    else if (kind == SettingsKind::Macros)
        record = app::macroFileBytes(*session.store);
    // At most one byte more than the record is read, so a larger file is detected without reading
    // it all: for a record of N bytes, N+1 bytes mean too large. A shorter file fills the record's
    // front.
    const auto bytes = platform::readWholeFile(input, record.size() + 1);
    std::string problem;
    if (!bytes)
        problem = "cannot read " + input + ": " + std::strerror(errno);
    else if (bytes->empty())
        problem = input + " is empty";
    else if (bytes->size() > record.size())
        problem = input + " is larger than the " + std::to_string(record.size())
                  + "-byte file its extension names, so it is not one";
    if (!problem.empty()) {
        fail(problem);
        return false;
    }
    app::loadFileImage(record, *bytes);
    return true;
}

// Loads a settings, profile (.zrp) or macro (.zrm) file into the store, by its
// extension; false after saying what is wrong. Unless `asStored`, the file
// must be one the program can use.
[[nodiscard]] bool loadSettingsFile(CtlSession& session, const std::string& input, SettingsKind kind, bool asStored = false)
{
    // The regular-file check comes first, so that reading never waits on a FIFO or a device.
    if (auto problem = platform::notARegularFile(input)) {
        fail(*problem);
        return false;
    }
    if (asStored)
        return loadFileAsStored(session, input, kind);
    app::ReadResult result;
    switch (kind) {
    case SettingsKind::Profile:
        result = session.files.loadProfileFile(input, 0);
        break;
    case SettingsKind::Macros:
        result = session.macros.readMacroStore(input);
        // An unusable macro file with its own message is reported as that message; without one,
        // readProblem finds the cause.
        if (result == app::ReadResult::Unusable && !session.macros.lastError().empty()) {
            fail(session.macros.lastError());
            return false;
        }
        break;
    default:
        // Any other kind is read as whole settings from the given path.
        result = session.files.readAllProfiles(input);
    }
    if (result != app::ReadResult::Ok) {
        fail(readProblem(result, input,
                         kind == SettingsKind::Macros ? session.macros.lastError() : session.files.lastError(),
                         kind));
        return false;
    }
    return true;
}

int exportFile(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return usage("export");
    const std::string& input = args[0];
    // Writing the JSON would replace the input file itself, which is refused before anything is
    // read.
    if (platform::sameFile(input, args[1]))
        return fail(args[1] + " is the input file itself; name another file for the JSON");
    // The kind comes from the size where it names one, else from the extension; the file is loaded
    // unchecked so that a damaged one can still be exported.
    const SettingsKind kind = tools::settingsKindOfFile(input);
    if (!loadSettingsFile(session, input, kind, true))
        return kFailure;

    // Indented by two, with a final newline, and written in one step by writeFileAtomically.
    const std::string text = tools::exportSettings(*session.store, kind).dump(2) + "\n";
    std::string error;
    if (!platform::writeFileAtomically(args[1], {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                       &error))
        return fail(error);
    return 0;
}

int show(CtlSession& session, const std::vector<std::string>& args)
{
    bool asJson = false, fromMouse = false;
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (arg == "--json")
            asJson = true;
        else if (arg == "--mouse")
            fromMouse = true;
        else if (arg.starts_with("--"))
            return usage("show");
        else
            files.push_back(arg);
    }
    // At most one file, and --mouse takes none.
    if (files.size() > 1 || (fromMouse && !files.empty()))
        return usage("show");
    SettingsKind kind = SettingsKind::Store;
    if (fromMouse) {
        // Only --mouse needs the library; main binds it for the mouse commands only, so it is
        // bound here.
        if (!session.bindLibrary())
            return kFailure;
        if (const int status = readIntoStore(session, "nothing is shown"))
            return status;
    } else if (files.empty()) {
        const std::string path = session.data.allProfilePath();
        if (auto result = session.files.readAllProfiles(); result != app::ReadResult::Ok)
            return fail(readProblem(result, path, session.files.lastError())
                    + "; 'pelmoctl read' takes the settings from the mouse, 'pelmoctl show --mouse' shows them");
        if (!readSavedMacros(session, "nothing is shown"))
            return kFailure;
    } else {
        kind = tools::settingsKindOfFile(files[0]);
        if (!loadSettingsFile(session, files[0], kind))
            return kFailure;
    }
    // Both forms come from the same store and kind, so the JSON shown is what export would write.
    const std::string text = asJson ? tools::exportSettings(*session.store, kind).dump(2) + "\n"
                                    : tools::settingsSummary(*session.store, kind);
    std::fputs(text.c_str(), stdout);
    return 0;
}

int importFile(CtlSession& session, const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return usage("import");
    if (auto problem = platform::notARegularFile(args[0]))
        return fail(*problem);
    if (platform::sameFile(args[0], args[1]))
        return fail(args[1] + " is the input file itself; name another file to write");
    // One byte past the limit tells a file that is too large from one that
    // fills it exactly.
    auto bytes = platform::readWholeFile(args[0], tools::kMaxJsonBytes + 1);
    if (!bytes)
        return fail("cannot read " + args[0] + ": " + std::strerror(errno));
    std::string parseError;
    // parseError is phrased to follow the file's name, as in "x.json is not valid JSON".
    auto json = tools::parseSettingsJson(*bytes, parseError);
    if (!json)
        return fail(args[0] + " " + parseError);

    std::vector<std::string> errors;
    // Every bad field is printed on its own line before the one failure line, and the output file
    // is not touched.
    auto kind = tools::importSettings(*json, *session.store, errors);
    if (!kind) {
        for (const std::string& error : errors)
            std::fprintf(stderr, "pelmoctl: %s: %s\n", args[0].c_str(), error.c_str());
        return fail("nothing was written");
    }
    // The JSON's kind must match what OUTPUT's extension names; JSON of a profile written to
    // "x.zrm" is refused.
    if (*kind != tools::settingsKindOfPath(args[1]))
        return fail("the JSON holds " + std::string(*kind == SettingsKind::Profile ? "a profile"
                                                    : *kind == SettingsKind::Macros ? "macros" : "whole settings")
                    + ", which " + args[1] + " by its extension cannot hold; nothing was written");

    // The bytes to write are the record of that kind, just filled by importSettings.
    std::span<const std::uint8_t> image;
    switch (*kind) {
    case SettingsKind::Profile:
        image = app::profileBytes(session.store->profiles[0]);
        break;
    case SettingsKind::Macros:
        image = app::macroFileBytes(*session.store);
        break;
    default:
        image = app::storeBytes(*session.store);
    }
    std::string error;
    if (!platform::writeFileAtomically(args[1], image, &error))
        return fail(error);
    return 0;
}

// --- plugging the emulated mouse --------------------------------------------

// Plugs the emulated mouse in or unplugs it by changing its shared state
// file; programs watching that file see the arrival or removal. A real mouse
// is plugged by hand, so without --emulate this refuses.
int plugEmulatedMouse(CtlSession& session, const std::string& command, const std::vector<std::string>& args)
{
    // Without --emulate there is no state file to change, so this is a usage error, status 2.
    if (!session.options.emulate) {
        std::fprintf(stderr, "pelmoctl: '%s' works only on the emulated mouse (add --emulate[=STATE]); "
                             "a real mouse is plugged and unplugged by hand\n",
                     command.c_str());
        return kUsage;
    }
    // Only plug takes --not-ready; any other argument, or any argument to unplug, prints the
    // usage.
    std::optional<std::uint32_t> notReady;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (command == "plug" && args[i] == "--not-ready" && i + 1 < args.size())
            value = args[++i];
        else if (command == "plug" && args[i].starts_with("--not-ready="))
            value = args[i].substr(12);
        else
            return usage(command);
        char* end = nullptr;
        errno = 0;
        // Decimal only: empty text, a leading minus, trailing characters, overflow and values over
        // 1000000 are refused, so "12abc" fails because end stops at 'a'.
        const unsigned long count = std::strtoul(value.c_str(), &end, 10);
        if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || count > 1000000)
            return fail("--not-ready takes a number of replies from 0 to 1000000, not '" + value + "'");
        // Given more than once, the last value counts.
        notReady = static_cast<std::uint32_t>(count);
    }
    // The session has put the state file it chose into PELMO_DEVICE.
    const char* device = std::getenv("PELMO_DEVICE");
    // The "emulated:" prefix (9 characters) is cut off; any other value of PELMO_DEVICE gives an
    // empty state path.
    const std::string state = device && std::strncmp(device, "emulated:", 9) == 0 ? device + 9 : "";
    const bool plug = command == "plug";
    std::string error;
    if (!platform::EmulatedHidBackend::updateState(
            state,
            [&](emulator::MouseState& mouse) {
                // unplugged is 1 for unplug and 0 for plug; the not-ready count changes only when
                // --not-ready was given.
                mouse.faults.unplugged = plug ? 0 : 1;
                if (notReady)
                    mouse.faults.notReadyVersionReads = *notReady;
            },
            &error))
        return fail(error);
    return 0;
}

// --- the command line ------------------------------------------------------

[[nodiscard]] bool takeValue(const std::string& arg, const char* name, int& i, int argc, char** argv, std::string& value)
{
    // Accepts both "--name VALUE" and "--name=VALUE"; a bare flag at the end, with no value after
    // it, returns false and ends as an unknown option.
    const std::string flag = std::string("--") + name;
    if (arg == flag && i + 1 < argc) {
        value = argv[++i];
        return true;
    }
    if (arg.starts_with(flag + "=")) {
        value = arg.substr(flag.size() + 1);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    GlobalOptions options;
    int i = 1;
    // Global options are taken only before the command, up to the first argument that does not
    // start with "--"; later ones belong to the command.
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h")
            return usage("", stdout);
        if (arg == "--version") {
            std::printf("pelmoctl %s\n", PELMO_VERSION);
            return 0;
        }
        if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--emulate")
            options.emulate = std::string();
        else if (arg.starts_with("--emulate="))
            options.emulate = arg.substr(10);
        else if (takeValue(arg, "trace", i, argc, argv, value))
            options.trace = value;
        else if (takeValue(arg, "home", i, argc, argv, value))
            options.home = value;
        else {
            std::fprintf(stderr, "pelmoctl: unknown option %s\n", arg.c_str());
            return usage("");
        }
    }
    // Options with no command after them print the general usage.
    if (i >= argc)
        return usage("");
    // A trace asked for and silently not written would leave the user without
    // the record they wanted, so a bad trace file stops the run at once.
    if (!options.trace.empty())
        if (auto problem = platform::HidTrace::problemWith(options.trace))
            return fail(*problem);
    const std::string command = argv[i++];
    std::vector<std::string> args(argv + i, argv + argc);
    // The map also holds the general usage under the empty key, so an empty command name must be
    // refused explicitly.
    if (!kUsageTexts.contains(command) || command.empty()) {
        std::fprintf(stderr, "pelmoctl: unknown command '%s'\n", command.c_str());
        return usage("");
    }
    // --help or -h anywhere among the command's arguments prints that command's usage and exits 0.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h")
            return usage(command, stdout);

    CtlSession session(options);
    // The commands above the bindLibrary call work without the library; those below it need the
    // mouse.
    if (command == "plug" || command == "unplug")
        return plugEmulatedMouse(session, command, args);
    if (command == "export")
        return exportFile(session, args);
    if (command == "import")
        return importFile(session, args);
    if (command == "show")
        return show(session, args);
    // Runs at login, where a mouse may be missing: the library is not even loaded.
    if (command == "restore-session")
        return args.empty() ? tools::restoreSession(session) : usage(command);
    if (command == "profile-name" || command == "apps" || command == "follow") {
        const int status = command == "profile-name" ? tools::profileNameCommand(session, args)
                           : command == "apps"       ? tools::appsCommand(session, args)
                                                     : tools::followCommand(session, args);
        // kShowUsage from these commands turns into their usage text and status.
        return status == tools::kShowUsage ? usage(command) : status;
    }

    if (!session.bindLibrary())
        return kFailure;
    if (command == "info")
        return info(session, args);
    if (command == "set")
        return setSettings(session, args);
    if (command == "profile")
        return profileCommand(session, args);
    if (command == "read")
        return readMouse(session, args);
    if (command == "apply")
        return applySettings(session, args);
    if (command == "lights")
        return lights(session, args);
    // Every other known command has been handled above, so only reset reaches this point.
    return reset(session, args);
}
