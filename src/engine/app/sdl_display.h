// SdlDisplay: the screens as SDL reports them; without video, one 1920×1080 screen.
#pragma once

#include "engine/app/display.h"

struct SDL_Window;

namespace qm {

class SdlDisplay : public Display {
public:
    // `window` may be null (headless).
    explicit SdlDisplay(SDL_Window* window) : window_(window) {}

    int screen_count() const override;
    ScreenInfo screen(int index) const override;
    int current_screen() const override;
    Rect2 safe_area() const override;

private:
    SDL_Window* window_;
};

} // namespace qm
