// SdlDisplay: SDL display queries, and on X11 the server's own word on the window's size.
#include "engine/app/sdl_display.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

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

std::optional<Vec2> SdlDisplay::window_pixels() const
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window_ || !video_up())
        return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // SDL takes a fullscreen request as granted and reports the screen's size, whether or
    // not a window manager acted on it; the server knows the window's real size. Xlib is the
    // one SDL itself loaded for its X11 driver, asked for the one call.
    using GetAttributes = Status (*)(::Display*, Window, XWindowAttributes*);
    static GetAttributes get_attributes = [] {
        void* xlib = SDL_LoadObject("libX11.so.6");
        return xlib ? reinterpret_cast<GetAttributes>(SDL_LoadFunction(xlib, "XGetWindowAttributes")) : nullptr;
    }();
    XWindowAttributes attributes{};
    if (!get_attributes || !get_attributes(info.info.x11.display, info.info.x11.window, &attributes) ||
        attributes.width <= 0 || attributes.height <= 0)
        return std::nullopt;
    return Vec2(float(attributes.width), float(attributes.height));
#else
    return std::nullopt;
#endif
}

std::optional<Vec2> SdlDisplay::configured_size(const SDL_Event& event, SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !window || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != ConfigureNotify)
        return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        x.xconfigure.window != info.info.x11.window)
        return std::nullopt;
    if (x.xconfigure.width <= 0 || x.xconfigure.height <= 0)
        return std::nullopt;
    return Vec2(float(x.xconfigure.width), float(x.xconfigure.height));
#else
    (void)event;
    (void)window;
    return std::nullopt;
#endif
}

} // namespace qm
