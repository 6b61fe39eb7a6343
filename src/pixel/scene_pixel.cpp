// The inactive pixel-grid pass: keeps its rectangle and grid, draws only when a test or
// bench switches it on.
#include "pixel/scene_pixel.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "ui/game_host.h"

#include <algorithm>

namespace qm {

ScenePixel::ScenePixel(const GameHost& host) : host_(host)
{
    set_name("ScenePixel");
    set_mouse_filter(MouseFilter::Ignore);
    hide();
}

Vec2 ScenePixel::grid_for(Vec2 viewport)
{
    // The row count is fixed and the columns follow the aspect ratio, which keeps cells square:
    // 1600 by 800 gives twice GRID_ROWS columns. A height below 1 counts as 1, so a zero height
    // never divides.
    return Vec2(GRID_ROWS * viewport.x / std::max(1.0f, viewport.y), GRID_ROWS);
}

void ScenePixel::set_active(bool active)
{
    active_ = active;
    set_visible(active);
}

void ScenePixel::update()
{
    if (!active_)
        hide();
    // Outside a tree there is no viewport to measure, so the last grid stays. The grid comes from
    // the whole viewport, the rectangle below from the host's visible area.
    if (tree())
        grid_size_ = grid_for(tree()->viewport_size());
    set_rect(host_.content_bounds);
}

void ScenePixel::notification(Notification what)
{
    if (what == Notification::EnterTree)
        update();
}

void ScenePixel::process(double) { update(); }

void ScenePixel::draw(Canvas& canvas)
{
    if (!active_)
        return;
    TextureRef beneath = canvas.screen_copy();
    ShaderUniform uniforms[1] = {ShaderUniform::v2("grid_size", grid_size_.x, grid_size_.y)};
    canvas.draw_shader_rect(SHADER, local_rect(), uniforms, {}, beneath);
}

} // namespace qm
