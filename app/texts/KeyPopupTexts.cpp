#include "app/texts/KeyPopupTexts.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German; German rows
// that were never translated repeat the English text. The blanks space the
// titles out across their popups.
// FIXME: the German single-key prompt reads as a delay prompt, and the
// Traditional Chinese edit titles write 裱 where 表 is meant; both wait for a
// translator's review.
const std::array<LanguageTexts, kKeyPopupTextRows> KeyPopupTextTable = {{
    {{"Single    Key    Setting", " 單  一  鍵  設  定 ", " 单  一  键  设  定 ", "Einzelne Taste Einstellungen"}},
    {{"Input a single key", " 輸入一個單一鍵 ", " 输入一个单一键 ", "Verzögerungsdauer Einzelne Taste "}},
    {{"TO Edit the Single Key In the Macro List ", " 編 輯 巨 集 列 裱 中 單 一 鍵 ",
      " 编 辑 巨 集 列 表 中 单 一 键 ", "TO Edit the Single Key In the Macro List "}},
    {{"To Edit the Delay Time In the Macro List ", " 編 輯 巨 集 列 裱 中 延 遲 時 間 ",
      " 编 辑 巨 集 列 表 中 延 迟 时 间 ", "To Edit the Delay Time In the Macro List "}},
    {{"Input the delay time (ms) ", " 輸入延遲時間 (ms) ", " 输入延迟时间 (ms) ", "Input the delay time (ms) "}},
}};

} // namespace pelmo::app
