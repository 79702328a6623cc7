#include "app/texts/ApplicationsPageTexts.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German.
const std::array<LanguageTexts, kApplicationsPageTextRows> ApplicationsPageTextTable = {{
    {{"Stay on the current profile", "維持目前的配置文件", "保持当前的配置文件", "Aktuelles Profil beibehalten"}},
    {{"Profile ", "配置文件 ", "配置文件 ", "Profil "}},
    {{"No other application has a window open", "沒有其他應用程式開啟了視窗", "没有其他应用程序打开了窗口",
      "Keine andere Anwendung hat ein Fenster offen"}},
    {{"On: the profile follows the application in front from each login on ('pelmoctl follow' starts it now).",
      "已開啟：每次登入後配置文件會跟隨前景的應用程式（「pelmoctl follow」可立即啟動）。",
      "已开启：每次登录后配置文件会跟随前台的应用程序（“pelmoctl follow”可立即启动）。",
      "An: Ab jeder Anmeldung folgt das Profil der Anwendung im Vordergrund ('pelmoctl follow' startet es sofort)."}},
    {{"Off: the profile changes only when you choose one.", "已關閉：只有在您選擇時才會切換配置文件。",
      "已关闭：只有在您选择时才会切换配置文件。", "Aus: Das Profil wechselt nur, wenn Sie eines wählen."}},
    {{"The rules file is left as it is, because it cannot be used: ", "規則檔無法使用，因此保持原狀：",
      "规则文件无法使用，因此保持原状：", "Die Regeldatei bleibt unverändert, weil sie unbrauchbar ist: "}},
    {{"The change could not be saved: ", "無法儲存變更：", "无法保存更改：",
      "Die Änderung konnte nicht gespeichert werden: "}},
    {{"The open windows cannot be listed: ", "無法列出開啟的視窗：", "无法列出打开的窗口：",
      "Die offenen Fenster können nicht aufgelistet werden: "}},
    {{"Following could not be switched: ", "無法切換自動切換功能：", "无法切换自动切换功能：",
      "Das automatische Wechseln konnte nicht umgeschaltet werden: "}},
}};

} // namespace pelmo::app
