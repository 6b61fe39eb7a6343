// The pixel presenter: target size and placement for the visible area, the caption layer
// only for painters with a caption queue, and captions on the very first frame.
#include "pixel/pixel_scene.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "ui/caption_label.h"
#include "pixel/caption_source.h"
#include "host/main.h"
#include "services/game_data.h"
#include "pixel/pixel_captions.h"
#include "pixel/pixel_picture.h"
#include "pixel/pixel_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

// A painter with a caption queue that it rebuilds in its draw pass.
class CaptionPainter : public Control, public CaptionSource {
public:
    std::vector<PixelCaption> queue;
    // Texts for the next draw. Drawing does not consume them, so a second draw rebuilds the same
    // queue.
    std::vector<std::string> next;
    int draws = 0;
    const std::vector<PixelCaption>& caption_queue() const override { return queue; }
    // Clears the queue first, so repeated draws do not pile up entries. Baselines step down by 40:
    // the first caption is at y 200, the second at 240. Until the first draw the queue is empty,
    // whatever next holds.
    void draw(Canvas& canvas) override
    {
        ++draws;
        queue.clear();
        canvas.draw_rect(Rect2(10, 10, 20, 20), colors::WHITE);
        for (std::size_t i = 0; i < next.size(); ++i)
            queue.push_back(PixelCaption{Vec2(100, 200 + 40.0f * i), next[i], 20, colors::WHITE});
    }
};

struct Mounted {
    SceneTree tree;
    Main host{nullptr};
    PixelScene* scene = nullptr;
};

// Gives the scene its painter before the scene joins the tree, and keeps a plain pointer in
// m.scene once ownership has moved.
void mount(Mounted& m, std::unique_ptr<Control> painter)
{
    auto scene = std::make_unique<PixelScene>(m.host);
    scene->set_source(std::move(painter));
    m.scene = m.tree.root().add_child(std::move(scene));
}

class PixelSceneTest : public testing::Test {
protected:
    void SetUp() override { GameData::set_root(QM_TEST_DATA_DIR); }
};

struct BoundsCase {
    Rect2 bounds;
    int target_w, target_h;
};

TEST_F(PixelSceneTest, TargetIsHalfTheVisibleAreaAndTheHolderShowsDesignPointsInPlace)
{
    // Each target side is half the area's side, rounded up: 1706.67 / 2 = 853.335 gives 854, and
    // 720.5 / 2 = 360.25 gives 361.
    const BoundsCase cases[] = {
        {Rect2(0, 0, 1280, 720), 640, 360},
        {Rect2(-213.33f, 0, 1706.67f, 720), 854, 360},  // 2560×1080
        {Rect2(0, -120, 1280, 960), 640, 480},          // 4:3
        {Rect2(-0.5f, -0.25f, 1281, 720.5f), 641, 361}, // fractions round up
        {Rect2(-47.6f, 0, 1375.2f, 720), 688, 360},     // 687.6 pixels wide
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bounds.x() << "," << c.bounds.y() << " " << c.bounds.w() << "x"
                                        << c.bounds.h());
        Mounted m;
        // Set before mounting, because this test advances no frame and reads the target's size
        // straight afterwards.
        m.host.content_bounds = c.bounds;
        mount(m, std::make_unique<Control>());
        PixelTarget* target = m.scene->target();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->target_width(), c.target_w);
        EXPECT_EQ(target->target_height(), c.target_h);
        // The design point at the area's corner lands on the target's first pixel.
        Transform2D holder = target->holder().transform();
        Vec2 corner = holder.apply(c.bounds.position);
        EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
        // The far corner lands on the exact half width, not on the rounded one: 853.335 inside a
        // target 854 wide. Rounding up adds a partly covered last column and leaves the scale at
        // one half.
        EXPECT_NEAR(holder.apply(c.bounds.end()).x, c.bounds.w() / 2, 1e-2f);
        // The picture starts at the area and shows every target pixel as 2×2 units.
        EXPECT_EQ(m.scene->picture()->position(), c.bounds.position);
        EXPECT_EQ(m.scene->picture()->size(), Vec2(2.0f * c.target_w, 2.0f * c.target_h));
    }
}

