// MainPort: preferences to App and SoundSystem.
#include "host/main_port.h"

#include "engine/app/app.h"
#include "host/main.h"
#include "services/sound_system.h"

namespace qm {

// Carries the preferences' display settings to App and the master volume to the host's sound node.
// App is asked for afresh on each call; without one the setters do nothing and the queries fall
// back to a 0 by 0 screen, a default rectangle and a 1280 by 720 window. A negative screen index
// selects the current screen, and its bounds are cut to whole numbers.
std::pair<int, int> MainPort::screen_size(int screen) const
{
    App* app = host_.app();
    if (!app)
        return {0, 0};
    const Display& d = app->display();
    int index = screen < 0 ? d.current_screen() : screen;
    ScreenInfo info = d.screen(index);
    return {static_cast<int>(info.bounds.w()), static_cast<int>(info.bounds.h())};
}

Rect2 MainPort::usable_rect() const
{
    App* app = host_.app();
    if (!app)
        return {};
    const Display& d = app->display();
    return d.screen(d.current_screen()).usable;
}

std::pair<int, int> MainPort::window_size() const
{
    App* app = host_.app();
    return app ? std::pair<int, int>{app->window_width(), app->window_height()} : std::pair<int, int>{1280, 720};
}

void MainPort::set_fullscreen(bool on)
{
    if (App* app = host_.app())
        app->set_fullscreen(on);
}

void MainPort::set_window_size(int width, int height)
{
    if (App* app = host_.app())
        app->set_window_size(width, height);
}

void MainPort::set_window_position(int x, int y)
{
    if (App* app = host_.app())
        app->set_window_position(x, y);
}

void MainPort::set_render_size(int width, int height)
{
    if (App* app = host_.app())
        app->set_render_size(width, height);
}

void MainPort::set_vsync(bool on)
{
    if (App* app = host_.app())
        app->set_vsync(on);
}

void MainPort::set_max_fps(int fps)
{
    if (App* app = host_.app())
        app->set_fps_cap(fps);
}

void MainPort::set_master_volume_db(double db)
{
    // The volume depends on the sound node alone, not on App; without that node the value is not
    // kept here for later.
    if (host_.audio)
        host_.audio->set_master_volume_db(db);
}

} // namespace qm
