// Backdrop: the lab's stage fill, rules and vignette.
#include "campaign/backdrop.h"

#include "engine/draw/canvas.h"

#include <algorithm>

namespace qm {

const std::array<Color, 6> Backdrop::STAGE_COLORS = {Color::hex("#262922"), Color::hex("#16292c"),
                                                     Color::hex("#162a31"), Color::hex("#302b25"),
                                                     Color::hex("#14252b"), Color::hex("#1a282c")};

void Backdrop::paint(Canvas& canvas, Rect2 visible, int stage, double time)
{
    (void)time; // the mechanisms' decor moves with it
    std::size_t index = static_cast<std::size_t>(std::clamp(stage, 0, 5));
    canvas.draw_rect(visible, STAGE_COLORS[index]);

    const Color rule(0.9f, 0.86f, 0.72f, 0.06f);
    float left = visible.left() + RULE_INSET, right = visible.right() - RULE_INSET;
    canvas.draw_line(Vec2(left, visible.top() + RULE_TOP), Vec2(right, visible.top() + RULE_TOP), rule, 1.0f);
    canvas.draw_line(Vec2(left, visible.bottom() - RULE_BOTTOM), Vec2(right, visible.bottom() - RULE_BOTTOM), rule,
                     1.0f);

    // Ten outlines, each 5 wide, inset by 0, 5, ... 45: the edges darken a little.
    for (int i = 0; i < VIGNETTE_RINGS; ++i) {
        float inset = VIGNETTE_WIDTH * static_cast<float>(i);
        canvas.draw_rect_outline(visible.grown(-inset), Color(0, 0, 0, VIGNETTE_ALPHA), VIGNETTE_WIDTH);
    }
}

} // namespace qm
