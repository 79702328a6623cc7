/*
 * Keeps the session's pointer settings in a small name=value file and passes them to the desktop
 * backends chosen for the session. readStore parses the file into the current values and an
 * optional "before_" snapshot. read starts from the stored values and lets each backend in turn
 * overwrite what it can read, so a later backend's reading replaces an earlier one's. write
 * refuses while the session folder is refused, captures the desktop's own values once per session,
 * replaces the file atomically, and then gives the values to every backend. untaken asks the
 * backends, in order, which settings they take.
 */
#include "platform/session/SessionPointerSettings.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "platform/files/AtomicFile.h"
#include "platform/session/GnomePointerBackend.h"
#include "platform/session/PlasmaConfigBackend.h"
#include "platform/session/KWinPointerBackend.h"
#include "platform/session/SwayPointerBackend.h"
#include "platform/session/X11PointerBackend.h"
#include "platform/system/SessionFolder.h"

namespace pelmo::platform {

namespace {

// The store is a few "name=value" lines; unknown lines are ignored and
// missing or unreadable values keep their defaults. The "before_" lines hold
// what the desktop had before the session's first write.
constexpr std::string_view kDoubleClick = "double_click_ms";
constexpr std::string_view kWheelLines = "wheel_lines";
constexpr std::string_view kPointerSpeed = "pointer_speed";
constexpr std::string_view kBefore = "before_";

// The whole text must be an unsigned number: "12x", a sign, spaces or a value too large for 32
// bits leave the field as it was. A value outside its range, such as wheel_lines=0 or
// pointer_speed=21, is ignored the same way.
void parseValue(std::string_view name, std::string_view text, PointerValues& values)
{
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size())
        return;
    if (name == kDoubleClick && number > 0 && number <= 5000)
        values.doubleClickTimeMs = number;
    else if (name == kWheelLines && number > 0 && number <= 100)
        values.wheelScrollLines = number;
    else if (name == kPointerSpeed && number >= 1 && number <= 20)
        values.pointerSpeed = number;
}

// With prefix "before_" the lines read "before_double_click_ms=500", "before_wheel_lines=3" and
// "before_pointer_speed=10" for the defaults.
std::string storeLines(const PointerValues& values, std::string_view prefix)
{
    return std::string(prefix) + std::string(kDoubleClick) + "=" + std::to_string(values.doubleClickTimeMs) + "\n"
        + std::string(prefix) + std::string(kWheelLines) + "=" + std::to_string(values.wheelScrollLines) + "\n"
        + std::string(prefix) + std::string(kPointerSpeed) + "=" + std::to_string(values.pointerSpeed) + "\n";
}

// Fixes the order in which untaken reports the settings.
constexpr PointerSetting kAllSettings[] = {PointerSetting::PointerSpeed, PointerSetting::DoubleClickTime,
                                           PointerSetting::WheelLines};

} // namespace

// `before` stays empty unless at least one "before_" line was found.
struct SessionPointerSettings::Stored {
    PointerValues values;
    std::optional<PointerValues> before;
};

// Without a display there are no backends, so every value lives only in the file.
SessionPointerSettings::SessionPointerSettings(std::string storeFile, std::optional<std::string> display)
    : storeFile_(std::move(storeFile))
    , desktop_(display ? "an X11 session" : "no desktop session")
    , display_(std::move(display))
{
    if (display_)
        backends_.push_back(std::make_unique<X11PointerBackend>(*display_));
}

SessionPointerSettings::SessionPointerSettings(std::string storeFile,
                                               std::vector<std::unique_ptr<DesktopPointerBackend>> backends,
                                               std::string desktop, std::optional<std::string> display)
    : storeFile_(std::move(storeFile))
    , backends_(std::move(backends))
    , desktop_(std::move(desktop))
    , display_(std::move(display))
{
}

// The X11 backend goes first when there is a display. The desktop's own backend then comes later:
// its read wins and its reason is the one untaken keeps.
std::vector<std::unique_ptr<DesktopPointerBackend>> SessionPointerSettings::backendsFor(const DesktopSession& session)
{
    std::vector<std::unique_ptr<DesktopPointerBackend>> backends;
    if (session.x11Display)
        backends.push_back(std::make_unique<X11PointerBackend>(*session.x11Display));
    switch (session.desktop) {
    case DesktopSession::Desktop::Gnome:
        // On X11 as well: GNOME puts its own speed back on the devices at its
        // next change of the setting.
        backends.push_back(std::make_unique<GnomePointerBackend>());
        break;
    case DesktopSession::Desktop::Plasma:
        // KWin is reached only on Wayland, while Plasma's configuration backend is always added
        // and told which kind of session it is in.
        if (session.wayland)
            backends.push_back(std::make_unique<KWinPointerBackend>());
        backends.push_back(std::make_unique<PlasmaConfigBackend>(session.wayland));
        break;
    case DesktopSession::Desktop::Sway:
        // Without a socket path sway gets no backend, and untaken falls back to its generic
        // reason.
        if (!session.swaySocket.empty())
            backends.push_back(std::make_unique<SwayPointerBackend>(session.swaySocket));
        break;
    case DesktopSession::Desktop::Other:
        break;
    }
    return backends;
}

