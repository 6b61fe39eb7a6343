// FrostedStreaks: the moving part of the room (the rain, the lamp's light) painted again, and frosted.
#include "screens/world/frosted_streaks.h"

#include "engine/draw/canvas.h"

namespace qm {

FrostedStreaks::FrostedStreaks(WorldView& world, ColorRect* shade, float s)
    : strength(s), world_(world.handle<WorldView>()), shade_(shade ? shade->handle<ColorRect>() : Handle<ColorRect>())
{
    set_name("FrostedStreaks");
    set_mouse_filter(MouseFilter::Ignore);
}

Rect2 FrostedStreaks::frosted_pixels(const Transform2D& to_pixels) const
{
    WorldView* world = world_.get();
    if (!world || !world->is_visible_in_tree())
        return Rect2();
    Rect2 moving = world->moving_area();
    if (!moving.has_area())
        return Rect2();
    return (to_pixels * world->global_transform()).apply(moving).grown(REACH_PX);
}

void FrostedStreaks::process(double)
{
    // The room leaves its streaks to this control for the next draw.
    if (WorldView* world = world_.get())
        world->streaks_apart = is_visible_in_tree() && world->is_visible_in_tree();
}

void FrostedStreaks::notification(Notification what)
{
    if (what == Notification::ExitTree)
        if (WorldView* world = world_.get())
            world->streaks_apart = false;
}

void FrostedStreaks::draw(Canvas& canvas)
{
    WorldView* world = world_.get();
    // This control's units to render-buffer pixels, and the same for any other control.
    const Transform2D to_pixels = canvas.transform() * global_transform().inverse();
    const Rect2 frosted = frosted_pixels(to_pixels);
    if (!world || !frosted.has_area())
        return;
    // What the shader reads lies within its reach of what it frosts.
    const Rect2 source = frosted.grown(REACH_PX);
    const DrawList& list = canvas.draw_list();
    TextureRef beneath = canvas.begin_target(list.width, list.height);
    const Transform2D world_pixels = to_pixels * world->global_transform();
    // The filter the tree draws the room with.
    canvas.push_filter(world->effective_filter() == FilterMode::Nearest ? TextureFilter::Nearest
                                                                        : TextureFilter::Linear);
    canvas.push_transform(world_pixels);
    world->paint_clipped(canvas, world_pixels.inverse().apply(source));
    canvas.pop_transform();
    canvas.pop_filter();
    if (ColorRect* shade = shade_.get(); shade && shade->is_visible_in_tree()) {
        canvas.push_clip(source);
        canvas.push_transform(to_pixels * shade->global_transform());
        shade->draw(canvas);
        canvas.pop_transform();
        canvas.pop_clip();
    }
    canvas.end_target();

    const ShaderUniform uniforms[] = {ShaderUniform::f("strength", strength)};
    // The clip is in this control's own units.
    canvas.push_clip(canvas.transform().inverse().apply(frosted));
    canvas.draw_shader_rect("frosted", Rect2(Vec2(), size()), uniforms, {}, beneath);
    canvas.pop_clip();
}

} // namespace qm
