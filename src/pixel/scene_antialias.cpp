// The inactive edge-smoothing pass: keeps its rectangle and quality, draws only when a
// test or bench switches it on.
#include "pixel/scene_antialias.h"

#include "engine/core/os.h"
#include "engine/draw/canvas.h"
#include "services/preferences.h"
#include "ui/game_host.h"

#include <algorithm>

namespace qm {

SceneAntialias::SceneAntialias(const GameHost& host) : host_(host)
{
    set_name("SceneAntialias");
    set_mouse_filter(MouseFilter::Ignore);
    hide();
}

void SceneAntialias::set_active(bool active)
{
    active_ = active;
    set_visible(active);
}

void SceneAntialias::update()
{
    // Repeated on each update, so a show() from elsewhere lasts only until the next one; while
    // active, visibility stays as set_active left it.
    if (!active_)
        hide();
    set_rect(host_.content_bounds);
    const Preferences& prefs = *host_.preferences;
    int level = Os::has_feature("mobile") ? prefs.quality : prefs.antialiasing;
    // Out-of-range preferences are pulled to the nearest end: 5 becomes 2 and -1 becomes 0.
    quality_ = std::clamp(level, 0, 2);
}

void SceneAntialias::notification(Notification what)
{
    // Sets the rectangle and quality on entry instead of waiting for the first process step.
    if (what == Notification::EnterTree)
        update();
}

void SceneAntialias::process(double) { update(); }

void SceneAntialias::draw(Canvas& canvas)
{
    if (!active_)
        return;
    // Taken before the shader rectangle is drawn, because the shader reads these pixels while
    // covering the same area.
    TextureRef beneath = canvas.screen_copy();
    ShaderUniform uniforms[1] = {ShaderUniform::integer("quality", quality_)};
    canvas.draw_shader_rect(SHADER, local_rect(), uniforms, {}, beneath);
}

} // namespace qm
