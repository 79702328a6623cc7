/*
 * Keeps the user's macros inside the shared SettingsStore and edits them in place. Every reader
 * limits the stored counts before indexing, and every edit goes through editable, which admits
 * only slots 0..14. Event edits shift the fixed-size event arrays with memmove and zero the
 * entries left behind. The delay edits end in joinDelays, so delays next to each other stay
 * merged. Deleting a macro first renumbers the profiles' button references, then shifts the
 * records. A macro file is read whole into a fresh store and checked there, and only then copied
 * over the live store's macro bytes, after which the replaced handler runs.
 */
#include "app/macros/MacroLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "app/keys/ButtonFunction.h"
#include "app/macros/MacroEventText.h"
#include "app/settings/SettingsRanges.h"
#include "app/settings/StoredText.h"
#include "platform/files/AtomicFile.h"

namespace pelmo::app {

namespace {

// The longest name text; the field's last byte is kept out of it.
constexpr std::size_t kNameBytes = sizeof(MacroRecord::name) - 1;

// Negative counts read as 0 and counts above the limit as the limit, so a stored macroCount of 40
// gives 15.
std::size_t bounded(std::int32_t count, std::size_t limit)
{
    if (count < 0)
        return 0;
    return static_cast<std::size_t>(count) < limit ? static_cast<std::size_t>(count) : limit;
}

// Slots from kMacrosInUseLimit up to kMacroSlots can still be read by name and eventCount, but no
// edit reaches them.
[[nodiscard]] bool isEditableSlot(int slot)
{
    return slot >= 0 && slot < static_cast<int>(kMacrosInUseLimit);
}

// The base is cut so that base and stars together fit kNameBytes; with two stars, a name already
// at the limit loses at least its last two bytes.
std::string starred(std::string_view base, std::size_t stars)
{
    return std::string(truncateUtf8(base, kNameBytes - stars)) + std::string(stars, '*');
}

[[nodiscard]] bool isDelay(const MacroEvent& event)
{
    return fieldText(event.kind) == kindText(MacroEventKind::EventDelay);
}

// A delay's milliseconds as they reach the mouse; 0 for a text that is no
// number, which the mouse gets as no pause.
std::uint64_t delayOf(const MacroEvent& event)
{
    return delayMilliseconds(fieldText(event.text)).value_or(0);
}

std::string delayText(std::uint64_t milliseconds)
{
    // Capping before formatting means a joined sum above the limit is stored as exactly 16777215
    // ms, "16777.215".
    return delaySecondsText(static_cast<std::int64_t>(std::min<std::uint64_t>(milliseconds, kLongestDelayMs)));
}

} // namespace

MacroLibrary::MacroLibrary(SettingsStore& store, std::string macroStorePath)
    : store_(store), macroStorePath_(std::move(macroStorePath))
{
}

std::size_t MacroLibrary::macrosInUse() const
{
    return bounded(store_.macroCount, kMacrosInUseLimit);
}

std::size_t MacroLibrary::eventCount(int slot) const
{
    // Checked against every stored slot rather than the count in use, so it answers for free slots
    // too.
    if (slot < 0 || slot >= static_cast<int>(kMacroSlots))
        return 0;
    return bounded(store_.macros[slot].eventCount, kEventsPerMacro);
}

std::string_view MacroLibrary::name(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(kMacroSlots))
        return {};
    return fieldText(store_.macros[slot].name);
}

const MacroEvent* MacroLibrary::event(int slot, int position) const
{
    // Unlike eventCount and name, this requires the slot to be in use.
    if (slot < 0 || static_cast<std::size_t>(slot) >= macrosInUse() || position < 0 ||
        static_cast<std::size_t>(position) >= eventCount(slot))
        return nullptr;
    return &store_.macros[slot].events[position];
}

MacroRecord* MacroLibrary::editable(int slot)
{
    // A null result makes each edit that calls this refuse and change nothing.
    return isEditableSlot(slot) ? &store_.macros[slot] : nullptr;
}

bool MacroLibrary::nameTakenByOtherSlot(std::string_view candidate, int slot) const
{
    // Compares with all fifteen slots, whether in use or not.
    for (int other = 0; other < static_cast<int>(kMacrosInUseLimit); ++other)
        if (other != slot && name(other) == candidate)
            return true;
    return false;
}

