// Backdrop: the mechanism lab's backdrop, painted first in the lab's draw pass. The stage
// colour fills the whole visible area (wider or taller than the canvas on other window
// shapes); faint decor in keeping with the mechanism sits inside the 1280×720 canvas; two
// faint rules near the top and bottom edges and a soft vignette frame the visible area.
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "ui/lab_stage_colors.h"

#include <array>

namespace qm {

class Canvas;

class Backdrop {
public:
    // The fill of mechanisms 0 to 5 (the window backdrop takes the same while the lab is open).
    static constexpr const std::array<Color, 6>& STAGE_COLORS = LAB_STAGE_COLORS;
    static constexpr float RULE_TOP = 65.0f;    // below the visible area's top, design units
    static constexpr float RULE_BOTTOM = 58.0f; // above its bottom
    static constexpr float RULE_INSET = 37.0f;  // from its sides
    static constexpr int VIGNETTE_RINGS = 10;
    static constexpr float VIGNETTE_WIDTH = 5.0f;
    static constexpr float VIGNETTE_ALPHA = 0.015f;

    // Paints onto `canvas` (the lab, in design units) across `visible` (the host's
    // `content_bounds`); `stage` is clamped to 0-5; `time` is the lab's animation clock.
    static void paint(Canvas& canvas, Rect2 visible, int stage, double time);

private:
    // Each mechanism's decor, inside the canvas.
    static void counter(Canvas& canvas);
    static void floor(Canvas& canvas, double time);
    static void scale(Canvas& canvas);
    static void table(Canvas& canvas);
    static void recess(Canvas& canvas);
    static void machinery(Canvas& canvas);
};

} // namespace qm
