// The window path on a real display server: under Xvfb this opens an X11 window.
#include "engine/app/app.h"
#include "engine/app/display.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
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

// A warped pointer comes back as a real motion event, mapped into viewport pixels.
TEST(X11Window, AWarpedPointerArrivesAsMotionInViewportPixels)
{
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!wanted || std::string(wanted) != "x11")
        GTEST_SKIP() << "needs a real X11 server";
    AppOptions o;
    o.window_width = 640;
    o.window_height = 360;
    o.render_width = 1280;
    o.render_height = 720;
    o.vsync = false;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    ASSERT_TRUE(app.has_display());
    struct Watch : FrameClient {
        std::vector<InputEvent> motions;
        void handle_input(const InputEvent& e) override
        {
            if (e.kind == InputKind::MouseMotion)
                motions.push_back(e);
        }
        bool handle_system(SystemEvent) override { return true; }
        void advance(double) override {}
        void draw(Canvas&) override {}
    } watch;
    // The pointer may first report where it already was (entering the window).
    auto arrived = [&] { return !watch.motions.empty() && std::abs(watch.motions.back().position.x - 400) < 2.0f; };
    app.frame(watch, 0);
    app.warp_pointer({400, 200});
    for (int i = 0; i < 50 && !arrived(); ++i) {
        app.frame(watch, 0);
        usleep(10 * 1000);
    }
    ASSERT_FALSE(watch.motions.empty());
    EXPECT_NEAR(watch.motions.back().position.x, 400, 2.0f);
    EXPECT_NEAR(watch.motions.back().position.y, 200, 2.0f);
    EXPECT_FALSE(watch.motions.back().from_touch);
}

// A still window is not drawn again frame after frame, but a window covered by another and
// uncovered again is: the server says its picture is gone (an expose).
TEST(X11Window, AnUncoveredWindowIsShownAgain)
{
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!wanted || std::string(wanted) != "x11")
        GTEST_SKIP() << "needs a real X11 server";
    AppOptions o;
    o.window_width = o.render_width = 320;
    o.window_height = o.render_height = 180;
    o.window_x = 0;
    o.window_y = 0;
    o.vsync = false;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    ASSERT_TRUE(app.has_display());
    struct Paint : FrameClient {
        void handle_input(const InputEvent&) override {}
        bool handle_system(SystemEvent) override { return true; }
        void advance(double) override {}
        void draw(Canvas& c) override { c.draw_rect(Rect2(0, 0, 320, 180), Color(0, 0.6f, 0.3f)); }
    } paint;
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            app.frame(paint, 0);
            usleep(5 * 1000);
        }
    };
    settle();
    std::uint64_t shown = app.presented_frames();
    settle();
    EXPECT_EQ(app.presented_frames(), shown) << "a still window is left as it is";
    SDL_Window* cover = SDL_CreateWindow("cover", 0, 0, 320, 180, SDL_WINDOW_SHOWN);
    ASSERT_NE(cover, nullptr);
    settle();
    SDL_DestroyWindow(cover);
    settle();
    EXPECT_GT(app.presented_frames(), shown) << "uncovered, it is shown again";
    auto picture = app.capture_window();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixel(160, 90) >> 8, 0x00994du);
}

// An X server without a window manager does nothing with a fullscreen request; the window is
// placed over the screen at the server itself, and leaving fullscreen gives its place back.
TEST(X11Window, FullscreenCoversTheScreenWhereNoWindowManagerDoesIt)
{
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!wanted || std::string(wanted) != "x11")
        GTEST_SKIP() << "needs a real X11 server";
    AppOptions o;
    o.window_width = 640;
    o.window_height = 360;
    o.render_width = 1280;
    o.render_height = 720;
    o.vsync = false;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    ASSERT_TRUE(app.has_display());
    Rect2 screen = app.display().screen(app.display().current_screen()).bounds;
    Rect2 windowed = app.window_rect();
    ASSERT_LT(windowed.w(), screen.w());

    app.set_fullscreen(true);
    EXPECT_TRUE(app.is_fullscreen());
    EXPECT_EQ(app.window_rect(), screen);
    EXPECT_EQ(app.drawable_size(), screen.size);
    EXPECT_EQ(app.toolkit_window_size(), screen.size);
    EXPECT_EQ(app.render_width(), 1280) << "the render buffer keeps its size, stretched";

    app.set_fullscreen(false);
    EXPECT_FALSE(app.is_fullscreen());
    EXPECT_EQ(app.window_rect(), windowed);
}

} // namespace
} // namespace qm