std::optional<int> MacroLibrary::createMacro()
{
    const std::size_t inUse = macrosInUse();
    if (inUse >= kMacrosInUseLimit)
        return std::nullopt;
    // The number follows the count: with 3 macros in use, slot 3 is named "Macro_4".
    const std::string plain = "Macro_" + std::to_string(inUse + 1);
    bool taken = false;
    // Only macros in use are compared; if one of them is already "Macro_4", the new one becomes
    // "Macro_4*".
    for (std::size_t slot = 0; slot < inUse; ++slot)
        taken = taken || name(static_cast<int>(slot)) == plain;
    // One star only, without a further check: the name is the user's to change.
    storeFieldText(store_.macros[inUse].name, taken ? plain + "*" : plain);
    store_.macroCount = static_cast<std::int32_t>(inUse + 1);
    return static_cast<int>(inUse);
}

bool MacroLibrary::renameMacro(int slot, std::string_view text)
{
    MacroRecord* record = editable(slot);
    if (!record)
        return false;
    // Text after a zero byte is dropped, so "\0abc" clears the name.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) {
        // Clearing zeroes the whole field, not just its first byte.
        std::memset(record->name, 0, sizeof record->name);
        return true;
    }
    // Invalid UTF-8 becomes "?" before any comparison, so the stored name and the compared one
    // agree.
    const std::string base = replaceInvalidUtf8(text, "?");
    std::size_t stars = 0;
    // With "Jump" in slot 2 and "Jump*" in slot 5, stars reaches 2 and the name becomes "Jump**";
    // the loop gives up at fifteen stars.
    while (stars < kMacrosInUseLimit && nameTakenByOtherSlot(starred(base, stars), slot))
        ++stars;
    storeFieldText(record->name, starred(base, stars));
    return true;
}

bool MacroLibrary::isDuplicateName(int slot, NameScope scope) const
{
    if (!isEditableSlot(slot))
        return false;
    // InUse compares only with macros in use; AllFifteen also with the free slots.
    const std::size_t limit = scope == NameScope::InUse ? macrosInUse() : kMacrosInUseLimit;
    for (std::size_t other = 0; other < limit; ++other)
        if (static_cast<int>(other) != slot && name(static_cast<int>(other)) == name(slot))
            return true;
    return false;
}

MacroDeletion MacroLibrary::deleteMacro(int slot)
{
    const std::size_t inUse = macrosInUse();
    if (slot < 0 || static_cast<std::size_t>(slot) >= inUse)
        return MacroDeletion::Refused;

    // The profiles are fixed first, while `slot` still names the macro being removed.
    followDeletion(store_.profiles, slot);

    // Removing the last macro zeroes the whole macro array, free slots included.
    if (inUse == 1) {
        std::memset(static_cast<void*>(store_.macros), 0, sizeof store_.macros);
        store_.macroCount = 0;
    } else {
        // Slot 14 takes slot 15, which the program never fills.
        for (std::size_t i = static_cast<std::size_t>(slot); i < kMacrosInUseLimit; ++i)
            store_.macros[i] = store_.macros[i + 1];
        // Deleting slot 1 of 4 moves slots 2..14 down to 1..13 and leaves a count of 3.
        store_.macroCount = static_cast<std::int32_t>(inUse - 1);
    }
    // The records have already changed when the write fails; NotSaved tells the caller so.
    return writeMacroStore() ? MacroDeletion::Saved : MacroDeletion::NotSaved;
}

void MacroLibrary::followDeletion(std::span<AppProfile, kProfileCount> profiles, int slot)
{
    for (AppProfile& profile : profiles) {
        for (std::size_t button = 0; button < kButtonCount; ++button) {
            // A macro button's parameter is a 1-based macro number: 1 plays slot 0, and values
            // below 1 are left alone.
            const std::int64_t reference = profile.buttonParam[button];
            if (profile.buttonFunction[button] != code(ButtonFunction::Macro) || reference < 1)
                continue;
            // Deleting slot 2: parameter 5 becomes 4, parameter 3 sends the button back to its
            // default function with parameter 0, and parameters 1 and 2 stay.
            if (reference - 1 > slot) {
                profile.buttonParam[button] = static_cast<std::int32_t>(reference - 1);
            } else if (reference - 1 == slot) {
                profile.buttonFunction[button] = code(ButtonDefaultTable[button]);
                profile.buttonParam[button] = 0;
            }
        }
    }
}

void MacroLibrary::writeEvent(MacroEvent& event, MacroEventKind kind, std::string_view text)
{
    // For a delay, actionText is empty, so the action field is stored empty.
    storeFieldText(event.kind, kindText(kind));
    storeFieldText(event.text, text);
    storeFieldText(event.action, actionText(kind));
}

bool MacroLibrary::appendEvent(int slot, MacroEventKind kind, std::string_view text)
{
    // Inserting at the current count is what appends.
    return insertEvent(slot, kind, text, static_cast<int>(eventCount(slot)));
}

