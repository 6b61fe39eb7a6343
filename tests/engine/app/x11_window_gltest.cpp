// The window path on a real display server: under Xvfb this opens an X11 window.
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qm {
namespace {

TEST(X11Window, OpensShowsTheGameTitleAndPresents)
{
    AppOptions o;
    o.window_width = 640;
    o.window_height = 360;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    ASSERT_TRUE(app.has_display());
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (wanted && std::string(wanted) == "x11") {
        EXPECT_EQ(app.video_driver(), "x11");
    }
    app.set_title("砚灯纪 Quillmarrow v0.7.2");
    EXPECT_EQ(app.title(), "砚灯纪 Quillmarrow v0.7.2");
    EXPECT_EQ(app.window_width(), 640);

    struct Paint : FrameClient {
        void handle_input(const InputEvent&) override {}
        bool handle_system(SystemEvent) override { return true; }
        void advance(double) override {}
        void draw(Canvas& c) override { c.draw_rect(Rect2(0, 0, 1280, 720), Color(1, 0, 0)); }
    } paint;
    ASSERT_TRUE(app.frame(paint, 0));
    auto shown = app.capture_window();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->pixel(320, 180), 0xff0000ffu);
}

} // namespace
} // namespace qm
