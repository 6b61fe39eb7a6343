// Splash: black, the two logos with smoothstep fades, and `finished` once at 4.0 s.
#include "screens/splash.h"

#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"
#include "engine/io/data_root.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

double smoothstep(double edge0, double edge1, double x)
{
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

// The logos are shown once: they are loaded for the splash alone, not kept in the shared
// cache, so their pictures are freed with the splash when the next screen clears it (and
// each keeps one copy meanwhile, the driver's).
Splash::Splash() : Splash([](const std::string& path) { return Texture::from_png(DataRoot::path(path)); }) {}

Splash::Splash(LogoLoader loader) : Splash(nullptr, nullptr)
{
    loader_ = std::move(loader);
    loaded_[0] = loaded_[1] = false;
}

Splash::Splash(std::shared_ptr<Texture> studio, std::shared_ptr<Texture> game)
{
    logos_[0] = std::move(studio);
    logos_[1] = std::move(game);
    loaded_[0] = loaded_[1] = true;
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Stop); // nothing below the splash can be pressed
    set_filter_mode(FilterMode::Linear); // the logos are scaled down a lot: no aliasing
}

Splash::~Splash() { end_life(); }

int Splash::logo_index(double elapsed_s)
{
    return std::min(1, static_cast<int>(std::floor(std::max(0.0, elapsed_s) / LOGO_S)));
}

float Splash::logo_opacity(double elapsed_s)
{
    if (elapsed_s >= DURATION_S)
        return 0.0f;
    double t = std::fmod(std::max(0.0, elapsed_s), LOGO_S);
    return static_cast<float>(smoothstep(0.0, FADE_S, t) * (1.0 - smoothstep(LOGO_S - FADE_S, LOGO_S, t)));
}

Rect2 Splash::logo_rect(Vec2 logo_size, Rect2 area)
{
    if (logo_size.x <= 0 || logo_size.y <= 0)
        return Rect2(area.center(), Vec2());
    float factor = std::min(LOGO_FRACTION * area.w() / logo_size.x, LOGO_FRACTION * area.h() / logo_size.y);
    Vec2 size = logo_size * factor;
    return Rect2(area.center() - size * 0.5f, size);
}

void Splash::load_logos()
{
    const char* const paths[2] = {STUDIO_LOGO, GAME_LOGO};
    for (int i = 0; i < 2; ++i) {
        if (loaded_[i] || (i == 1 && elapsed < GAME_LOGO_LOAD_S))
            continue;
        loaded_[i] = true;
        if (loader_)
            logos_[i] = loader_(paths[i]);
    }
}

void Splash::process(double dt)
{
    if (!drawn_ || completed)
        return;
    if (first_step_) {
        dt = std::min(dt, FIRST_STEP_MAX_S);
        first_step_ = false;
    }
    elapsed += dt;
    load_logos();
    if (elapsed >= DURATION_S) {
        completed = true;
        finished.emit();
    }
}

void Splash::draw(Canvas& canvas)
{
    drawn_ = true;
    canvas.draw_rect(local_rect(), colors::BLACK);
    if (elapsed >= DURATION_S)
        return;
    const std::shared_ptr<Texture>& logo = logos_[logo_index(elapsed)];
    if (!logo || logo->is_empty())
        return;
    float opacity = logo_opacity(elapsed);
    if (opacity <= 0.0f)
        return;
    Rect2 box = logo_rect(Vec2(static_cast<float>(logo->width()), static_cast<float>(logo->height())), local_rect());
    TextureDraw how;
    how.modulate = Color(1, 1, 1, opacity);
    canvas.draw_texture(logo, box, how);
}

} // namespace qm