bool MacroLibrary::insertEvent(int slot, MacroEventKind kind, std::string_view text, int position)
{
    MacroRecord* record = editable(slot);
    const std::size_t count = eventCount(slot);
    // A position equal to the count appends; the full-macro check keeps the shift below inside the
    // array.
    if (!record || text.empty() || position < 0 || static_cast<std::size_t>(position) > count ||
        count == kEventsPerMacro)
        return false;
    const auto at = static_cast<std::size_t>(position);
    // The source and target ranges overlap, hence memmove; it moves the count - at events from
    // `at` up by one.
    std::memmove(static_cast<void*>(&record->events[at + 1]), &record->events[at], (count - at) * sizeof(MacroEvent));
    writeEvent(record->events[at], kind, text);
    record->eventCount = static_cast<std::int32_t>(count + 1);
    return true;
}

std::optional<int> MacroLibrary::insertDelay(int slot, std::int64_t milliseconds, int position)
{
    MacroRecord* record = editable(slot);
    const std::size_t count = eventCount(slot);
    // No full-macro check here, since joining adds no event; insertEvent still refuses a full
    // macro when there is no neighbouring delay.
    if (!record || milliseconds < 1 || position < 0 || static_cast<std::size_t>(position) > count)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(position);
    std::optional<std::size_t> neighbour;
    // The delay just before the position wins over the one at it: in [key, 1.000, key], 500 ms
    // inserted at 2 makes the delay at 1 read "1.500".
    if (at > 0 && isDelay(record->events[at - 1]))
        neighbour = at - 1;
    else if (at < count && isDelay(record->events[at]))
        neighbour = at;
    if (!neighbour) {
        if (!insertEvent(slot, MacroEventKind::EventDelay, delayText(static_cast<std::uint64_t>(milliseconds)), position))
            return std::nullopt;
        return position;
    }
    // Joining adds no event, so even a full macro takes it.
    const std::uint64_t added = std::min<std::uint64_t>(static_cast<std::uint64_t>(milliseconds), kLongestDelayMs);
    // The added time is capped first, and delayText caps the sum, so neither can pass
    // kLongestDelayMs.
    writeEvent(record->events[*neighbour], MacroEventKind::EventDelay, delayText(delayOf(record->events[*neighbour]) + added));
    // The neighbour may itself sit beside further delays, such as ones a file brought, so the
    // whole run is joined.
    return joinDelays(*record, *neighbour);
}

int MacroLibrary::joinDelays(MacroRecord& record, std::size_t position)
{
    const std::size_t count = bounded(record.eventCount, kEventsPerMacro);
    std::size_t first = position;
    std::size_t end = position + 1;
    while (first > 0 && isDelay(record.events[first - 1]))
        --first;
    while (end < count && isDelay(record.events[end]))
        ++end;
    // The number of events the join removes; 0 when the delay stands alone.
    const std::size_t joined = end - first - 1;
    if (joined == 0)
        return static_cast<int>(first);
    std::uint64_t total = 0;
    for (std::size_t i = first; i < end; ++i)
        total += delayOf(record.events[i]);
    writeEvent(record.events[first], MacroEventKind::EventDelay, delayText(total));
    // The events after the run move up to follow the one joined delay.
    std::memmove(static_cast<void*>(&record.events[first + 1]), &record.events[end], (count - end) * sizeof(MacroEvent));
    // The entries freed at the end are zeroed, so no stale events remain past the new count.
    std::memset(static_cast<void*>(&record.events[count - joined]), 0, joined * sizeof(MacroEvent));
    record.eventCount = static_cast<std::int32_t>(count - joined);
    return static_cast<int>(first);
}

bool MacroLibrary::deleteEvent(int slot, int position)
{
    MacroRecord* record = editable(slot);
    const std::size_t count = eventCount(slot);
    if (!record || position < 0 || static_cast<std::size_t>(position) >= count)
        return false;
    // A macro's only event going leaves its whole event array zeroed.
    if (count == 1) {
        std::memset(static_cast<void*>(record->events), 0, sizeof record->events);
        record->eventCount = 0;
        return true;
    }
    const auto at = static_cast<std::size_t>(position);
    // The later events move down over the deleted one.
    std::memmove(static_cast<void*>(&record->events[at]), &record->events[at + 1],
                 (count - 1 - at) * sizeof(MacroEvent));
    // No stale copy of the last event stays behind in the record or its files.
    std::memset(static_cast<void*>(&record->events[count - 1]), 0, sizeof(MacroEvent));
    record->eventCount = static_cast<std::int32_t>(count - 1);
    // The delays on either side of the deleted event now follow one another.
    if (at > 0 && at < count - 1 && isDelay(record->events[at - 1]) && isDelay(record->events[at]))
        joinDelays(*record, at - 1);
    return true;
}

