#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmo::app {

// How a mouse button plays its macro, as the play-option popup offers it;
// the values are the items of its choice box.
enum class MacroPlayOption : std::uint8_t { Once, Times, WhilePressed, Toggle };

inline constexpr std::int32_t kPlayWhilePressed = 241;
inline constexpr std::int32_t kPlayToggle = 242;
inline constexpr int kMinRepeatCount = 1;
inline constexpr int kMaxRepeatCount = 99;

// The option a stored `macroRepeat` stands for: 2..99 play that many times,
// 241 while pressed, 242 toggle; anything else (below 2, other values above
// 99) plays once.
constexpr MacroPlayOption playOptionOf(std::int32_t stored)
{
    if (stored >= 2 && stored <= kMaxRepeatCount)
        return MacroPlayOption::Times;
    if (stored == kPlayWhilePressed)
        return MacroPlayOption::WhilePressed;
    if (stored == kPlayToggle)
        return MacroPlayOption::Toggle;
    return MacroPlayOption::Once;
}

// The `macroRepeat` stored for an option; `count` matters for Times only.
constexpr std::int32_t storedPlayOption(MacroPlayOption option, int count)
{
    switch (option) {
    case MacroPlayOption::Times: return count;
    case MacroPlayOption::WhilePressed: return kPlayWhilePressed;
    case MacroPlayOption::Toggle: return kPlayToggle;
    case MacroPlayOption::Once: break;
    }
    return 1;
}

// A repeat count as the user typed it: only decimal digits, 1 to 99.
[[nodiscard]] constexpr std::optional<int> parseRepeatCount(std::string_view typed)
{
    if (typed.empty() || typed.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char digit : typed) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    if (value < kMinRepeatCount || value > kMaxRepeatCount)
        return std::nullopt;
    return value;
}

} // namespace pelmo::app
