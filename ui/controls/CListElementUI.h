#pragma once

#include "ui/controls/ListItemBase.h"

namespace pelmo::ui {

// The base of the list items that draw themselves: its owner's item
// background for its state, then its text.
class CListElementUI : public ListItemBase<CControlUI> {
public:
    std::string_view GetClass() const override;
    void* AsInterface(std::string_view name) override;

    void DrawItem(UIDC& dc, const Rect& rect) override;
    void PaintText(UIDC& dc) override;
};

} // namespace pelmo::ui
