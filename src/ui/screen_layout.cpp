// ScreenLayout: the uniform canvas fit.
#include "ui/screen_layout.h"

#include <algorithm>

namespace qm {

ScreenLayout::Frame ScreenLayout::frame(Vec2 screen, Rect2 safe)
{
    Rect2 area = safe.intersection(Rect2(Vec2(), screen));
    if (area.w() < 1 || area.h() < 1)
        area = Rect2(Vec2(), screen);
    Frame f;
    f.scale = std::min(area.w() / DESIGN.x, area.h() / DESIGN.y);
    if (!(f.scale > 0))
        f.scale = 1; // a screen with no size: keep the canvas at its design size
    f.origin = area.position + (area.size - DESIGN * f.scale) / 2;
    f.bounds = Rect2((area.position - f.origin) / f.scale, area.size / f.scale);
    return f;
}

} // namespace qm