std::optional<int> MacroLibrary::setDelay(int slot, int position, std::int64_t milliseconds)
{
    MacroRecord* record = editable(slot);
    if (!record || milliseconds < 1 || position < 0 || static_cast<std::size_t>(position) >= eventCount(slot))
        return std::nullopt;
    MacroEvent& event = record->events[position];
    // Only delay events can be changed here; key and mouse events are refused.
    if (!isDelay(event))
        return std::nullopt;
    writeEvent(event, MacroEventKind::EventDelay, delayText(static_cast<std::uint64_t>(milliseconds)));
    // The result is the start of the joined run, which can lie before `position`.
    return joinDelays(*record, static_cast<std::size_t>(position));
}

bool MacroLibrary::clearEvents(int slot)
{
    MacroRecord* record = editable(slot);
    if (!record)
        return false;
    // Only the count and the first event's kind are reset; readers go by the count.
    record->eventCount = 0;
    std::memset(record->events[0].kind, 0, sizeof record->events[0].kind);
    return true;
}

ReadResult MacroLibrary::readMacroStore(const std::string& path)
{
    // An empty path reads the macro store file given at construction.
    const std::string source = path.empty() ? macroStorePath_ : path;
    // One byte more than a macro file: a longer file is told by its size
    // without reading the rest of it.
    auto bytes = platform::readWholeFile(source, kMacroFileSize + 1);
    // The message takes strerror of errno as the failed read left it.
    if (!bytes) {
        lastError_ = "cannot read " + source + ": " + std::strerror(errno);
        return ReadResult::NotOpened;
    }
    ReadResult result = loadMacroFile(*bytes);
    // The path is put in front of the reason loadMacroFile gave.
    if (result != ReadResult::Ok)
        lastError_ = source + ": " + lastError_;
    return result;
}

ReadResult MacroLibrary::loadMacroFile(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        lastError_ = "the file is empty";
        return ReadResult::Unusable;
    }
    // A file above this size is no macro file, even if its first bytes look like one.
    if (bytes.size() > kMacroFileSize) {
        lastError_ = "the file is larger than a macro file (" + std::to_string(kMacroFileSize) + " bytes), so it is not one";
        return ReadResult::Unusable;
    }
    // The count's missing bytes in a file shorter than four bytes are zero.
    std::uint8_t countBytes[4] = {};
    // At most four bytes are copied, so a one-byte file gives a count from that byte and three
    // zeros.
    std::memcpy(countBytes, bytes.data(), bytes.size() < 4 ? bytes.size() : 4);
    std::int32_t count;
    // The count is read in the machine's own byte order.
    std::memcpy(&count, countBytes, sizeof count);
    // Counts below 0 or above 15 are refused before any of the file is taken.
    if (count < 0 || count > static_cast<std::int32_t>(kMacrosInUseLimit)) {
        // Not a macro file this program could have written: taking it would
        // bring a count that every page has to second-guess.
        lastError_ = "the file holds " + std::to_string(count) + " macros; at most 15 can be loaded";
        return ReadResult::Unusable;
    }
    // Checked whole in a copy first: a file that fails leaves the macros as
    // they were.
    std::unique_ptr<SettingsStore> checked = SettingsStore::create();
    // The file's bytes go into a fresh store's macro image, and the range check runs on that copy.
    loadFileImage(macroFileBytes(*checked), bytes);
    if (const std::string problem = summarizeProblems(macroRangeProblems(*checked)); !problem.empty()) {
        lastError_ = "the file is not a macro file the program can use: " + problem;
        return ReadResult::Unusable;
    }
    const auto image = macroFileBytes(*checked);
    // Only the macro image of the live store is overwritten; its other settings stay as they were.
    std::copy(image.begin(), image.end(), macroFileBytes(store_).begin());
    // The handler runs only after a successful load.
    notifyReplaced();
    return ReadResult::Ok;
}

bool MacroLibrary::writeMacroStore(const std::string& path)
{
    const std::string target = path.empty() ? macroStorePath_ : path;
    // A failed write leaves its reason in lastError_.
    return platform::writeFileAtomically(target, macroFileBytes(store_), &lastError_);
}

void MacroLibrary::notifyReplaced() const
{
    // With no handler set, a replacement notifies nobody.
    if (replacedHandler_)
        replacedHandler_();
}

} // namespace pelmo::app
