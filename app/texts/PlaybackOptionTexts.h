#pragma once

#include <array>
#include <cstddef>

#include "app/settings/Language.h"

namespace pelmo::app {

// The macro play-option popup's choices, in the order of its combo box, and
// the label of its repeat count.
enum class PlaybackOptionText : std::size_t {
    PlayOnce,
    PlayNTimes,
    PlayWhilePressed,
    ToggleContinuousPlay,
    RepeatCountLabel,
};
inline constexpr std::size_t kPlaybackOptionTextRows = 5;
extern const std::array<LanguageTexts, kPlaybackOptionTextRows> PlaybackOptionTextTable;

} // namespace pelmo::app
