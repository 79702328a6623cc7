#pragma once

#include "ui/controls/ListItemBase.h"

namespace pelmo::ui {

// A list item made of other controls: it draws its owner's item background
// for its state under its children. Presses, hot tracking, activation and
// selection work as for CListLabelElementUI.
class CListContainerElementUI : public ListItemBase<CContainerUI> {
public:
    std::string_view GetClass() const override;
    void* AsInterface(std::string_view name) override;

    void DrawItem(UIDC& dc, const Rect& rect) override { PaintItemBackground(dc, rect); }
    void DrawItemText(UIDC&, const Rect&) override {}
    void HandleEvent(UIEvent& event) override;
};

} // namespace pelmo::ui
