// A real host in a hidden window on the offscreen GL driver (or headless), stepped frame
// by frame, with pixel helpers for the drawing tests.
#pragma once

#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/draw/image.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "run/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm::testing_support {

// A pixel's colour channels, 0..255.
struct Rgb {
    int r, g, b;
};

inline Rgb rgb(std::uint32_t rgba) { return {int(rgba >> 24), int((rgba >> 16) & 255), int((rgba >> 8) & 255)}; }

inline bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class HostFixture : public ::testing::Test {
protected:
    static constexpr double STEP_S = 1.0 / 60.0;

    // Opens the app at width × height (window and render buffer), starts the host with
    // `args` as the command line and runs one frame.
    void open(std::vector<std::string> args = {"--ui-qa"}, bool headless = false, int width = 1280, int height = 720)
    {
        start_host(std::move(args), headless, width, height);
        step();
    }

    // The same without running a frame (tests that time the first drawn frame).
    void start_host(std::vector<std::string> args, bool headless, int width, int height)
    {
        AppOptions options;
        options.hidden = true;
        options.headless = headless;
        options.data_dir = QM_TEST_DATA_DIR;
        options.vsync = false;
        options.window_width = options.render_width = width;
        options.window_height = options.render_height = height;
        run = std::make_unique<GameRun>(options, std::move(args));
        app = &run->app();
        tree = &run->tree();
        prepare(*app);
        host = &run->start_host();
    }

    // Runs before the host starts (a fixture that fakes the screens installs them here).
    virtual void prepare(App&) {}

    void TearDown() override
    {
        host = nullptr;
        tree = nullptr;
        app = nullptr;
        run.reset();
        Os::set_command_line(std::vector<std::string>{});
    }

    // Runs `frames` frames of `dt` seconds each.
    void step(int frames = 1, double dt = STEP_S)
    {
        for (int i = 0; i < frames; ++i)
            run->frame(dt);
    }
    // Runs frames until `seconds` of game time have passed.
    void run_for(double seconds, double dt = STEP_S)
    {
        int frames = static_cast<int>(seconds / dt + 0.5);
        step(frames, dt);
    }

    // The last finished frame; also written to $QM_CAPTURE_DIR/name.png when that is set.
    Image capture(const std::string& name)
    {
        std::optional<Image> image = app->capture_render_buffer();
        EXPECT_TRUE(image.has_value());
        if (!image)
            return Image();
        if (const char* dir = std::getenv("QM_CAPTURE_DIR"))
            image->save_png(std::string(dir) + "/" + name + ".png");
        return *image;
    }

    // Rests the pointer on the middle of `control` until its tooltip shows, and returns
    // the number of light (text) pixels inside the tooltip's box of that frame, or -1 when
    // no tooltip shows; the frame is captured as `name`.
    int tooltip_text_pixels(const Control* control, const std::string& name)
    {
        InputEvent move;
        move.kind = InputKind::MouseMotion;
        move.position = control->to_viewport(control->local_rect().center());
        app->push_input(move);
        run_for(0.7, 0.1); // past the tooltip's delay, in few frames
        std::optional<Rect2> box = tree->tooltip_box();
        if (!box)
            return -1;
        Image shot = capture(name);
        int light = 0;
        for (int y = static_cast<int>(box->top()); y < static_cast<int>(box->bottom()); ++y)
            for (int x = static_cast<int>(box->left()); x < static_cast<int>(box->right()); ++x) {
                Rgb c = rgb(shot.pixel(x, y));
                light += c.r > 170 && c.g > 170 && c.b > 170;
            }
        return light;
    }

    // The pixel under a point of a control (local units).
    static Rgb at(const Image& image, const Control* control, Vec2 local)
    {
        Vec2 p = control->to_viewport(local);
        return rgb(image.pixel(int(p.x), int(p.y)));
    }

    std::unique_ptr<GameRun> run;
    App* app = nullptr;
    SceneTree* tree = nullptr;
    Main* host = nullptr;
};

} // namespace qm::testing_support
