#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmo::platform {

// The pointer settings a profile brings with it. The values use the scales
// the settings model was designed around: double-click time in milliseconds,
// wheel scroll lines per notch, and pointer speed on a 1-20 scale where 10
// moves the pointer one to one.
struct PointerValues {
    std::uint32_t doubleClickTimeMs = 500;
    std::uint32_t wheelScrollLines = 3;
    std::uint32_t pointerSpeed = 10;
    friend bool operator==(const PointerValues&, const PointerValues&) = default;
};

// The three settings, for saying which of them a desktop does not take.
enum class PointerSetting { PointerSpeed, DoubleClickTime, WheelLines };

// A setting the session's desktop has no place for, and why.
struct UntakenSetting {
    PointerSetting setting;
    std::string why;
    friend bool operator==(const UntakenSetting&, const UntakenSetting&) = default;
};

// "pointer speed", "double-click time", "wheel lines".
std::string pointerSettingName(PointerSetting setting);

// One sentence naming each untaken setting and why, for a message or a
// command's output; empty when the desktop takes them all.
std::string describeUntaken(const std::vector<UntakenSetting>& untaken);

// Pointer settings for the current login session.
class PointerSettings {
public:
    virtual ~PointerSettings() = default;
    // The values the session uses. A setting the desktop does not take reads
    // as whatever was last applied (see untaken()), which a caller that has
    // a stored value of its own should prefer.
    virtual PointerValues read() = 0;
    // False when the settings could not be kept; `error` (when given) says why.
    // Settings the desktop does not take are not an error.
    [[nodiscard]] virtual bool write(const PointerValues& values, std::string* error = nullptr) = 0;
    // The settings this session's desktop ignores, each with the reason.
    [[nodiscard]] virtual std::vector<UntakenSetting> untaken() const { return {}; }
    // The desktop a write reaches ("GNOME on Wayland"); none outside a
    // desktop session, where the values are only kept for a later login.
    [[nodiscard]] virtual std::optional<std::string> desktop() const { return std::nullopt; }
    // The X display whose pointer a write reaches; none when the values are
    // only kept for the programs that read them back.
    [[nodiscard]] virtual std::optional<std::string> display() const { return std::nullopt; }
};

// Keeps the values in memory; for tests and for machines without a session.
class MemoryPointerSettings final : public PointerSettings {
public:
    PointerValues read() override { return values_; }
    [[nodiscard]] bool write(const PointerValues& values, std::string*) override
    {
        values_ = values;
        return true;
    }
    [[nodiscard]] std::vector<UntakenSetting> untaken() const override { return untaken_; }
    [[nodiscard]] std::optional<std::string> desktop() const override { return desktop_; }
    // Stands for a desktop that ignores `untaken`.
    void setDesktop(std::string desktop, std::vector<UntakenSetting> untaken)
    {
        desktop_ = std::move(desktop);
        untaken_ = std::move(untaken);
    }

private:
    PointerValues values_;
    std::optional<std::string> desktop_;
    std::vector<UntakenSetting> untaken_;
};

} // namespace pelmo::platform
