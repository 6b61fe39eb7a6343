// The room scene's recorded drawing, on a real controller of the headless host: the window
// rain by its formula at two times and standing still under reduced motion, the parcel's
// lift and its edge, and the bands of the backdrops reaching the visible area.
#include "chapter/painter/rain_art.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

class RoomArt : public testing_support::HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->rain = std::make_unique<RainChapter>(*host);
        art.chapter = host->rain->handle<const RainChapter>();
        art.mode = "room";
    }
    RainChapter& rain() { return *host->rain; }

    // One draw pass into a fresh canvas, design units as its pixels.
    const DrawList& record()
    {
        canvas.begin_frame(1280, 720);
        art.draw(canvas);
        return canvas.draw_list();
    }
    // The bounding boxes of the textured draws of `picture` in the last pass.
    std::vector<Rect2> boxes_of(const ArtPicture& picture)
    {
        std::vector<Rect2> out;
        const DrawList& list = canvas.draw_list();
        for (const DrawCommand& c : list.commands) {
            if (c.kind != DrawCommand::Kind::Triangles || c.texture.texture != picture.texture.get())
                continue;
            Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
            for (std::uint32_t k = 0; k < c.index_count; ++k) {
                const Vertex& v = list.vertices[list.indices[c.first_index + k]];
                lo = Vec2(std::min(lo.x, v.x), std::min(lo.y, v.y));
                hi = Vec2(std::max(hi.x, v.x), std::max(hi.y, v.y));
            }
            out.push_back(Rect2(lo, hi - lo));
        }
        return out;
    }

    RainArt art;
    Canvas canvas;
};

TEST_F(RoomArt, RainStreaksFallByTheirFormulaInsideTheWindow)
{
    for (int i = 0; i < RainArt::RAIN_STREAKS; ++i) {
        SCOPED_TRACE(i);
        Vec2 at0 = RainArt::rain_streak(i, 0.0), at2 = RainArt::rain_streak(i, 2.0);
        EXPECT_NEAR(at0.x, 294.0 + std::fmod(41.7 * i, 273.0), 1e-3);
        EXPECT_NEAR(at0.y, 158.0 + std::fmod(17.6 * i, 156.0), 1e-3);
        EXPECT_EQ(at2.x, at0.x) << "straight down";
        const double fall = 2.0 * (19 + i % 5); // 19 to 23 units a second
        EXPECT_NEAR(at2.y, 158.0 + std::fmod(17.6 * i + fall, 156.0), 1e-3) << "wrapping to the band's top";
        for (Vec2 p : {at0, at2}) {
            EXPECT_GE(p.x, RainArt::RAIN_BAND.left());
            EXPECT_LT(p.x, RainArt::RAIN_BAND.right());
            EXPECT_GE(p.y, RainArt::RAIN_BAND.top());
            EXPECT_LT(p.y, RainArt::RAIN_BAND.bottom());
        }
    }
}

TEST_F(RoomArt, TheRainMovesWithThePaintersClockAndStandsStillUnderReducedMotion)
{
    auto vertices = [&] {
        const DrawList& list = record();
        return std::vector<Vertex>(list.vertices.begin(), list.vertices.end());
    };
    auto same = [](const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Vertex& x, const Vertex& y) {
                   return x.x == y.x && x.y == y.y && x.color == y.color;
               });
    };
    std::vector<Vertex> before = vertices();
    art.process(1.0);
    std::vector<Vertex> after = vertices();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FALSE(same(before, after));
    // Only the window rain moved.
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (before[k].x == after[k].x && before[k].y == after[k].y)
            continue;
        EXPECT_TRUE(RainArt::RAIN_BAND.grown(10).contains(Vec2(before[k].x, before[k].y))) << k;
    }
    host->preferences->reduced_motion = true;
    art.process(1.0);
    EXPECT_TRUE(same(vertices(), after)) << "frozen at the time it had";
}

TEST_F(RoomArt, TheParcelRisesDuringTheLiftAndItsEdgeIsNotDrawn)
{
    record();
    std::vector<Rect2> fresh = boxes_of(art.WRAP);
    ASSERT_EQ(fresh.size(), 1u) << "the paper edge alone";
    EXPECT_NEAR(fresh[0].left(), 579, 0.5f);
    EXPECT_NEAR(fresh[0].top(), 600, 0.5f);
    EXPECT_NEAR(fresh[0].bottom(), 636, 0.5f);

    rain().motion = "lift";
    for (double phase : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(phase);
        rain().phase = phase;
        record();
        float top = RainArt::lift_top(phase);
        EXPECT_FLOAT_EQ(top, 637.0f + (479.0f - 637.0f) * static_cast<float>(phase));
        bool body = false;
        for (Rect2 r : boxes_of(art.WRAP)) {
            EXPECT_FALSE(std::abs(r.left() - 579) < 0.5f && std::abs(r.bottom() - 636) < 0.5f) << "no paper edge";
            // The wet block 181 × 119 at x 570, its top at the phase's height.
            if (std::abs(r.left() - 570) < 0.5f && std::abs(r.w() - 181) < 0.5f) {
                body = true;
                EXPECT_NEAR(r.top(), top, 0.5f);
                EXPECT_NEAR(r.h(), 119, 0.5f);
            }
        }
        EXPECT_TRUE(body);
    }
    // After the commit the parcel lies on the counter, whatever the motion says.
    rain().motion.clear();
    rain().phase = 1.0;
    rain().model.flags["lifted"] = true;
    record();
    bool on_counter = false;
    for (Rect2 r : boxes_of(art.WRAP))
        on_counter = on_counter || (std::abs(r.left() - 570) < 0.5f && std::abs(r.top() - 479) < 0.5f);
    EXPECT_TRUE(on_counter);
}

TEST_F(RoomArt, TheBandsReachTheVisibleAreaOnWideAndTallScreens)
{
    const Rect2 areas[] = {Rect2(-213.33f, 0, 1706.67f, 720), Rect2(0, -120, 1280, 960), Rect2(0, 0, 1280, 720)};
    art.mode = "shelf";
    for (Rect2 area : areas) {
        SCOPED_TRACE(testing::Message() << area.x() << "," << area.y());
        host->content_bounds = area;
        const Rect2 b = area.grown(RainArt::COVER_MARGIN);
        const DrawList& list = record();
        // A rectangle from B's top down to y 155 and one from y 630 down to B's bottom, each
        // as wide as B.
        bool top = false, bottom = false;
        for (std::size_t k = 0; k + 3 < list.vertices.size(); ++k) {
            Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
            for (std::size_t j = k; j < k + 4; ++j) {
                lo = Vec2(std::min(lo.x, list.vertices[j].x), std::min(lo.y, list.vertices[j].y));
                hi = Vec2(std::max(hi.x, list.vertices[j].x), std::max(hi.y, list.vertices[j].y));
            }
            bool wide = std::abs(lo.x - b.left()) < 0.5f && std::abs(hi.x - b.right()) < 0.5f;
            top = top || (wide && std::abs(lo.y - b.top()) < 0.5f && std::abs(hi.y - 155) < 0.5f);
            bottom = bottom || (wide && std::abs(lo.y - 630) < 0.5f && std::abs(hi.y - b.bottom()) < 0.5f);
        }
        EXPECT_TRUE(top);
        EXPECT_TRUE(bottom);
    }
}

} // namespace
} // namespace qm
