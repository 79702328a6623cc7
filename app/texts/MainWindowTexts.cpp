#include "app/texts/MainWindowTexts.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German; the hint's
// German text was never translated and repeats the English one.
const std::array<LanguageTexts, kMainWindowTextRows> MainWindowTextTable = {{
    {{"Please select at least one of the five\n profiles to start customization.",
      "在啟用自定義設定前，\n請至少激活五個配置文件中的其中一個配置文件。",
      "在启用自定义设定前，\n请至少激活五个配置文件中的其中一个配置文件。",
      "Please select at least one of the five\n profiles to start customization."}},
    {{"Current SoftWare Version : ", "目前軟體版本 ： ", "目前软件版本 ： ", "Aktuelle Software-Version : "}},
    {{"Current FirmWare Version : ", "目前韌體版本 ： ", "目前固件版本 ： ", "Aktuelle Firmware-Version : "}},
    {{"The settings were applied to the mouse and saved.", "設定已套用到滑鼠並已儲存。", "设定已应用到鼠标并已保存。",
      "Die Einstellungen wurden auf die Maus übertragen und gespeichert."}},
    {{"The mouse is still being read or written.\nPress Apply again when it has finished.",
      "滑鼠仍在讀取或寫入中。\n完成後請再按一次「套用」。", "鼠标仍在读取或写入中。\n完成后请再按一次“应用”。",
      "Die Maus wird noch gelesen oder beschrieben.\nDrücken Sie danach erneut auf Übernehmen."}},
    {{"This desktop ignores this setting; it is only kept with the profile.",
      "此桌面環境不採用這項設定，設定僅保存在配置文件中。",
      "此桌面环境不采用这项设定，设定仅保存在配置文件中。",
      "Diese Arbeitsumgebung übernimmt diese Einstellung nicht; sie wird nur im Profil gespeichert."}},
}};

} // namespace pelmo::app