TEST_F(PixelSceneTest, AnArtRectangleSizesTheTargetToItsArtOnTheAreasGrid)
{
    struct Case {
        Rect2 bounds, art;
        // The near edge rounds down and the far edge rounds up, both measured from the area's
        // corner. In the third case (750 + 213.33) / 2 = 481.665 gives 481 and (1234 + 213.33) / 2
        // = 723.665 gives 724, hence a width of 243.
        int x0, y0, w, h; // art pixels of the visible area's grid
    } cases[] = {
        {Rect2(0, 0, 1280, 720), Rect2(750, 146, 484, 488), 375, 73, 242, 244},
        {Rect2(0, 0, 1280, 720), Rect2(751, 147, 3, 3), 375, 73, 2, 2}, // odd edges round outwards
        {Rect2(-213.33f, 0, 1706.67f, 720), Rect2(750, 146, 484, 488), 481, 73, 243, 244},
        {Rect2(0, 0, 1280, 720), Rect2(-100, 600, 300, 300), 0, 300, 100, 60}, // clipped to the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.art.x() << "," << c.art.y() << " in " << c.bounds.x());
        Mounted m;
        m.host.content_bounds = c.bounds;
        mount(m, std::make_unique<Control>());
        // Called on a scene that is already mounted; the new size is expected at once, with no
        // frame in between.
        m.scene->set_art_rect(c.art);
        PixelTarget* target = m.scene->target();
        EXPECT_EQ(target->target_width(), c.w);
        EXPECT_EQ(target->target_height(), c.h);
        // A design point lands on the same art pixel as without the rectangle, counted from
        // the target's own corner.
        Vec2 p = c.art.position + Vec2(3.3f, 5.1f);
        // Where the point would fall in a target covering the whole area. In the first case that
        // is (376.65, 75.55), so after taking off the corner (375, 73) the holder must give (1.65,
        // 2.55). In the clipped case x comes out negative, outside the target, and the mapping
        // must still hold.
        Vec2 full = (p - c.bounds.position) * 0.5f;
        Vec2 in_target = target->holder().transform().apply(p);
        EXPECT_NEAR(in_target.x, full.x - c.x0, 1e-3f);
        EXPECT_NEAR(in_target.y, full.y - c.y0, 1e-3f);
        // Each art pixel skipped on the left moves the picture by two units. In the third case
        // -213.33 + 962 = 748.67, slightly left of the art's own edge at 750.
        EXPECT_NEAR(m.scene->picture()->position().x, c.bounds.x() + 2.0f * c.x0, 1e-3f);
        EXPECT_NEAR(m.scene->picture()->position().y, c.bounds.y() + 2.0f * c.y0, 1e-3f);
        EXPECT_EQ(m.scene->picture()->size(), Vec2(2.0f * c.w, 2.0f * c.h));
    }
}

TEST_F(PixelSceneTest, FollowsTheVisibleAreaWhenItChanges)
{
    Mounted m;
    mount(m, std::make_unique<Control>());
    // Changed after mounting, so the scene has to pick up the new area while the tree advances.
    m.host.content_bounds = Rect2(-213.33f, 0, 1706.67f, 720);
    m.tree.advance(1.0 / 60);
    EXPECT_EQ(m.scene->target()->target_width(), 854);
    EXPECT_FLOAT_EQ(m.scene->picture()->position().x, -213.33f);
    // The holder's offset is in target pixels, so the area's left edge of -213.33 becomes a shift
    // of half that, to the right.
    EXPECT_NEAR(m.scene->target()->holder().position().x, 106.665f, 1e-3f);
}

TEST_F(PixelSceneTest, OnlyAPainterWithACaptionQueueGetsACaptionLayerAboveThePicture)
{
    Mounted plain;
    mount(plain, std::make_unique<Control>());
    EXPECT_EQ(plain.scene->captions(), nullptr);
    // Just the target and the picture; no empty caption layer is added.
    EXPECT_EQ(plain.scene->child_count(), 2u);

    Mounted with_queue;
    auto painter = std::make_unique<CaptionPainter>();
    // Taken before the move, since mounting hands the painter's ownership to the scene.
    CaptionPainter* raw = painter.get();
    mount(with_queue, std::move(painter));
    ASSERT_NE(with_queue.scene->captions(), nullptr);
    EXPECT_EQ(with_queue.scene->captions()->source, raw);
    // Target, picture, captions: the captions draw above the pixels.
    ASSERT_EQ(with_queue.scene->child_count(), 3u);
    EXPECT_EQ(with_queue.scene->child(2), with_queue.scene->captions());
    // The painter hangs under the target's holder, not directly under the scene, which is what
    // sends its drawing into the target.
    EXPECT_EQ(raw->parent(), &with_queue.scene->target()->holder());
}

