#pragma once

#include "app/popups/SkinnedPopupWnd.h"

namespace pelmo::app {

// The confirmation popup with OK and Cancel: kind 0 apply, 1 master reset,
// 2 exit, 3 mouse not detected. Its question is a picture of the skin.
class CPopupMessageWnd final : public SkinnedPopupWnd {
public:
    static constexpr int kApply = 0;
    static constexpr int kMasterReset = 1;
    static constexpr int kExit = 2;
    static constexpr int kNotDetected = 3;

    explicit CPopupMessageWnd(bool& popupOpen, int kind = kApply);

protected:
    [[nodiscard]] bool IsOkButton(std::string_view name) const override;
    [[nodiscard]] bool IsCancelButton(std::string_view name) const override;
};

} // namespace pelmo::app
