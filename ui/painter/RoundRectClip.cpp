#include "ui/painter/RoundRectClip.h"

namespace pelmo::ui {

RoundRectClip::RoundRectClip(UIDC& dc, const platform::Rect& rect, int ellipseWidth, int ellipseHeight)
    : dc_(dc), saved_(dc.clipRegion)
{
    if (ellipseWidth <= 0 && ellipseHeight <= 0)
        return;
    // The outline is the one the rounded border is stroked along, so the
    // border covers the edge of everything clipped here.
    region_ = platform::Region::roundRect(rect, ellipseWidth, ellipseHeight).intersected(dc.clip);
    if (saved_)
        region_ = region_.intersected(*saved_);
    dc_.clipRegion = &region_;
}

RoundRectClip::~RoundRectClip()
{
    dc_.clipRegion = saved_;
}

} // namespace pelmo::ui
