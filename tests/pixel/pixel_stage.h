// A window for the presenter's GL tests: an App drawing a SceneTree whose design root is
// fitted to the render size like the host's, and a host whose visible area follows it.
#pragma once

#include "engine/app/app.h"
#include "engine/app/frame_client.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "services/game_data.h"
#include "ui/screen_layout.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace qm {

class PixelStage : public FrameClient {
public:
    PixelStage(int width, int height) : app_(options(width, height))
    {
        GameData::set_root(QM_TEST_DATA_DIR);
        design_root = tree.root().add<Control>();
        design_root->set_mouse_filter(MouseFilter::Ignore);
        fit(width, height);
    }

    // Fits the design canvas into a render buffer of width × height pixels.
    void fit(int width, int height)
    {
        app_.set_render_size(width, height);
        app_.set_window_size(width, height);
        tree.set_viewport_size(Vec2(static_cast<float>(width), static_cast<float>(height)));
        Vec2 screen(static_cast<float>(width), static_cast<float>(height));
        ScreenLayout::Frame f = ScreenLayout::frame(screen, Rect2(Vec2(), screen));
        design_root->set_scale(Vec2(f.scale, f.scale));
        design_root->set_position(f.origin);
        host.content_bounds = f.bounds;
    }

    bool frame(double dt = 1.0 / 60) { return app_.frame(*this, dt); }
    App& app() { return app_; }

    // Saves the render buffer when QM_PIXEL_CAPTURE_DIR names a folder (for a look by eye).
    void capture(const std::string& name)
    {
        const char* dir = std::getenv("QM_PIXEL_CAPTURE_DIR");
        if (dir && *dir)
            app_.save_capture(std::string(dir) + "/" + name, true);
    }

    void handle_input(const InputEvent& e) override { tree.handle_input(e); }
    bool handle_system(SystemEvent) override { return true; }
    void advance(double dt) override { tree.advance(dt); }
    void draw(Canvas& canvas) override { tree.draw(canvas); }

    SceneTree tree;
    Main host{nullptr};
    Control* design_root = nullptr;

private:
    static AppOptions options(int width, int height)
    {
        AppOptions o;
        o.window_width = o.render_width = width;
        o.window_height = o.render_height = height;
        o.hidden = true;
        o.vsync = false;
        o.data_dir = QM_TEST_DATA_DIR;
        return o;
    }

    App app_;
};

} // namespace qm
