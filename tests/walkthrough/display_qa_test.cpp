// The display walks' measures on a real headless host: how a render buffer of each size
// reaches a 16:9 screen (the stretch, the design canvas as presented, the area it covers),
// and what counts as fullscreen obtained.
#include "support/host_fixture.h"

#include "engine/app/display.h"
#include "walkthrough/display_qa.h"

#include <optional>

namespace qm {
namespace {

using testing_support::HostFixture;

// A 3840×2160 screen; the window system keeps the window where `frame` says.
class Screen4k : public Display {
public:
    Rect2 frame{0, 0, 3840, 2160};
    int screen_count() const override { return 1; }
    ScreenInfo screen(int i) const override
    {
        ScreenInfo s;
        if (i == 0)
            s.bounds = s.usable = Rect2(0, 0, 3840, 2160);
        return s;
    }
    int current_screen() const override { return 0; }
    Rect2 safe_area() const override { return Rect2(Vec2(), frame.size); }
    std::optional<Vec2> window_pixels() const override { return frame.size; }
    std::optional<Vec2> window_origin() const override { return frame.position; }
};

class DisplayQaTest : public HostFixture {
protected:
    void prepare(App& a) override
    {
        auto display = std::make_unique<Screen4k>();
        screen = display.get();
        a.set_display(std::move(display));
    }
    void SetUp() override { open({}, true); }

    Screen4k* screen = nullptr;
};

TEST_F(DisplayQaTest, EachRenderSizeIsStretchedUnevenlyAndPresentedEvenlyOverTheWholeScreen)
{
    struct Case {
        Vec2 window;
        Vec2 buffer;
        Vec2 stretch;
        float presented; // the canvas's scale on the screen, the same both ways
    } cases[] = {
        {{3840, 2160}, {3840, 2160}, {1, 1}, 3},
        {{3840, 2160}, {2560, 1600}, {1.5f, 1.35f}, 3},
        {{3840, 2160}, {2560, 1440}, {1.5f, 1.5f}, 3},
        {{3840, 2160}, {2048, 1536}, {1.875f, 1.40625f}, 3},
        {{1920, 1080}, {2048, 1536}, {0.9375f, 0.703125f}, 1.5f},
        {{1024, 768}, {1280, 720}, {0.8f, 1.0666667f}, 0.8f},
        {{2712, 1220}, {3840, 2160}, {0.70625f, 0.5648148f}, 1.6944444f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buffer.x << "x" << c.buffer.y << " on " << c.window.x << "x"
                                        << c.window.y);
        screen->frame = Rect2(Vec2(), c.window);
        app->set_render_size(static_cast<int>(c.buffer.x), static_cast<int>(c.buffer.y));
        app->set_window_size(static_cast<int>(c.window.x), static_cast<int>(c.window.y));
        step(2);
        host->fit();
        auto p = DisplayQa::presentation(app->stretch_transform(), host->root->global_transform(),
                                         host->content_bounds);
        EXPECT_NEAR(p.stretch.a, c.stretch.x, 1e-4f);
        EXPECT_NEAR(p.stretch.d, c.stretch.y, 1e-4f);
        EXPECT_EQ(p.stretch.tx, 0);
        EXPECT_EQ(DisplayQa::uniform(p.stretch), c.stretch.x == c.stretch.y);
        EXPECT_TRUE(DisplayQa::uniform(p.presented));
        EXPECT_NEAR(p.presented.a, c.presented, 1e-4f);
        // The visible design area is the whole window, edge to edge.
        EXPECT_NEAR(p.coverage.x(), 0, 0.01f);
        EXPECT_NEAR(p.coverage.y(), 0, 0.01f);
        EXPECT_NEAR(p.coverage.w(), c.window.x, 0.05f);
        EXPECT_NEAR(p.coverage.h(), c.window.y, 0.05f);
    }
}

// A canvas drawn into a buffer of another aspect and not compensated is distorted on the
// screen: the measure tells it, and the coverage shows the borders.
TEST_F(DisplayQaTest, AnUncompensatedRootShowsAsDistortedAndShort)
{
    Transform2D stretch = Transform2D::scaling(Vec2(1.875f, 1.40625f));
    Transform2D root = Transform2D::scaling(Vec2(1.6f, 1.6f)); // the buffer's own fit of 2048×1536
    auto p = DisplayQa::presentation(stretch, root, Rect2(0, 0, 1280, 720));
    EXPECT_FALSE(DisplayQa::uniform(p.presented));
    EXPECT_NEAR(p.coverage.w(), 3840, 0.05f);
    EXPECT_LT(p.coverage.h(), 2160 - 1);
}

TEST_F(DisplayQaTest, FullscreenCountsOnlyWhereTheWindowSystemHasTheWholeScreen)
{
    app->set_fullscreen(true);
    screen->frame = Rect2(0, 0, 3840, 2160);
    app->set_window_size(3840, 2160);
    EXPECT_TRUE(DisplayQa::fullscreen_obtained(*app));
    // The mode flag alone: a window left at its windowed size, centred.
    screen->frame = Rect2(1280, 720, 1280, 720);
    app->set_window_size(3840, 2160);
    EXPECT_FALSE(DisplayQa::fullscreen_obtained(*app));
    // The screen's size, but off its origin.
    screen->frame = Rect2(0, 40, 3840, 2160);
    app->set_window_size(3840, 2160);
    EXPECT_FALSE(DisplayQa::fullscreen_obtained(*app));
    // Windowed at the screen's size is not fullscreen.
    app->set_fullscreen(false);
    screen->frame = Rect2(0, 0, 3840, 2160);
    app->set_window_size(3840, 2160);
    EXPECT_FALSE(DisplayQa::fullscreen_obtained(*app));
}

} // namespace
} // namespace qm
