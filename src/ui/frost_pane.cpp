// FrostPane: screen copy, then the frosted shader over the pane.
#include "ui/frost_pane.h"

#include "engine/draw/canvas.h"

#include <vector>

namespace qm {

FrostPane::FrostPane(float s) : strength(s)
{
    set_name("FrostPane");
    set_mouse_filter(MouseFilter::Ignore);
}

void FrostPane::draw(Canvas& canvas)
{
    TextureRef beneath = canvas.screen_copy();
    std::vector<ShaderUniform> uniforms = {ShaderUniform::f("strength", strength)};
    const Rect2 pane(Vec2(), size());
    Rect2 hole = Rect2(covered.position - position(), covered.size).intersection(pane);
    if (!hole.has_area()) {
        canvas.draw_shader_rect("frosted", pane, uniforms, {}, beneath);
    } else {
        // The whole pane's quad through four clips around the hole: each pixel shaded is
        // shaded exactly as in the whole pane (the sheen runs over the whole pane).
        const Rect2 bands[] = {
            Rect2(pane.left(), pane.top(), pane.w(), hole.top() - pane.top()),
            Rect2(pane.left(), hole.bottom(), pane.w(), pane.bottom() - hole.bottom()),
            Rect2(pane.left(), hole.top(), hole.left() - pane.left(), hole.h()),
            Rect2(hole.right(), hole.top(), pane.right() - hole.right(), hole.h()),
        };
        for (const Rect2& band : bands) {
            if (!band.has_area())
                continue;
            canvas.push_clip(band);
            canvas.draw_shader_rect("frosted", pane, uniforms, {}, beneath);
            canvas.pop_clip();
        }
    }
    // The pane and what lies beneath it are the page's still backdrop: blurred once, and
    // again only when something beneath it changes.
    canvas.mark_backdrop();
}

} // namespace qm
