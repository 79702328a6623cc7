#pragma once

#include "platform/graphics/Rect.h"
#include "platform/graphics/Region.h"
#include "ui/painter/UIDC.h"

namespace pelmo::ui {

// Narrows a device context to a rounded rectangle for as long as it lives,
// then gives the context back the clip region it had. A control with a
// rounded border keeps one while it paints, so that its background, images
// and text stay inside the border's outline. An ellipse of 0 x 0 leaves the
// context as it is.
class RoundRectClip {
public:
    RoundRectClip(UIDC& dc, const platform::Rect& rect, int ellipseWidth, int ellipseHeight);
    ~RoundRectClip();
    RoundRectClip(const RoundRectClip&) = delete;
    RoundRectClip& operator=(const RoundRectClip&) = delete;

private:
    UIDC& dc_;
    const platform::Region* saved_;
    platform::Region region_;
};

} // namespace pelmo::ui
