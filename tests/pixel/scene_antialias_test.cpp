// The inactive screen passes: hidden on creation and every frame, no screen copy or pass
// in the frame, rectangle on the visible area and their parameters current.
#include "pixel/scene_antialias.h"

#include "engine/core/os.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "pixel/scene_pixel.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the screen passes through what they leave in the Canvas's draw list, with no App or
// pixels involved. The template holds what must be true of either pass while it is switched off: a
// SceneTree advances, draws, and the list must stay empty. The last test switches both on, which
// shows that drawing the tree does record passes once they are active.
template <class Pass>
void expect_inactive(Main& host)
{
    SceneTree tree;
    tree.set_viewport_size(Vec2(2560, 1080));
    auto made = std::make_unique<Pass>(host);
    EXPECT_FALSE(made->is_visible()); // hidden from creation on
    // The tree takes ownership here, so the raw pointer is valid only while the tree lives.
    Pass* pass = tree.root().add_child(std::move(made));
    pass->show(); // whoever shows it, the next frame hides it again
    // 2560×1080 at scale 1.5 is 1706.67×720, and half the 426.67 beyond 1280 lies left of zero.
    // Set after the pass joined the tree, so advance() has to pick it up.
    host.content_bounds = Rect2(-213.33f, 0, 1706.67f, 720);
    for (int frame = 0; frame < 3; ++frame) {
        tree.advance(1.0 / 60);
        EXPECT_FALSE(pass->is_visible());
        EXPECT_EQ(pass->rect(), host.content_bounds);
        Canvas canvas;
        canvas.begin_frame(2560, 1080);
        tree.draw(canvas);
        EXPECT_EQ(canvas.draw_list().screen_copy_count, 0);
        EXPECT_TRUE(canvas.draw_list().passes.empty());
    }
}

TEST(ScenePasses, BothPassesStayInactiveAndFollowTheVisibleArea)
{
    Main host{nullptr};
    expect_inactive<SceneAntialias>(host);
    expect_inactive<ScenePixel>(host);
}

TEST(ScenePasses, EdgeSmoothingQualityComesFromThePreferenceOfThePlatform)
{
    const bool mobile = Os::has_feature("mobile");
    struct Case {
        int quality, antialiasing;
    };
    // The first two pairs differ, so reading the wrong preference fails. The last is out of range
    // both ways: 5 clamps to 2 on mobile, -3 to 0 elsewhere.
    const Case cases[] = {{2, 0}, {0, 2}, {1, 1}, {5, -3}};
    for (const Case& c : cases) {
        Main host{nullptr};
        host.preferences->quality = c.quality;
        host.preferences->antialiasing = c.antialiasing;
        SceneAntialias pass(host);
        pass.update();
        int want = std::clamp(mobile ? c.quality : c.antialiasing, 0, 2);
        EXPECT_EQ(pass.quality(), want) << c.quality << "/" << c.antialiasing;
    }
}

TEST(ScenePasses, SwitchedOnATestPassCopiesTheScreenAndDrawsItsShader)
{
    Main host{nullptr};
    SceneTree tree;
    tree.set_viewport_size(Vec2(1280, 720));
    // The order of adding is the order of drawing expected below.
    SceneAntialias* fxaa = tree.root().add<SceneAntialias>(host);
    ScenePixel* grid = tree.root().add<ScenePixel>(host);
    fxaa->set_active(true);
    grid->set_active(true);
    tree.advance(1.0 / 60);
    Canvas canvas;
    canvas.begin_frame(1280, 720);
    tree.draw(canvas);
    const DrawList& list = canvas.draw_list();
    EXPECT_EQ(list.screen_copy_count, 2);
    // Must stop the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(list.passes.size(), 2u);
    EXPECT_EQ(list.passes[0].shader, "scene_fxaa");
    EXPECT_EQ(list.passes[1].shader, "scene_pixel");
    ASSERT_EQ(list.passes[1].uniforms.size(), 1u);
    EXPECT_EQ(list.passes[1].uniforms[0].name, "grid_size");
}

} // namespace
} // namespace qm
