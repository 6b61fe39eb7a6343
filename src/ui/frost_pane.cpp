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
    canvas.draw_shader_rect("frosted", Rect2(Vec2(), size()), uniforms, {}, beneath);
    // The pane and what lies beneath it are the page's still backdrop: blurred once, and
    // again only when something beneath it changes.
    canvas.mark_backdrop();
}

} // namespace qm
