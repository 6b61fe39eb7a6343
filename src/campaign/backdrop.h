// Backdrop: the mechanism lab's backdrop, painted first in the lab's draw pass over the whole
// visible area: the mechanism's stage colour, two faint rules near the top and bottom edges and
// a soft vignette. The mechanisms' own decor is painted over it by the lab's scene.
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/rect2.h"

#include <array>

namespace qm {

class Canvas;

class Backdrop {
public:
    // The fill of mechanisms 0 to 5 (the window backdrop takes the same while the lab is open).
    static const std::array<Color, 6> STAGE_COLORS;
    static constexpr float RULE_TOP = 65.0f;    // below the visible area's top, design units
    static constexpr float RULE_BOTTOM = 58.0f; // above its bottom
    static constexpr float RULE_INSET = 37.0f;  // from its sides
    static constexpr int VIGNETTE_RINGS = 10;
    static constexpr float VIGNETTE_WIDTH = 5.0f;
    static constexpr float VIGNETTE_ALPHA = 0.015f;

    // Paints onto `canvas` (the lab, in design units) across `visible` (the host's
    // `content_bounds`); `stage` is clamped to 0-5; `time` is the lab's animation clock.
    static void paint(Canvas& canvas, Rect2 visible, int stage, double time);
};

} // namespace qm
