#pragma once

#include "app/popups/SkinnedPopupWnd.h"

namespace pelmo::app {

// The message box with OK and a close box: kind 0 the macro limit, kind 1
// the repeat count. Both buttons give the OK answer.
class CMessageBoxWnd final : public SkinnedPopupWnd {
public:
    static constexpr int kMacroOverMax = 0;
    static constexpr int kRepeatCount = 1;

    CMessageBoxWnd(bool& popupOpen, int kind);

protected:
    [[nodiscard]] bool IsOkButton(std::string_view name) const override;
    [[nodiscard]] bool IsCancelButton(std::string_view) const override { return false; }
};

} // namespace pelmo::app
