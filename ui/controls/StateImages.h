#pragma once

#include <string>
#include <string_view>

namespace pelmo::ui {

class CControlUI;

// The images a control draws by its state (UISTATE_ bits): one image
// description string each for normal, hot, pushed, focused and disabled,
// where an empty string is an image that is not set. The states rank in the
// order disabled, pushed, hot, focused.
struct StateImages {
    std::string normal;
    std::string hot;
    std::string pushed;
    std::string focused;
    std::string disabled;

    // The field an image attribute names ("normalimage", "hotimage",
    // "pushedimage", "focusedimage", "disabledimage"); none for any other
    // name.
    std::string* Field(std::string_view attribute);

    // The image of the highest-ranking state in `state` that has one; the
    // normal image when none has.
    const std::string& Pick(unsigned state) const;
    // The image of the highest-ranking state in `state` if it has one, the
    // normal image otherwise: a lower state's image never stands in.
    const std::string& PickFirstState(unsigned state) const;
};

// Stores an image description in one of a control's image fields and
// repaints the control when the image changed.
void SetControlImage(CControlUI& control, std::string& field, std::string_view image);

} // namespace pelmo::ui
