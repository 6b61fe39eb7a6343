// SdlDisplay: the screens as SDL reports them; without video, one 1920×1080 screen.
#pragma once

#include "engine/app/display.h"

struct SDL_Window;
union SDL_Event;

namespace qm {

class SdlDisplay : public Display {
public:
    // `window` may be null (headless).
    explicit SdlDisplay(SDL_Window* window) : window_(window) {}

    int screen_count() const override;
    ScreenInfo screen(int index) const override;
    int current_screen() const override;
    Rect2 safe_area() const override;
    // On X11, the window's size as the server has it; elsewhere none.
    std::optional<Vec2> window_pixels() const override;
    // On X11, where the server has the window's client area; elsewhere none.
    std::optional<Vec2> window_origin() const override;
    // On X11 without a window manager (where a fullscreen request goes undone), moves and
    // sizes the window at the server, which honours it at once; elsewhere false.
    bool place_window(Rect2 desktop) override;

    // The client size an X11 ConfigureNotify of `window` carries (a system event SDL passes on
    // once such events are enabled); none for any other event.
    static std::optional<Vec2> configured_size(const SDL_Event& event, SDL_Window* window);

private:
    SDL_Window* window_;
};

} // namespace qm
