// Display: what the system says about its screens, behind an interface a test can fake.
#pragma once

#include "engine/geom/rect2.h"

#include <optional>

namespace qm {

struct ScreenInfo {
    Rect2 bounds; // the screen in desktop pixels
    Rect2 usable; // without task bars and docks
    float dpi = 96.0f;
    float scale = 1.0f;   // content scale (dpi / 96)
    float refresh_hz = 0; // 0 when unknown
};

class Display {
public:
    virtual ~Display() = default;
    virtual int screen_count() const = 0;
    // Screen `index`; an index out of range gives a zero-sized screen.
    virtual ScreenInfo screen(int index) const = 0;
    // The screen the window is on (0 without a window).
    virtual int current_screen() const = 0;
    // The part of the window not covered by notches and system bars, window pixels.
    virtual Rect2 safe_area() const = 0;
    // The window's client size in pixels as the window system has it now. A toolkit may take
    // a request as granted that the system refused (a fullscreen request on an X server
    // without a window manager leaves the window as it was); none means the system cannot
    // be asked and the toolkit's own size stands.
    virtual std::optional<Vec2> window_pixels() const { return std::nullopt; }
    // The top-left corner of the window's client area on the desktop, as the window system
    // has it now; none when the system cannot be asked (the toolkit's position stands).
    virtual std::optional<Vec2> window_origin() const { return std::nullopt; }
    // Asks the window system itself to put the window's client area at `desktop` (for a
    // fullscreen request nobody carried out). False when the system cannot be asked; the
    // window is then as it was. Whether it took effect is read back afterwards.
    virtual bool place_window(Rect2 desktop)
    {
        (void)desktop;
        return false;
    }
};

} // namespace qm
