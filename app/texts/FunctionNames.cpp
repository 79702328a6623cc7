#include "app/texts/FunctionNames.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German. The blanks pad
// the names inside the fixed-width assignment buttons and are kept as they
// are, uneven ones included.
// The Simplified Chinese "Browser Backward" once carried the traditional
// character 頁; it is written 页 like its "Browser Forward" neighbour.
const std::array<LanguageTexts, kFunctionNameRows> FunctionNameTable = {{
    {{"Left Click", " 左鍵 ", " 左键 ", " Linksklick "}},
    {{"Right Click", " 右鍵 ", " 右键 ", " Rechtsklick "}},
    {{"Scroll Wheel Click", " 滾輪 ", " 滚轮 ", " Mausrad-Taste "}},
    {{"Browser Forward ", " 下一頁 ", " 下一页 ", " Browser vor "}},
    {{"Browser Backward", " 上一頁 ", " 上一页 ", " Browser zurück "}},
    {{"Scroll Up ", " 向上滾動 ", " 向上滚动 ", " Hochscrollen "}},
    {{"Scroll Down", " 向下滾動 ", " 向下滚动 ", " Runterscrollen "}},
    {{"DPI Up", " DPI 調升 ", " DPI 调升 ", " dpi erhöhen "}},
    {{"DPI Down", " DPI 調降 ", " DPI 调降 ", " dpi reduzieren "}},
    {{"DPI Level Switch", " DPI 切換 ", " DPI 切换 ", " dpi-Wechsel "}},
    {{"Profile Select", " 玩家配置切換 ", " 玩家配置切换 ", " Profilwechsel "}},
    {{"Double Click", " 左鍵雙擊 ", " 左键双击 ", " Doppelklick "}},
    {{"Triple Click", " 左鍵三擊", " 左键三击", " Dreifachklick "}},
    {{"Sniper Switch", " 狙擊者模式切換 ", " 狙击者模式切换 ", " Sniper-Taste "}},
    {{"Single Key", " 單一按鍵 ", " 单一按键 ", " Einzelne Taste "}},
    {{"Disable", " 關閉 ", " 关闭 ", " Deaktivieren "}},
    {{"Default", " 原廠設定 ", " 原厂设定 ", " Werkseinstellung "}},
    {{"Macro_1", "Macro_1", "Macro_1", "Macro_1"}},
    {{"Macro_2", "Macro_2", "Macro_2", "Macro_2"}},
    {{"Macro_3", "Macro_3", "Macro_3", "Macro_3"}},
    {{"Macro_4", "Macro_4", "Macro_4", "Macro_4"}},
    {{"Macro_5", "Macro_5", "Macro_5", "Macro_5"}},
    {{"Macro_6", "Macro_6", "Macro_6", "Macro_6"}},
    {{"Macro_7", "Macro_7", "Macro_7", "Macro_7"}},
    {{"Macro_8", "Macro_8", "Macro_8", "Macro_8"}},
    {{"Macro_9", "Macro_9", "Macro_9", "Macro_9"}},
    {{"Macro_10", "Macro_10", "Macro_10", "Macro_10"}},
    {{"Macro_11", "Macro_11", "Macro_11", "Macro_11"}},
    {{"Macro_12", "Macro_12", "Macro_12", "Macro_12"}},
    {{"Macro_13", "Macro_13", "Macro_13", "Macro_13"}},
    {{"Macro_14", "Macro_14", "Macro_14", "Macro_14"}},
    {{"Macro_15", "Macro_15", "Macro_15", "Macro_15"}},
}};

namespace {

// Single Key, Disable and Default follow Sniper Switch in the list; the
// macro code between them in numbering has no row of its own.
constexpr std::size_t kSingleKeyRow = 14;

} // namespace

[[nodiscard]] std::optional<std::size_t> functionNameRow(ButtonFunction function)
{
    const std::int32_t value = code(function);
    if (value >= code(ButtonFunction::LeftClick) && value <= code(ButtonFunction::SniperSwitch))
        return static_cast<std::size_t>(value - code(ButtonFunction::LeftClick));
    if (value >= code(ButtonFunction::SingleKey) && value <= code(ButtonFunction::Default))
        return kSingleKeyRow + static_cast<std::size_t>(value - code(ButtonFunction::SingleKey));
    return std::nullopt;
}

} // namespace pelmo::app
