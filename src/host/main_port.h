// MainPort: the preferences' view of the real window, screens and master bus.
#pragma once

#include "services/preferences.h"

namespace qm {

class Main;

class MainPort : public PreferencesPort {
public:
    explicit MainPort(Main& host) : host_(host) {}

    std::pair<int, int> screen_size(int screen) const override;
    Rect2 usable_rect() const override;
    std::pair<int, int> window_size() const override;
    void set_fullscreen(bool on) override;
    void set_window_size(int width, int height) override;
    void set_window_position(int x, int y) override;
    void set_render_size(int width, int height) override;
    void set_vsync(bool on) override;
    void set_max_fps(int fps) override;
    void set_msaa(bool) override {} // the renderer never multisamples 2D drawing
    void set_master_volume_db(double db) override;

private:
    Main& host_;
};

} // namespace qm
