// Carry: the transition's clock, input swallowing and the shader draw.
#include "ui/carry.h"

#include "engine/draw/canvas.h"

#include <algorithm>
#include <vector>

namespace qm {
namespace {

double ease_out_cubic(double t)
{
    double u = 1.0 - t;
    return 1.0 - u * u * u;
}

} // namespace

Carry::Carry()
{
    set_name("Carry");
    set_z_index(100);
    set_mouse_filter(MouseFilter::Ignore);
    hide();
}

void Carry::carry(std::shared_ptr<Texture> frame, Vec2 press, bool room_change, bool reduced_motion, int kind_override)
{
    finish();
    if (reduced_motion)
        return;
    picture_ = std::move(frame);
    progress = 0;
    elapsed_ = 0;
    Vec2 vp = viewport.x > 0 && viewport.y > 0 ? viewport : size();
    origin = Vec2(vp.x > 0 ? press.x / vp.x : 0.5f, vp.y > 0 ? press.y / vp.y : 0.5f);
    viewport_aspect = vp.x / std::max(1.0f, vp.y);
    transition_kind = kind_override >= 0 ? kind_override : (room_change ? 1 : 0);
    reduced = reduced_motion;
    duration = kind_override == 3 ? MEMORY_DURATION_S : kind_override == 4 ? BACK_DURATION_S : DURATION_S;
    busy = true;
    set_mouse_filter(MouseFilter::Stop);
    show();
}

void Carry::finish()
{
    busy = false;
    picture_.reset();
    progress = 0;
    elapsed_ = 0;
    set_mouse_filter(MouseFilter::Ignore);
    hide();
}

bool Carry::has_point(Vec2) const { return busy; }

bool Carry::gui_input(const InputEvent& event, Vec2)
{
    // Every pointer event over the window ends here while a transition runs.
    return busy && event.is_pointer();
}

void Carry::process(double dt)
{
    if (!busy)
        return;
    // Time counts from the press that started the run: the door starts it in a frame's input
    // step, before that frame advances, so the run ends exactly its duration after the press.
    elapsed_ += dt;
    double t = duration > 0 ? std::min(1.0, elapsed_ / duration) : 1.0;
    progress = static_cast<float>(ease_out_cubic(t));
    if (t >= 1.0)
        finish();
}

void Carry::draw(Canvas& canvas)
{
    if (!busy || !picture_)
        return;
    std::vector<ShaderUniform> uniforms = {
        ShaderUniform::f("progress", progress),
        ShaderUniform::v2("origin", origin.x, origin.y),
        ShaderUniform::f("viewport_aspect", viewport_aspect),
        ShaderUniform::integer("transition_kind", transition_kind),
        ShaderUniform::integer("reduced", reduced ? 1 : 0),
    };
    canvas.draw_shader_rect("scene_carry", Rect2(Vec2(), size()), uniforms, canvas.ref(picture_));
}

} // namespace qm