std::unique_ptr<SessionPointerSettings> SessionPointerSettings::forThisSession()
{
    const std::string folder = SessionFolder::path();
    const DesktopSession session = DesktopSession::fromEnvironment();
    auto settings = std::make_unique<SessionPointerSettings>(folder + "/pointer-settings", backendsFor(session),
                                                             session.describe(), session.x11Display);
    // refusal_ holds what SessionFolder::prepare returns. readStore, read and write treat any
    // non-empty text as a refusal.
    settings->refusal_ = SessionFolder::prepare(folder, ::getuid());
    return settings;
}

SessionPointerSettings::Stored SessionPointerSettings::readStore() const
{
    Stored stored;
    // With a refused folder the file is never opened and the defaults are returned.
    if (!refusal_.empty())
        return stored;
    if (auto bytes = readWholeFile(storeFile_, 4096)) {
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        PointerValues before;
        bool anyBefore = false;
        while (!text.empty()) {
            const std::size_t newline = text.find('\n');
            const std::string_view line = text.substr(0, newline);
            // A last line without a newline is still parsed, and then the loop ends.
            text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                continue;
            std::string_view name = line.substr(0, equals);
            // Any "before_" line, even one whose value fails to parse, marks the snapshot as
            // present. Its unparsed fields keep the defaults.
            if (name.starts_with(kBefore)) {
                anyBefore = true;
                parseValue(name.substr(kBefore.size()), line.substr(equals + 1), before);
            } else {
                parseValue(name, line.substr(equals + 1), stored.values);
            }
        }
        if (anyBefore)
            stored.before = before;
    }
    return stored;
}

PointerValues SessionPointerSettings::read()
{
    PointerValues values = readStore().values;
    // A refused folder skips the backends too, so read returns the bare defaults.
    if (refusal_.empty())
        for (auto& backend : backends_)
            backend->read(values);
    return values;
}

std::optional<PointerValues> SessionPointerSettings::valuesBefore() const
{
    return readStore().before;
}

bool SessionPointerSettings::write(const PointerValues& values, std::string* error)
{
    if (!refusal_.empty()) {
        if (error)
            *error = refusal_;
        return false;
    }
    // The desktop's own values are taken before the first write changes them.
    std::optional<PointerValues> before = readStore().before;
    // The snapshot is taken only when the file has none yet, so only the session's first write
    // records it. Fields no backend reads keep the defaults (500, 3, 10). With no backends nothing
    // is recorded, and valuesBefore stays empty.
    if (!before && !backends_.empty()) {
        before = PointerValues{};
        for (auto& backend : backends_)
            backend->read(*before);
    }
    // The file is replaced before any backend is touched. If that fails, the desktop is left
    // unchanged.
    std::string text = storeLines(values, "");
    if (before)
        text += storeLines(*before, kBefore);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!writeFileAtomically(storeFile_, {bytes, text.size()}, error))
        return false;
    // Every backend is given its settings even when one fails; the first
    // failure is the one reported.
    std::string firstError;
    for (auto& backend : backends_) {
        std::string why;
        if (!backend->write(values, why) && firstError.empty())
            firstError = why.empty() ? "the desktop did not say why" : why;
    }
    if (!firstError.empty()) {
        if (error)
            *error = firstError;
        return false;
    }
    return true;
}

std::optional<std::string> SessionPointerSettings::desktop() const
{
    // With no backend a write only reaches the file, so no desktop is named even though desktop_
    // holds a name.
    if (backends_.empty())
        return std::nullopt;
    return desktop_;
}

std::vector<UntakenSetting> SessionPointerSettings::untaken() const
{
    std::vector<UntakenSetting> untaken;
    for (PointerSetting setting : kAllSettings) {
        std::optional<std::string> why;
        bool taken = false;
        for (const auto& backend : backends_) {
            auto reason = backend->whyNot(setting);
            // The first backend that has no reason takes the setting, and the search stops there.
            if (!reason) {
                taken = true;
                break;
            }
            why = std::move(reason); // the desktop's own backend comes last and says it best
        }
        if (taken)
            continue;
        // `why` is still empty only when there are no backends. The $DISPLAY message is used when
        // there is also no display and desktop_ matches a default DesktopSession's description.
        // Otherwise the desktop's name is used.
        if (!why)
            why = backends_.empty() && !display_ && desktop_ == DesktopSession{}.describe()
                ? "there is no desktop session to give it to: $DISPLAY is not set"
                : desktop_ + " offers other programs no way to set it";
        untaken.push_back({setting, *why});
    }
    return untaken;
}

} // namespace pelmo::platform
