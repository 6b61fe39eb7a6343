// The opening painter on a real controller of the headless host: the label mark's turn and
// rest, the veil's strength by shot and handoff, the film's clock over the base clock, the
// mark on the turntable shot only, and nothing drawn once the controller is gone.
#include "chapter/screens/opening_paint.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qm {
namespace {

class OpeningPaintTest : public testing_support::HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->rain = std::make_unique<RainChapter>(*host);
        paint.chapter = host->rain->handle<const RainChapter>();
    }
    // One draw pass of the painter; the list it recorded.
    const DrawList& draw()
    {
        canvas.begin_frame(640, 360);
        paint.draw(canvas);
        return canvas.draw_list();
    }
    // The alpha byte of the last quad drawn (the veil, when there is one).
    int last_alpha()
    {
        const DrawList& list = draw();
        if (list.vertices.empty())
            return -1;
        return static_cast<int>(list.vertices.back().color >> 24);
    }

    OpeningPaint paint;
    Canvas canvas;
};

TEST_F(OpeningPaintTest, TheMarkTurnsQuicklyAndComesToRestAfterFivePointEightFiveRadians)
{
    EXPECT_DOUBLE_EQ(OpeningPaint::mark_angle(0.0), 0.0);
    EXPECT_NEAR(OpeningPaint::mark_angle(4.5), 5.85, 1e-9);
    EXPECT_NEAR(OpeningPaint::mark_angle(9.0), 5.85, 1e-9) << "at rest after 4.5 s";
    double last = -1, last_step = 1e9;
    for (double t = 0.25; t <= 4.5; t += 0.25) {
        double a = OpeningPaint::mark_angle(t);
        EXPECT_GT(a, last) << t;
        EXPECT_LT(a - last, last_step + 1e-9) << "slowing down at " << t;
        last_step = a - last;
        last = a;
    }
    // Flattened by the slant: the dot runs 23 across and 6 up and down around the label.
    EXPECT_EQ(OpeningPaint::mark_dot(0.0), Vec2(324, 486));
    Vec2 rest = OpeningPaint::mark_dot(5.85);
    EXPECT_NEAR(rest.x, 301 + 23 * std::cos(5.85), 1e-4);
    EXPECT_NEAR(rest.y, 486 + 6 * std::sin(5.85), 1e-4);
    EXPECT_EQ(OpeningPaint::mark_stroke_from(0.0), Vec2(304, 484));
    EXPECT_EQ(OpeningPaint::mark_stroke_to(0.0), Vec2(312, 484));
}

TEST_F(OpeningPaintTest, TheVeilLiesOverEveryShotAndLiftsOnTheLastAsTheRoomTakesOver)
{
    struct Case {
        int shot;
        double handoff;
        float alpha;
    };
    const Case cases[] = {{0, 0.0, 0.23f}, {3, 0.7, 0.23f}, {4, 0.0, 0.16f}, {4, 0.5, 0.08f}, {4, 1.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shot " << c.shot << " handoff " << c.handoff);
        EXPECT_NEAR(OpeningPaint::veil_alpha(c.shot, c.handoff), c.alpha, 1e-6);
        paint.beat = c.shot;
        paint.handoff = c.handoff;
        if (c.alpha > 0) {
            EXPECT_EQ(last_alpha(), static_cast<int>(c.alpha * 255 + 0.5f)) << "the veil is the last quad";
        }
    }
    // Lifted away, no veil is drawn at all.
    paint.beat = 4;
    paint.handoff = 0.9;
    std::size_t with_veil = draw().vertices.size();
    paint.handoff = 1.0;
    EXPECT_EQ(draw().vertices.size() + 4, with_veil);
}

TEST_F(OpeningPaintTest, TheMarkIsDrawnOnTheTurntableShotOnly)
{
    paint.beat = 0;
    std::size_t plain = draw().vertices.size();
    for (int shot : {2, 3, 4}) {
        paint.beat = shot;
        paint.handoff = 0;
        // The last shot's veil is as large as the others'; only the mark adds vertices.
        EXPECT_EQ(draw().vertices.size(), plain) << shot;
    }
    paint.beat = 1;
    EXPECT_GT(draw().vertices.size(), plain);
}

TEST_F(OpeningPaintTest, TheFilmsClockReplacesTheBaseClockEveryFrame)
{
    for (bool reduced : {false, true}) {
        host->preferences->reduced_motion = reduced;
        paint.time = 0;
        paint.shot_time = reduced ? 4.5 : 2.25;
        paint.process(1.0 / 60);
        EXPECT_EQ(paint.time, paint.shot_time);
    }
    host->preferences->reduced_motion = false;
}

TEST_F(OpeningPaintTest, TheFramedAreaIsWhatTheRoomCovers)
{
    EXPECT_EQ(paint.visible_bounds(), host->content_bounds) << "without a frame: the visible area";
    paint.framed = Rect2(-24, 130, 700, 394);
    EXPECT_EQ(paint.visible_bounds(), paint.framed);
}

TEST_F(OpeningPaintTest, NothingIsDrawnOnceTheControllerIsGone)
{
    paint.beat = 1;
    EXPECT_FALSE(draw().vertices.empty());
    host->rain.reset();
    EXPECT_FALSE(paint.has_chapter());
    EXPECT_TRUE(draw().vertices.empty());
    paint.process(1.0 / 60); // still safe
    EXPECT_TRUE(paint.caption_queue().empty());
}

} // namespace
} // namespace qm
