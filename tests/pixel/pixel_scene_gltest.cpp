// The presenter through the real GL renderer: hard 2×2 art pixels with smooth captions
// above them, one target allocation per size, and the two screen passes' shaders.
#include "pixel/pixel_scene.h"

#include "chapter/painter/primitive_view.h"
#include "chapter/rain_chapter.h"
#include "pixel/pixel_captions.h"
#include "pixel/pixel_stage.h"
#include "pixel/pixel_target.h"
#include "pixel/scene_antialias.h"
#include "pixel/scene_pixel.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace qm {
namespace {

// The chapter controller the painters read, made on the stage's host.
struct Feed {
    explicit Feed(PixelStage& stage) : chapter(std::make_unique<RainChapter>(stage.host)) {}
    std::unique_ptr<RainChapter> chapter;
};

PrimitiveView* mount_view(PixelStage& stage, Feed& feed)
{
    auto view = std::make_unique<PrimitiveView>();
    PrimitiveView* raw = view.get();
    view->chapter = feed.chapter->handle<const RainChapter>();
    auto scene = std::make_unique<PixelScene>(stage.host);
    scene->set_source(std::move(view));
    stage.design_root->add_child(std::move(scene));
    return raw;
}

// Distinct colours in the 2×2 blocks of a region: a region of hard art pixels has every
// block uniform; smooth text has blocks with mixed values.
int mixed_blocks(const Image& image, int x0, int y0, int w, int h)
{
    int mixed = 0;
    for (int y = y0; y + 1 < y0 + h; y += 2)
        for (int x = x0; x + 1 < x0 + w; x += 2) {
            std::uint32_t p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++mixed;
        }
    return mixed;
}

TEST(PixelSceneGl, ArtPixelsAreHardTwoByTwoBlocksWhileCaptionsAreSmooth)
{
    PixelStage stage(1280, 720);
    ASSERT_TRUE(stage.app().has_display());
    Feed feed(stage);
    mount_view(stage, feed);
    stage.frame();
    stage.frame();
    stage.capture("pixel-1280x720.png");
    auto shot = stage.app().capture_render_buffer();
    ASSERT_TRUE(shot.has_value());
    // Records, bells and the diagonal line: only whole art pixels.
    EXPECT_EQ(mixed_blocks(*shot, 400, 56, 440, 220), 0);
    EXPECT_EQ(mixed_blocks(*shot, 1180, 576, 60, 30), 0);
    // The caption "面板与文字" (baseline at 56, 84, size 22) is smooth.
    EXPECT_GT(mixed_blocks(*shot, 56, 62, 110, 26), 20);
}

// A small painting: a record with grooves and a hard diagonal, about a third of the canvas.
class SmallPainting : public Control {
public:
    static Rect2 extent() { return Rect2(740, 140, 500, 500); }
    void draw(Canvas& c) override
    {
        c.draw_circle(Vec2(994, 394), 232, Color::hex("#101322"));
        c.draw_circle(Vec2(986, 382), 228, Color::hex("#455071"));
        for (int i = 0; i < 6; ++i)
            c.draw_circle_outline(Vec2(986, 382), 156.0f + 12 * i, Color::hex("#30344c"), 4);
        c.draw_line(Vec2(760.3f, 600.7f), Vec2(1210.1f, 170.4f), Color::hex("#f1c486"), 4);
        c.draw_rect(Rect2(875, 311, 16, 4), Color::hex("#fff0b0"));
    }
};

TEST(PixelSceneGl, ATargetSizedToItsArtShowsTheSamePixels)
{
    for (Vec2 size : {Vec2(1280, 720), Vec2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        std::optional<Image> shots[2];
        for (int sized = 0; sized < 2; ++sized) {
            PixelStage stage(static_cast<int>(size.x), static_cast<int>(size.y));
            ASSERT_TRUE(stage.app().has_display());
            auto scene = std::make_unique<PixelScene>(stage.host);
            scene->set_source(std::make_unique<SmallPainting>());
            PixelScene* shown = stage.design_root->add_child(std::move(scene));
            if (sized)
                shown->set_art_rect(SmallPainting::extent());
            stage.frame();
            shots[sized] = stage.app().capture_render_buffer();
            ASSERT_TRUE(shots[sized].has_value());
            if (sized) {
                EXPECT_EQ(shown->target()->target_width(), 250);
            }
        }
        int differ = 0;
        for (int y = 0; y < shots[0]->height(); ++y)
            for (int x = 0; x < shots[0]->width(); ++x)
                differ += shots[0]->pixel(x, y) != shots[1]->pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(PixelSceneGl, TheTargetIsAllocatedOncePerSizeNeverPerFrame)
{
    PixelStage stage(1280, 720);
    Feed feed(stage);
    mount_view(stage, feed);
    stage.frame();
    EXPECT_GE(stage.app().last_stats().targets_allocated, 1);
    for (int i = 0; i < 5; ++i) {
        stage.frame();
        EXPECT_EQ(stage.app().last_stats().targets_allocated, 0) << "frame " << i;
    }
    stage.fit(1920, 800); // wider: a target of a new size, once
    stage.frame();
    EXPECT_EQ(stage.app().last_stats().targets_allocated, 1);
    for (int i = 0; i < 3; ++i) {
        stage.frame();
        EXPECT_EQ(stage.app().last_stats().targets_allocated, 0);
    }
}

TEST(PixelSceneGl, CapturesAtFullHd)
{
    PixelStage stage(1920, 1080);
    Feed feed(stage);
    mount_view(stage, feed);
    stage.frame();
    stage.capture("pixel-1920x1080.png");
    auto shot = stage.app().capture_render_buffer();
    ASSERT_TRUE(shot.has_value());
    // One art pixel = 2 × 1.5 = 3 screen pixels: the record's area is made of 3×3 blocks.
    int mixed = 0;
    for (int y = 84; y + 2 < 414; y += 3)
        for (int x = 600; x + 2 < 1260; x += 3) {
            std::uint32_t p = shot->pixel(x, y);
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    mixed += shot->pixel(x + dx, y + dy) != p;
        }
    EXPECT_EQ(mixed, 0);
}

TEST(PixelSceneGl, ThePixelGridPassTurnsASmoothPictureIntoBlocks)
{
    PixelStage stage(1280, 720);
    ASSERT_TRUE(stage.app().renderer().has_screen_shader("scene_fxaa"));
    ASSERT_TRUE(stage.app().renderer().has_screen_shader("scene_pixel"));

    // A smooth gradient beneath the pixel grid comes out in 2×2 blocks (640×360 cells).
    struct Gradient : Control {
        void draw(Canvas& c) override
        {
            const Vec2 pts[] = {{0, 0}, {1280, 0}, {1280, 720}, {0, 720}};
            const Color cols[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
            c.draw_polygon(pts, cols);
        }
    };
    stage.design_root->add<Gradient>();
    auto* grid = stage.design_root->add<ScenePixel>(stage.host);
    stage.frame();
    auto before = stage.app().capture_render_buffer();
    grid->set_active(true);
    stage.frame();
    auto after = stage.app().capture_render_buffer();
    ASSERT_TRUE(before && after);
    EXPECT_GT(mixed_blocks(*before, 200, 200, 400, 200), 100);
    EXPECT_EQ(mixed_blocks(*after, 200, 200, 400, 200), 0);
    EXPECT_EQ(stage.app().last_stats().shader_passes, 1);
}

TEST(PixelSceneGl, EdgeSmoothingGivesAHardEdgeInBetweenShades)
{
    PixelStage edge_stage(640, 360);
    struct Edge : Control {
        void draw(Canvas& c) override
        {
            c.draw_rect(Rect2(0, 0, 1280, 720), colors::BLACK);
            const Vec2 tri[] = {{100, 100}, {1200, 260}, {100, 700}};
            c.draw_polygon(tri, colors::WHITE);
        }
    };
    edge_stage.design_root->add<Edge>();
    auto* fxaa = edge_stage.design_root->add<SceneAntialias>(edge_stage.host);
    edge_stage.host.preferences->antialiasing = 2;
    // Pixels that are neither black nor white, along the triangle's shallow top edge.
    auto in_between = [&] {
        auto img = edge_stage.app().capture_render_buffer();
        int count = 0;
        for (int y = 50; y < 140; ++y)
            for (int x = 50; x < 600; ++x) {
                std::uint32_t p = img->pixel(x, y);
                count += p != 0x000000ffu && p != 0xffffffffu;
            }
        return count;
    };
    edge_stage.frame();
    int hard = in_between();
    edge_stage.capture("edge-hard.png");
    fxaa->set_active(true);
    edge_stage.frame();
    edge_stage.capture("edge-fxaa.png");
    EXPECT_EQ(fxaa->quality(), 2);
    EXPECT_EQ(edge_stage.app().last_stats().shader_passes, 1);
    EXPECT_EQ(hard, 0);
    // The steps of the edge (about 550 pixels long, a step every 7) gain blended ramps.
    EXPECT_GT(in_between(), 100);
}

TEST(PixelSceneGl, AWideWindowShowsTheRoomsMirroredEdgesInItsMargins)
{
    PixelStage stage(2560, 1080);
    Feed feed(stage);
    auto view = std::make_unique<RainArt>();
    ASSERT_FALSE(view->ROOM.is_empty());
    view->chapter = feed.chapter->handle<const RainChapter>();
    auto scene = std::make_unique<PixelScene>(stage.host);
    scene->set_source(std::move(view));
    stage.design_root->add_child(std::move(scene));
    stage.frame();
    stage.capture("room-2560x1080.png");
    auto shot = stage.app().capture_render_buffer();
    ASSERT_TRUE(shot.has_value());
    // The canvas starts at x 320; the margins on both sides show the room's mirrored
    // edges, not the bare base layer, from the window's first column to its last.
    const std::uint32_t base = 0x122126ffu;
    for (int x : {0, 100, 300, 2260, 2459, 2559}) {
        int bare = 0;
        for (int y = 0; y < 1080; y += 9)
            bare += shot->pixel(x, y) == base;
        EXPECT_LT(bare, 20) << "column " << x;
    }
    // Mirrored about the canvas edge: a column just outside matches one just inside,
    // within the art pixel that the half-resolution target rounds them to.
    int alike = 0, rows = 0;
    for (int y = 20; y < 1060; y += 13, ++rows) {
        std::uint32_t out = shot->pixel(320 - 7, y);
        alike += out == shot->pixel(320 + 6, y) || out == shot->pixel(320 + 3, y) || out == shot->pixel(320 + 9, y);
    }
    EXPECT_GT(alike, rows * 3 / 4);
}

} // namespace
} // namespace qm