TEST_F(PixelSceneTest, TheFirstFrameDrawsThePainterOffscreenAndAlreadyShowsItsCaptions)
{
    Mounted m;
    auto painter = std::make_unique<CaptionPainter>();
    CaptionPainter* raw = painter.get();
    raw->next = {"雨夜", "唱片行"};
    mount(m, std::move(painter));

    std::vector<std::string> texts;
    Canvas canvas;
    canvas.begin_frame(1280, 720);
    // Collects the strings in the order they reach the canvas, so the comparison below checks the
    // captions' order too.
    canvas.set_text_hook([&](std::string_view t) { texts.emplace_back(t); });
    m.tree.advance(1.0 / 60);
    m.tree.draw(canvas);

    EXPECT_EQ(raw->draws, 1); // drawn once, by the target, not again in place
    // The queue is filled only by the painter's draw in this same pass, so these texts appear only
    // if the captions are laid out after the painter has run.
    EXPECT_EQ(texts, (std::vector<std::string>{"雨夜", "唱片行"}));
    const DrawList& list = canvas.draw_list();
    EXPECT_EQ(list.target_count, 1);
    // The painter's rectangle is recorded between the target's begin and end; the
    // picture and the captions after it.
    auto begin = std::find_if(list.commands.begin(), list.commands.end(),
                              [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::BeginTarget; });
    ASSERT_NE(begin, list.commands.end());
    EXPECT_EQ(begin->width, 640);
    EXPECT_EQ(begin->height, 360);
    // Each search starts where the previous one stopped, so finding a command also proves its
    // place in the order: begin, end, then the picture.
    auto end = std::find_if(begin, list.commands.end(),
                            [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::EndTarget; });
    ASSERT_NE(end, list.commands.end());
    auto picture = std::find_if(end, list.commands.end(), [](const DrawCommand& c) { return c.texture.target == 0; });
    ASSERT_NE(picture, list.commands.end());
    // Nearest filtering keeps the doubled art pixels hard instead of blending neighbours.
    EXPECT_EQ(picture->filter, TextureFilter::Nearest);
}

TEST_F(PixelSceneTest, ThePainterIsDrawnAtHalfScaleIntoTheTarget)
{
    Mounted m;
    // The area starts left of zero, so the check covers the shift as well as the scale.
    m.host.content_bounds = Rect2(-100, 0, 1480, 720);
    mount(m, std::make_unique<CaptionPainter>());
    Canvas canvas;
    canvas.begin_frame(1480, 720);
    m.tree.advance(1.0 / 60);
    m.tree.draw(canvas);
    // The painter's rect (10, 10, 20, 20) lands at ((10 + 100) / 2, 5) in target pixels.
    const DrawList& list = canvas.draw_list();
    ASSERT_FALSE(list.vertices.empty());
    float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f;
    auto begin = std::find_if(list.commands.begin(), list.commands.end(),
                              [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::BeginTarget; });
    auto tri = std::find_if(begin, list.commands.end(),
                            [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::Triangles; });
    ASSERT_NE(tri, list.commands.end());
    // Goes through the command's own index range, so vertices of other draws do not affect the
    // extremes.
    for (std::uint32_t k = 0; k < tri->index_count; ++k) {
        const Vertex& v = list.vertices[list.indices[tri->first_index + k]];
        min_x = std::min(min_x, v.x);
        min_y = std::min(min_y, v.y);
        max_x = std::max(max_x, v.x);
    }
    EXPECT_FLOAT_EQ(min_x, 55.0f);
    EXPECT_FLOAT_EQ(min_y, 5.0f);
    // The right edge is (30 + 100) / 2 = 65, which makes the rectangle 10 target pixels wide for
    // its 20 design units.
    EXPECT_FLOAT_EQ(max_x, 65.0f);
}

} // namespace
} // namespace qm
