// Fits the 1280×720 design canvas uniformly into a screen area and tells which part of
// the canvas plane is visible.
#pragma once

#include "engine/geom/rect2.h"

namespace qm {

class ScreenLayout {
public:
    static constexpr Vec2 DESIGN{1280, 720};

    struct Frame {
        float scale = 1; // design units to pixels
        Vec2 origin;     // pixel position of the canvas's top-left corner
        Rect2 bounds;    // the visible area in design units
    };

    // `screen` is the size in pixels, `safe` the usable area in pixels.
    static Frame frame(Vec2 screen, Rect2 safe);
};

} // namespace qm
