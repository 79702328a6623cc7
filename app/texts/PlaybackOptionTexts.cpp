#include "app/texts/PlaybackOptionTexts.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German.
const std::array<LanguageTexts, kPlaybackOptionTextRows> PlaybackOptionTextTable = {{
    {{" Play once ", " 播放一次 ", " 播放一次 ", " Einmal abspielen "}},
    {{" Play N times:", " 播放N次:", " 播放N次:", " n-mal abspielen "}},
    {{" Play while pressed ", " 續壓恆播 ", " 续压恒播 ", " Abspielen, während Taste gedrückt wird "}},
    {{" Toggle continuous play on/off ", " 單壓恆播/單壓取消 ", " 单压恒播/单压取消 ",
      " Ununterbrochenes Abspielen einschalten/ausschalten "}},
    {{" Define N : ", " 定義N : ", " 定义N : ", " n definieren "}},
}};

} // namespace pelmo::app
