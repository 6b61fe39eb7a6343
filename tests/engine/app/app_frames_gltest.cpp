// The frame loop through a real renderer: a frame that paints what the window already shows
// is neither drawn nor presented, anything that changes the picture (or the window) is, and
// the last finished frame stays readable for captures and grabs meanwhile.
#include "engine/app/app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm {
namespace {

// Draws whatever `paint` says, every frame.
struct Painter : FrameClient {
    std::function<void(Canvas&)> paint = [](Canvas&) {};
    void handle_input(const InputEvent&) override {}
    bool handle_system(SystemEvent) override { return true; }
    void advance(double) override {}
    void draw(Canvas& c) override { paint(c); }
};

class AppFrames : public testing::Test {
protected:
    void SetUp() override
    {
        AppOptions o;
        o.hidden = true;
        o.vsync = false;
        o.window_width = o.render_width = 320;
        o.window_height = o.render_height = 180;
        o.data_dir = QM_TEST_DATA_DIR;
        app = std::make_unique<App>(o);
        // Skipping in SetUp also keeps the test body from running, so the tests may use the
        // display without asking again.
        if (!app->has_display())
            GTEST_SKIP() << "no GL display";
        color = Color(1, 0, 0);
        // The lambda reads color when it draws, so a test changes the picture just by assigning
        // the member.
        painter.paint = [this](Canvas& c) { c.draw_rect(Rect2(0, 0, 320, 180), color); };
    }

    // Runs one frame; true when it was presented.
    bool presented()
    {
        std::uint64_t before = app->presented_frames();
        app->frame(painter, 1.0 / 60);
        // Compares with exactly one more, so a frame presented twice would not pass either.
        return app->presented_frames() == before + 1;
    }
    // The capture is empty without a display, so the dereference relies on the skip in SetUp.
    // Pixels are packed as red, green, blue, alpha from the high byte down: opaque red is
    // 0xff0000ff and opaque blue 0x0000ffff.
    std::uint32_t middle() { return app->capture_render_buffer()->pixel(160, 90); }

    std::unique_ptr<App> app;
    Painter painter;
    Color color;
};

TEST_F(AppFrames, AStillPictureIsPresentedOnceAndStays)
{
    EXPECT_TRUE(presented());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(presented()) << "frame " << i;
    EXPECT_EQ(app->skipped_frames(), 5u);
    // The statistics describe the last frame alone, hence 1 where the running total is 5.
    EXPECT_EQ(app->last_stats().skipped, 1);
    EXPECT_EQ(middle(), 0xff0000ffu) << "the render buffer keeps the last finished frame";
    auto shown = app->capture_window();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->pixel(160, 90), 0xff0000ffu);
}

TEST_F(AppFrames, AChangedPictureIsPresented)
{
    presented();
    color = Color(0, 0, 1);
    EXPECT_TRUE(presented());
    EXPECT_EQ(middle(), 0x0000ffffu);
    EXPECT_FALSE(presented());
}

TEST_F(AppFrames, ExposedResizedOrAskedTheWindowIsShownAnew)
{
    // Uses up the first presentation, so the loop starts from a still picture.
    presented();
    struct Case {
        const char* what;
        std::function<void()> cause;
    } cases[] = {
        {"exposed",
         [] {
             SDL_Event ev{};
             ev.type = SDL_WINDOWEVENT;
             ev.window.event = SDL_WINDOWEVENT_EXPOSED;
             ev.window.windowID = 1;
             SDL_PushEvent(&ev);
         }},
        {"shown again",
         [] {
             SDL_Event ev{};
             ev.type = SDL_WINDOWEVENT;
             ev.window.event = SDL_WINDOWEVENT_SHOWN;
             ev.window.windowID = 1;
             SDL_PushEvent(&ev);
         }},
        {"another window size", [this] { app->set_window_size(400, 200); }},
        {"another render size", [this] { app->set_render_size(256, 144); }},
        {"asked", [this] { app->request_present(); }},
    };
    // The cases share one app and run in order. The still check that opens a case also shows that
    // the cause before it led to no more than one presentation.
    for (const Case& c : cases) {
        EXPECT_FALSE(presented()) << c.what << ": still before";
        c.cause();
        EXPECT_TRUE(presented()) << c.what;
    }
}

TEST_F(AppFrames, AGrabDuringStillFramesHoldsTheLastFinishedFrame)
{
    presented();
    // This second frame is skipped, so the grab is taken when the latest frame was not drawn at
    // all.
    presented();
    std::shared_ptr<Texture> grab = app->grab_frame();
    ASSERT_TRUE(grab);
    std::uint64_t generation = grab->generation();
    // Show the grab alone: it must be the red picture the window kept.
    painter.paint = [&](Canvas& c) { c.draw_texture(grab, Rect2(0, 0, 320, 180)); };
    // The pixels are the same red as before, yet drawing them from a texture instead of a
    // rectangle counts as a changed picture.
    EXPECT_TRUE(presented());
    EXPECT_EQ(middle(), 0xff0000ffu);
    EXPECT_FALSE(presented()) << "the same grab drawn again";
    // The result is ignored because the new grab lands in the texture already held. The draw call
    // stays identical, so only the raised generation tells the loop that the picture changed.
    app->grab_frame();
    EXPECT_GT(grab->generation(), generation);
    EXPECT_TRUE(presented()) << "a new grab is a new picture in the same texture";
}

TEST(AppFirstFrame, AWindowShowsBlackAsSoonAsItsContextExists)
{
    int called = 0;
    AppOptions o;
    o.hidden = true;
    o.window_width = o.render_width = 160;
    o.window_height = o.render_height = 90;
    o.data_dir = QM_TEST_DATA_DIR;
    // Has to be set before the App is constructed, since it is called during construction. The
    // counter it captures is declared earlier and so outlives the app.
    o.first_present = [&] { ++called; };
    App app(o);
    if (!app.has_display())
        GTEST_SKIP() << "no GL display";
    EXPECT_EQ(called, 1) << "during start-up, before any frame of the game";
    // The black shown at start-up counts as the first presented frame.
    EXPECT_EQ(app.presented_frames(), 1u);
    // The game's own first frame is then presented too, whatever it draws.
    Painter black;
    // Black on purpose: it looks the same as the start-up picture, and still the game's first
    // frame must be presented, making the count 2.
    black.paint = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 160, 90), colors::BLACK); };
    app.frame(black, 0);
    EXPECT_EQ(app.presented_frames(), 2u);
    EXPECT_EQ(called, 1);
}

} // namespace
} // namespace qm
