#include "app/texts/MouseAccessTexts.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German.
const std::array<LanguageTexts, kMouseAccessTextRows> MouseAccessTextTable = {{
    {{"The mouse is connected, but this user may not open it.",
      "滑鼠已連接，但目前的使用者無權開啟它。",
      "鼠标已连接，但当前用户无权打开它。",
      "Die Maus ist angeschlossen, aber dieser Benutzer darf sie nicht öffnen."}},
    {{"Its udev rule {rule} gives the mouse only to the user logged in at the machine's own seat. Log in there "
      "rather than over SSH or a remote desktop.",
      "其 udev 規則 {rule} 只允許在本機座位登入的使用者使用滑鼠。請在本機登入，而非透過 SSH 或遠端桌面。",
      "其 udev 规则 {rule} 只允许在本机座位登录的用户使用鼠标。请在本机登录，而不是通过 SSH 或远程桌面。",
      "Ihre udev-Regel {rule} gibt die Maus nur dem Benutzer, der direkt an diesem Rechner angemeldet ist. Melden "
      "Sie sich dort an, nicht über SSH oder einen entfernten Desktop."}},
    {{"Install its udev rule: copy {source} to {folder}, then run as root:",
      "請安裝其 udev 規則：將 {source} 複製到 {folder}，然後以 root 身分執行：",
      "请安装其 udev 规则：将 {source} 复制到 {folder}，然后以 root 身份运行：",
      "Installieren Sie ihre udev-Regel: Kopieren Sie {source} nach {folder} und führen Sie dann als root aus:"}},
    {{"data/udev/70-pelmo.rules from the sources", "原始碼中的 data/udev/70-pelmo.rules",
      "源代码中的 data/udev/70-pelmo.rules", "data/udev/70-pelmo.rules aus den Quellen"}},
    {{"Its udev rule {rule} is missing: reinstall the package, then run as root:",
      "缺少其 udev 規則 {rule}：請重新安裝套件，然後以 root 身分執行：",
      "缺少其 udev 规则 {rule}：请重新安装软件包，然后以 root 身份运行：",
      "Ihre udev-Regel {rule} fehlt: Installieren Sie das Paket neu und führen Sie dann als root aus:"}},
    {{"or unplug and replug the mouse.", "或拔下滑鼠後重新插入。", "或拔下鼠标后重新插入。",
      "oder ziehen Sie die Maus ab und stecken Sie sie wieder ein."}},
}};

} // namespace pelmo::app
