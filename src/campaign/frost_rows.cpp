// FrostRows: one screen copy, then the frosted shader over each row.
#include "campaign/frost_rows.h"

#include "engine/draw/canvas.h"

namespace qm {

FrostRows::FrostRows(float s) : strength(s)
{
    set_name("FrostRows");
    set_mouse_filter(MouseFilter::Ignore);
}

void FrostRows::draw(Canvas& canvas)
{
    if (rows.empty())
        return;
    TextureRef beneath = canvas.screen_copy();
    const ShaderUniform uniforms[] = {ShaderUniform::f("strength", strength)};
    for (const Rect2& row : rows)
        canvas.draw_shader_rect("frosted", row, uniforms, {}, beneath);
    canvas.mark_backdrop();
}

} // namespace qm
