// SdlDisplay: SDL display queries.
#include "engine/app/sdl_display.h"

#include <SDL.h>

namespace qm {

namespace {
bool video_up() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

int SdlDisplay::screen_count() const
{
    if (!video_up())
        return 1;
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 1;
}

ScreenInfo SdlDisplay::screen(int index) const
{
    ScreenInfo info;
    if (!video_up()) {
        if (index == 0)
            info.bounds = info.usable = Rect2(0, 0, 1920, 1080);
        return info;
    }
    if (index < 0 || index >= SDL_GetNumVideoDisplays())
        return info;
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(index, &r) == 0)
        info.bounds = Rect2(float(r.x), float(r.y), float(r.w), float(r.h));
    if (SDL_GetDisplayUsableBounds(index, &r) == 0)
        info.usable = Rect2(float(r.x), float(r.y), float(r.w), float(r.h));
    else
        info.usable = info.bounds;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(index, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0) {
        info.dpi = ddpi;
        info.scale = ddpi / 96.0f;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(index, &mode) == 0)
        info.refresh_hz = static_cast<float>(mode.refresh_rate);
    return info;
}

int SdlDisplay::current_screen() const
{
    if (!window_ || !video_up())
        return 0;
    int i = SDL_GetWindowDisplayIndex(window_);
    return i >= 0 ? i : 0;
}

Rect2 SdlDisplay::safe_area() const
{
    // SDL 2 on the desktop knows no notches: the whole drawable area is safe.
    if (!window_)
        return Rect2(0, 0, 1280, 720);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Rect2(0, 0, float(w), float(h));
}

} // namespace qm
