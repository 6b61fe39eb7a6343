// Painting a style box: shadow, fill, then border.
#include "engine/scene/style_box.h"

#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>

namespace qm {

// Paints back to front, so that the fill covers the middle of the shadow and the border lies on
// top of both, and skips each layer whose colour is fully transparent.
void StyleBox::draw(Canvas& canvas, Rect2 rect) const
{
    if (empty)
        return;
    if (shadow.a > 0.0f && shadow_size > 0.0f) {
        // A soft shadow as rings of falling opacity around the box, widest first.
        int rings = std::clamp(static_cast<int>(std::ceil(shadow_size / 2.0f)), 1, 8);
        Rect2 base(rect.position + shadow_offset, rect.size);
        for (int i = rings; i >= 1; --i) {
            float t = static_cast<float>(i) / static_cast<float>(rings);
            float grow = shadow_size * t;
            float alpha = shadow.a * (1.0f - t * 0.85f) / static_cast<float>(rings);
            canvas.draw_rect(base.grown(grow), shadow.with_alpha(alpha), corner_radius + grow);
        }
        canvas.draw_rect(base, shadow.with_alpha(shadow.a / static_cast<float>(rings)), corner_radius);
    }
    if (fill.a > 0.0f)
        canvas.draw_rect(rect, fill, corner_radius);
    if (border.a > 0.0f && border_width > 0.0f) {
        float half = border_width * 0.5f;
        // A line centred on this inset has its outer edge on rect: a width of 4 moves each side in
        // by 2.
        Rect2 inset(rect.position + Vec2(half, half), rect.size - Vec2(border_width, border_width));
        canvas.draw_rect_outline(inset, border, border_width, std::max(0.0f, corner_radius - half),
                                 corner_radius > 0.0f);
    }
}

} // namespace qm
