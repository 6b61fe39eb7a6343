// The canvas in real windows of several shapes: centred, uniform on screen, with the
// backdrop filling the bars (PNGs of each when QM_CAPTURE_DIR names a folder).
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/draw/image.h"
#include "engine/widgets/color_rect.h"
#include "host/main.h"
#include "run/game_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace qm {
namespace {

struct WindowCase {
    const char* name;
    int window_w, window_h;
    int render_w, render_h;
};

TEST(ScreenFit, CanvasIsCentredAndUniformInEveryWindow)
{
    const WindowCase cases[] = {
        {"960x540", 960, 540, 960, 540},
        {"1280x720", 1280, 720, 1280, 720},
        {"1920x1080", 1920, 1080, 1920, 1080},
        {"1440x1080", 1440, 1080, 1440, 1080},
        {"fullscreen-1920x1080-render-1440x1080", 1920, 1080, 1440, 1080},
    };
    const char* dir = std::getenv("QM_CAPTURE_DIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppOptions options;
        options.hidden = true;
        options.vsync = false;
        options.data_dir = QM_TEST_DATA_DIR;
        options.window_width = c.window_w;
        options.window_height = c.window_h;
        options.render_width = c.render_w;
        options.render_height = c.render_h;
        GameRun run(options, {"--ui-qa"});
        App& app = run.app();
        ASSERT_TRUE(app.has_display());
        Main* host = &run.start_host();
        // A page without the world view: the bars around the canvas show the backdrop.
        host->page = "notebook";
        host->world->hide();
        // A marker square in the canvas's corners shows where the canvas lands.
        host->block(host->overlay, Rect2(0, 0, 40, 40), Color::hex("#ff0000"));
        host->block(host->overlay, Rect2(1240, 680, 40, 40), Color::hex("#00ff00"));
        for (int i = 0; i < 3; ++i)
            run.frame(1.0 / 60.0);
        auto image = app.capture_window();
        ASSERT_TRUE(image.has_value());
        if (dir)
            image->save_png(std::string(dir) + "/fit-page-" + c.name + ".png");

        // On screen the canvas is 1280×720 design units at one uniform scale, centred.
        float scale = std::min(c.window_w / 1280.0f, c.window_h / 720.0f);
        float left = (c.window_w - 1280 * scale) / 2, top = (c.window_h - 720 * scale) / 2;
        auto red = [&](float x, float y) {
            std::uint32_t p = image->pixel(static_cast<int>(x), static_cast<int>(y));
            return (p >> 24 & 0xFF) > 200 && (p >> 16 & 0xFF) < 60;
        };
        auto green = [&](float x, float y) {
            std::uint32_t p = image->pixel(static_cast<int>(x), static_cast<int>(y));
            return (p >> 16 & 0xFF) > 200 && (p >> 24 & 0xFF) < 60;
        };
        float marker = 40 * scale;
        EXPECT_TRUE(red(left + marker * 0.5f, top + marker * 0.5f));
        EXPECT_FALSE(red(left + marker * 1.3f, top + marker * 0.5f)) << "the marker is square on screen";
        EXPECT_TRUE(green(left + 1280 * scale - marker * 0.5f, top + 720 * scale - marker * 0.5f));
        if (left >= 8 || top >= 8) {
            // The bars show the backdrop's tint, not black.
            float bx = left >= 8 ? left / 2 : c.window_w / 2.0f;
            float by = top >= 8 ? top / 2 : c.window_h / 2.0f;
            std::uint32_t p = image->pixel(static_cast<int>(bx), static_cast<int>(by));
            int r = p >> 24 & 0xFF, g = p >> 16 & 0xFF, b = p >> 8 & 0xFF;
            EXPECT_NEAR(r, 0x14, 6);
            EXPECT_NEAR(g, 0x21, 6);
            EXPECT_NEAR(b, 0x27, 6);
        }
    }
    Os::set_command_line(std::vector<std::string>{});
}

} // namespace
} // namespace qm
