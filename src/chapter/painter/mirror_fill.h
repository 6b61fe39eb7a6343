// The mirror-extended scene fill's geometry: a picture placed on a design rectangle and the
// margins around it, up to the visible area, filled with mirror images of the picture's
// own edge strips (a 3×3 grid of cells).
#pragma once

#include "engine/geom/rect2.h"

#include <array>
#include <vector>

namespace qm {

struct MirrorCell {
    Rect2 cell;   // design units
    Rect2 source; // picture pixels, relative to the picture's region
    bool flip_h = false, flip_v = false;
};

class MirrorFill {
public:
    // Cells covering `bounds` around `picture` (design units) for a picture of
    // `picture_pixels`; empty when the picture or its design rectangle has no size. Each
    // source rectangle stays inside the picture, even where a margin is wider than it.
    static std::vector<MirrorCell> cells(Rect2 bounds, Rect2 picture, Vec2 picture_pixels);
    // The same cells written into `out` (at most nine), for a painter that fills every
    // frame without allocating; their count.
    static int cells(Rect2 bounds, Rect2 picture, Vec2 picture_pixels, std::array<MirrorCell, 9>& out);
};

} // namespace qm
