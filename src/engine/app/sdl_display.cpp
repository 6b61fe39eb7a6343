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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The few Xlib calls the read-back and the placement need, from the Xlib SDL itself loaded
// for its X11 driver (the game links no X library of its own).
struct Xlib {
    using GetAttributes = Status (*)(::Display*, Window, XWindowAttributes*);
    using Translate = Bool (*)(::Display*, Window, Window, int, int, int*, int*, Window*);
    using MoveResize = int (*)(::Display*, Window, int, int, unsigned, unsigned);
    using Sync = int (*)(::Display*, Bool);
    using InternAtom = Atom (*)(::Display*, const char*, Bool);
    using GetProperty = int (*)(::Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    GetAttributes get_attributes = nullptr;
    Translate translate = nullptr;
    MoveResize move_resize = nullptr;
    Sync sync = nullptr;
    InternAtom intern_atom = nullptr;
    GetProperty get_property = nullptr;
    Free free = nullptr;

    static const Xlib& get()
    {
        static const Xlib xlib = [] {
            Xlib x;
            void* library = SDL_LoadObject("libX11.so.6");
            if (!library)
                return x;
            x.get_attributes = reinterpret_cast<GetAttributes>(SDL_LoadFunction(library, "XGetWindowAttributes"));
            x.translate = reinterpret_cast<Translate>(SDL_LoadFunction(library, "XTranslateCoordinates"));
            x.move_resize = reinterpret_cast<MoveResize>(SDL_LoadFunction(library, "XMoveResizeWindow"));
            x.sync = reinterpret_cast<Sync>(SDL_LoadFunction(library, "XSync"));
            x.intern_atom = reinterpret_cast<InternAtom>(SDL_LoadFunction(library, "XInternAtom"));
            x.get_property = reinterpret_cast<GetProperty>(SDL_LoadFunction(library, "XGetWindowProperty"));
            x.free = reinterpret_cast<Free>(SDL_LoadFunction(library, "XFree"));
            return x;
        }();
        return xlib;
    }
};

// The X connection and window behind an SDL window on the X11 driver.
bool x11_window(SDL_Window* window, ::Display*& display, Window& xwindow)
{
    if (!window || !video_up())
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// A window manager says it runs by a window named on the root window (the EWMH check); one
// that does carries out fullscreen requests itself and arranges the windows as it likes.
bool window_manager_runs(const Xlib& x, ::Display* display, Window root)
{
    if (!x.intern_atom || !x.get_property || !x.free)
        return true; // cannot tell: leave the placing to whoever may be there
    Atom check = x.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool named = x.get_property(display, root, check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                                &data) == Success &&
                 items > 0;
    if (data)
        x.free(data);
    return named;
}

} // namespace
#endif

std::optional<Vec2> SdlDisplay::window_pixels() const
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL takes a fullscreen request as granted and reports the screen's size, whether or
    // not a window manager acted on it; the server knows the window's real size.
    ::Display* display = nullptr;
    Window xwindow = 0;
    const Xlib& x = Xlib::get();
    if (!x11_window(window_, display, xwindow) || !x.get_attributes)
        return std::nullopt;
    XWindowAttributes attributes{};
    if (!x.get_attributes(display, xwindow, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return std::nullopt;
    return Vec2(float(attributes.width), float(attributes.height));
#else
    return std::nullopt;
#endif
}

std::optional<Vec2> SdlDisplay::window_origin() const
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    Window xwindow = 0;
    const Xlib& x = Xlib::get();
    if (!x11_window(window_, display, xwindow) || !x.get_attributes || !x.translate)
        return std::nullopt;
    XWindowAttributes attributes{};
    if (!x.get_attributes(display, xwindow, &attributes))
        return std::nullopt;
    // The client's corner in the root window's coordinates, through any frame a window
    // manager put around it.
    int rx = 0, ry = 0;
    Window child = 0;
    if (!x.translate(display, xwindow, attributes.root, 0, 0, &rx, &ry, &child))
        return std::nullopt;
    return Vec2(float(rx), float(ry));
#else
    return std::nullopt;
#endif
}

bool SdlDisplay::place_window(Rect2 desktop)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    Window xwindow = 0;
    const Xlib& x = Xlib::get();
    if (!x11_window(window_, display, xwindow) || !x.move_resize || !x.sync || !x.get_attributes || desktop.w() < 1 ||
        desktop.h() < 1)
        return false;
    XWindowAttributes attributes{};
    if (!x.get_attributes(display, xwindow, &attributes) || window_manager_runs(x, display, attributes.root))
        return false;
    x.move_resize(display, xwindow, static_cast<int>(desktop.x()), static_cast<int>(desktop.y()),
                  static_cast<unsigned>(desktop.w()), static_cast<unsigned>(desktop.h()));
    // Once the server has handled the request, the read-back sees what it did.
    x.sync(display, False);
    return true;
#else
    (void)desktop;
    return false;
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
