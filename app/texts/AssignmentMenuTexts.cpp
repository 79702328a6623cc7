#include "app/texts/AssignmentMenuTexts.h"

namespace pelmo::app {

// English, Traditional Chinese, Simplified Chinese, German. The blanks line
// the ">>" marks up in the menu's font and are kept exactly.
// FIXME: the Simplified Chinese wheel button ends in the traditional 鍵; it
// waits for a translator's review.
const std::array<LanguageTexts, kAssignmentMenuTextRows> AssignmentMenuTextTable = {{
    {{" Mouse Function      >> ", "  滑鼠功能             >> ", "  鼠标功能             >> ",
      "  Mausfunktion         >> "}},
    {{" Game Function       >> ", "  遊戲功能             >> ", "  游戏功能             >> ",
      "  Spielfunktion         >> "}},
    {{" Macro                     >> ", "  巨集指派             >> ", "  宏指派                >> ",
      "  Makro                    >> "}},
    {{" Left Button                >>", "  左鍵                    >> ", "  左键                    >> ",
      " Linke Maustaste       >>"}},
    {{" Right Button              >>", "  右鍵                    >> ", "  右键                    >> ",
      " Rechte Maustaste     >>"}},
    {{" Wheel Button            >>", "  滾輪鍵                 >> ", "  滚轮鍵                 >> ",
      " Mausrad-Taste          >>"}},
    {{" Browser Forward      >>", "  下一頁按鍵          >> ", "  下一页按键          >> ",
      " Browser vor              >>"}},
    {{" Browser Backward    >>", "  上一頁按鍵          >> ", "  上一页按键          >> ",
      " Browser zurück         >>"}},
}};

// German shows the English warning.
const LanguageTexts LeftButtonWarningText = {
    "{u}At least one button is assigned to the left button!{/u} ",
    "{u}  至少一個按鍵被設置為鼠標左鍵!  {/u} ",
    "{u}  至少一个按键被设置为鼠标左键!  {/u} ",
    "{u}At least one button is assigned to the left button!{/u} ",
};

} // namespace pelmo::app
