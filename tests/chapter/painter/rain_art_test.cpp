// The chapter painter's frame: caption queue under the art transform, clock and glow,
// the draw pass's order and base layer, and the safe edges of the primitives.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/primitive_view.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/atlas.h"
#include "engine/draw/canvas.h"
#include "host/main.h"
#include "services/game_data.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace qm {
namespace {

// A real controller on the headless host: the painter reads it through its handle.
class RainArtTest : public testing_support::HostFixture {
protected:
    // open() has to run first, because the controller is built from *host and stored in it. Tests
    // change state through rain(), while the painter gets a const handle and can only read it.
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->rain = std::make_unique<RainChapter>(*host);
        feed = host->rain->handle<const RainChapter>();
    }
    // Looks up host->rain on each call, so after a test replaces the controller this returns the
    // new one, while feed still refers to the old one.
    RainChapter& rain() { return *host->rain; }
    Handle<const RainChapter> feed;
};

// A view that queues captions under several art transforms and uses every primitive.
class CaptionView : public RainArt {
public:
    // One transform and one caption drawn under it: at is the offset, angle is in radians, factor
    // scales x and y separately, and point is the anchor in the transformed space.
    struct Step {
        Vec2 at;
        float angle;
        Vec2 factor;
        Vec2 point;
    };
    std::vector<Step> steps;
    void paint_foreground() override
    {
        for (const Step& s : steps) {
            set_art_transform(s.at, s.angle, s.factor);
            text(s.point, "字", 18);
        }
        // Back to no offset, with the default angle and factor. This caption adds one entry to the
        // queue after those of the steps, which the size checks below count on.
        set_art_transform(Vec2());
        text(Vec2(3, 4), "正");
    }
};

// Expected anchors are at plus the scaled and rotated point. For the fourth case, (10, 5) doubled
// is (20, 10), a quarter turn makes it (-10, 20), and adding (100, 200) gives (90, 220). In the
// last case the mirrored x gives (-30, 20), half a turn makes it (30, -20), and the anchor lands
// on (670, 340).
TEST_F(RainArtTest, CaptionsTakeTheArtTransformAtTheirAnchorOnly)
{
    const float QUARTER = std::numbers::pi_v<float> / 2;
    struct Case {
        CaptionView::Step step;
        Vec2 expected;
    };
    const Case cases[] = {
        {{Vec2(100, 200), 0, Vec2(1, 1), Vec2(10, 5)}, Vec2(110, 205)},
        {{Vec2(100, 200), 0, Vec2(2, 3), Vec2(10, 5)}, Vec2(120, 215)},
        {{Vec2(100, 200), QUARTER, Vec2(1, 1), Vec2(10, 0)}, Vec2(100, 210)},
        {{Vec2(100, 200), QUARTER, Vec2(2, 2), Vec2(10, 5)}, Vec2(90, 220)},
        {{Vec2(640, 360), std::numbers::pi_v<float>, Vec2(-1, 1), Vec2(30, 20)}, Vec2(670, 340)},
    };
    CaptionView view;
    view.chapter = feed;
    view.mode = "photo";
    for (const Case& c : cases)
        view.steps.push_back(c.step);
    Canvas canvas;
    canvas.begin_frame(640, 360);
    view.draw(canvas);
    // The extra entry is the closing caption. The check is an ASSERT because the loop and back()
    // below index the queue and must not run on a shorter one.
    ASSERT_EQ(view.pixel_captions.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(view.pixel_captions[i].at.x, cases[i].expected.x, 1e-3f);
        EXPECT_NEAR(view.pixel_captions[i].at.y, cases[i].expected.y, 1e-3f);
        EXPECT_EQ(view.pixel_captions[i].font_size, 18); // its own size, not scaled
    }
    // Back on the identity: the last caption stands where it was asked for, in gold at 20.
    EXPECT_EQ(view.pixel_captions.back().at, Vec2(3, 4));
    EXPECT_EQ(view.pixel_captions.back().font_size, 20);
    EXPECT_EQ(view.pixel_captions.back().color, RainArt::GOLD);
    EXPECT_EQ(view.caption_transform, Transform2D::identity());
    EXPECT_EQ(canvas.transform(), Transform2D::identity()); // every transform popped
}

// Each pass queues two captions here, one for the step and one for the closing text. Two passes in
// a row must still leave 2; a queue that was not cleared at the start of a pass would hold 4.
TEST_F(RainArtTest, EveryPassRebuildsTheQueueAndWithoutAChapterDrawsNothing)
{
    CaptionView view;
    view.mode = "letter";
    view.steps.push_back({Vec2(0, 0), 0, Vec2(1, 1), Vec2(1, 1)});
    view.chapter = feed;
    Canvas canvas;
    canvas.begin_frame(640, 360);
    view.draw(canvas);
    view.draw(canvas);
    EXPECT_EQ(view.pixel_captions.size(), 2u);

    // The queue still holds the captions of the last pass at this point, so a draw without a
    // chapter has to clear it before giving up. The new begin_frame lets the draw list checks see
    // this pass alone.
    view.chapter.reset();
    canvas.begin_frame(640, 360);
    view.draw(canvas);
    EXPECT_TRUE(view.pixel_captions.empty());
    EXPECT_TRUE(canvas.draw_list().vertices.empty());
    EXPECT_EQ(canvas.stats().draw_calls, 0);
}

TEST_F(RainArtTest, TheBaseLayerCoversTheVisibleAreaGrownByFive)
{
    // The design area itself, one that is wider with a negative left, and one that is taller with
    // a negative top. For the wide one the base layer runs from x -218.33 to about 1498.34.
    const Rect2 areas[] = {Rect2(0, 0, 1280, 720), Rect2(-213.33f, 0, 1706.67f, 720), Rect2(0, -120, 1280, 960)};
    for (Rect2 area : areas) {
        host->content_bounds = area;
        RainArt art;
        art.chapter = feed;
        art.mode = "notes";
        Canvas canvas;
        canvas.begin_frame(2000, 1000);
        art.draw(canvas);
        const DrawList& list = canvas.draw_list();
        ASSERT_GE(list.vertices.size(), 4u);
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        // The base layer is drawn before anything else, so the first four vertices are its
        // corners. Taking their minimum and maximum keeps the check independent of the corner
        // order.
        for (int k = 0; k < 4; ++k) {
            l = std::min(l, list.vertices[k].x);
            t = std::min(t, list.vertices[k].y);
            r = std::max(r, list.vertices[k].x);
            b = std::max(b, list.vertices[k].y);
        }
        EXPECT_NEAR(l, area.left() - 5, 1e-2f);
        EXPECT_NEAR(t, area.top() - 5, 1e-2f);
        EXPECT_NEAR(r, area.right() + 5, 1e-2f);
        EXPECT_NEAR(b, area.bottom() + 5, 1e-2f);
    }
}

TEST_F(RainArtTest, TimeStandsStillUnderReducedMotionAndTheGlowFallsByThreePerSecond)
{
    RainArt art;
    art.chapter = feed;
    art.process(0.5);
    EXPECT_DOUBLE_EQ(art.time, 0.5);
    // Stays set for the rest of the test, so all the glow cases below run under reduced motion as
    // well.
    host->preferences->reduced_motion = true;
    art.process(0.25);
    EXPECT_DOUBLE_EQ(art.time, 0.5);

    struct Case {
        double start, dt, expected;
    };
    const Case cases[] = {{1.0, 0.1, 0.7}, {1.0, 1.0 / 3, 0.0}, {1.0, 0.5, 0.0}, {0.2, 0.05, 0.05}, {0.0, 1.0, 0.0}};
    for (const Case& c : cases) {
        art.pulse = c.start;
        art.process(c.dt);
        EXPECT_NEAR(art.pulse, c.expected, 1e-9) << c.start << " after " << c.dt;
    }
    // Reduced motion does not hold the glow: a knot lights and fades the same way.
    art.pulse = 1.0;
    // Twenty frames of 1/60 s make a third of a second, just the time a full glow of 1.0 needs at
    // 3 per second, so small steps must add up to the same end as one large step.
    for (int i = 0; i < 20; ++i)
        art.process(1.0 / 60);
    EXPECT_NEAR(art.pulse, 0.0, 1e-9);
}

// The non-zero counts equal the board's area divided by 280, rounded down: 181 × 119 = 21539 gives
// 76. A width of 12 or a height of 8 gives none however long the other side is, since the margins
// checked below leave no room for a knot.
TEST_F(RainArtTest, WoodKnotsStayOnTheBoardAndSmallBoardsHaveNone)
{
    struct Case {
        Vec2 size;
        int knots;
    };
    const Case cases[] = {{Vec2(1280, 720), 3291}, {Vec2(181, 119), 76}, {Vec2(12, 400), 0}, {Vec2(400, 8), 0},
                          {Vec2(13, 300), 13},     {Vec2(5, 5), 0},      {Vec2(-20, 50), 0}, {Vec2(300, 9), 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
        // Checked before the loop, so wood_knot is asked for indices below the count alone, and
        // not at all for boards without knots.
        ASSERT_EQ(RainArt::wood_knot_count(c.size), c.knots);
        for (int i = 0; i < c.knots; ++i) {
            float length = 0;
            Vec2 at = RainArt::wood_knot(c.size, i, length);
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(length));
            ASSERT_GE(at.x, 6.0f);
            ASSERT_GE(at.y, 4.0f);
            ASSERT_LT(at.y, c.size.y - 4.0f + 1e-3f);
            // A length of zero has no right end to check. Otherwise the knot must end at least 3
            // units before the board's right edge.
            if (length > 0) {
                ASSERT_LE(at.x + length, c.size.x - 3.0f + 1e-3f);
            }
        }
    }
}

// Boards at or just above the smallest sizes, where a range left after the margins can shrink to
// zero or below and a division or remainder by it would give NaN or infinity.
TEST_F(RainArtTest, WoodOnTinyBoardsDrawsOnlyFiniteGeometry)
{
    const Rect2 boards[] = {Rect2(10, 10, 12, 40), Rect2(10, 10, 40, 8), Rect2(10, 10, 3, 3), Rect2(10, 10, 14, 9)};
    struct Wood : RainArt {
        Rect2 board;
        void paint_foreground() override { wood(board); }
    };
    for (Rect2 board : boards) {
        Wood w;
        w.chapter = feed;
        w.mode = "shelf";
        w.board = board;
        Canvas canvas;
        canvas.begin_frame(640, 360);
        w.draw(canvas);
        for (const Vertex& v : canvas.draw_list().vertices)
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << board.w() << "x" << board.h();
    }
}

// The paper spans x 248 to 978 and y 231 to 558, so uv is (point - (248, 231)) / (730, 327) with
// no clamping. For x 1708 that is 1460 / 730 = 2, and for x -117 it is -365 / 730 = -0.5.
TEST_F(RainArtTest, PaperCoordinatesMapThePaperLinearlyAndRunOnPastItsEdges)
{
    // A flap lifted past the paper keeps the same linear map (its fold then samples the
    // picture's mirror image there), so the paper is never squeezed at a lifted corner.
    struct Case {
        Vec2 point, uv;
    };
    const Case cases[] = {
        {Vec2(248, 231), Vec2(0, 0)},
        {Vec2(978, 558), Vec2(1, 1)},
        {Vec2(613, 394.5f), Vec2(0.5f, 0.5f)},
        {Vec2(248, 184), Vec2(0, -47.0f / 327.0f)},    // the left flap's top corner, fully open
        {Vec2(978, 605), Vec2(1, 1 + 47.0f / 327.0f)}, // the right flap's bottom corner
        {Vec2(1708, 394.5f), Vec2(2, 0.5f)},
        {Vec2(-117, 231), Vec2(-0.5f, 0)},
    };
    for (const Case& c : cases) {
        Vec2 uv = RainArt::paper_uv(c.point);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-5f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-5f) << c.point.x << "," << c.point.y;
    }
}

TEST_F(RainArtTest, AMissingPictureSkipsTheSceneFillButKeepsTheBaseLayer)
{
    // Pictures that did not load are empty (the App's cache holds an empty texture for them).
    RainArt art;
    for (ArtPicture* p : {&art.ROOM, &art.MEMORY, &art.BENCH, &art.PHOTO, &art.BODY, &art.TIMBER, &art.WRAP,
                          &art.BELL_FREE, &art.BELL_TIED, &art.LEDGER_STAND})
        *p = ArtPicture::of(Texture::empty());
    ASSERT_TRUE(art.ROOM.is_empty());
    art.chapter = feed;
    art.mode = "room";
    Canvas canvas;
    canvas.begin_frame(640, 360);
    art.draw(canvas);
    // The base fill first, then the room's drawn objects over it: no picture is drawn and
    // nothing is non-finite.
    const DrawList& list = canvas.draw_list();
    ASSERT_GE(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[0].x, -5.0f, 1e-3f);
    // Shapes without a picture may use no texture or the shared atlas's first page; a command with
    // another texture would mean that a picture was drawn after all.
    for (const DrawCommand& c : list.commands)
        EXPECT_TRUE(c.texture.texture == nullptr || c.texture.texture == Atlas::shared().page(0).get())
            << "a textured draw without its picture";
    for (const Vertex& v : list.vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// The stored region is the overlap of the requested 640 × 360 and the texture's real size, so a
// 500 × 300 picture is not sampled past its edges. An empty texture ends up with a zero region and
// counts as empty.
TEST_F(RainArtTest, TheMemoryScenesRegionIsClippedToItsPicture)
{
    struct Case {
        int w, h;
        Rect2 region;
    };
    const Case cases[] = {{1280, 720, Rect2(0, 0, 640, 360)},
                          {640, 360, Rect2(0, 0, 640, 360)},
                          {500, 300, Rect2(0, 0, 500, 300)},
                          {0, 0, Rect2(0, 0, 0, 0)}};
    for (const Case& c : cases) {
        auto tex = c.w > 0 ? Texture::from_pixels(c.w, c.h, std::vector<std::uint8_t>(c.w * c.h * 4, 255))
                           : Texture::empty();
        ArtPicture p = ArtPicture::of(tex, Rect2(0, 0, 640, 360));
        EXPECT_EQ(p.region, c.region) << c.w << "x" << c.h;
        EXPECT_EQ(p.is_empty(), c.w == 0);
    }
}

// Counts the textured draws of one pass and remembers the vertices of the first of them.
struct PassRecord {
    int textured = 0;
    std::vector<Vertex> first;
};

// Draws are matched by texture pointer. The vertices are resolved through the index list, so
// corners shared by triangles appear more than once, and they are copied because the canvas ends
// with this function.
PassRecord record_pass(RainArt& art, const ArtPicture& picture)
{
    Canvas canvas;
    canvas.begin_frame(1280, 720);
    art.draw(canvas);
    PassRecord r;
    const DrawList& list = canvas.draw_list();
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Triangles || c.texture.texture != picture.texture.get())
            continue;
        if (r.textured++ == 0)
            for (std::uint32_t k = 0; k < c.index_count; ++k)
                r.first.push_back(list.vertices[list.indices[c.first_index + k]]);
    }
    return r;
}

// Runs a test's own drawing inside a full pass. paint must be set before draw(), as calling an
// empty std::function throws.
class PrimitiveProbe : public RainArt {
public:
    std::function<void(RainArt&)> paint;
    void paint_foreground() override { paint(*this); }
};

// The picture is left out only when both conditions hold: the mode is "photo" and photo_back is
// set. The letter case with the back up still draws it.
TEST_F(RainArtTest, ThePhotoViewShowsOnlyBlankPaperWhileThePhotosBackIsUp)
{
    struct Case {
        const char* mode;
        bool back;
        int pictures;
    };
    const Case cases[] = {{"photo", false, 1}, {"photo", true, 0}, {"letter", true, 1}, {"ledger", false, 1}};
    for (const Case& c : cases) {
        PrimitiveProbe art;
        // With an empty picture the expected count of 0 could be met without the photo_back rule
        // doing anything.
        ASSERT_FALSE(art.PHOTO.is_empty());
        art.chapter = feed;
        art.mode = c.mode;
        rain().photo_back = c.back;
        art.paint = [](RainArt& a) { a.photo(Rect2(790, 469, 123, 111)); };
        PassRecord r = record_pass(art, art.PHOTO);
        EXPECT_EQ(r.textured, c.pictures) << c.mode << " back " << c.back;
    }
}

// The swing needs an untied bell, a playing recording and a time other than 0; at time 0 the bell
// is still upright even though it is free and listening is on.
TEST_F(RainArtTest, OnlyTheUntiedBellSwingsAndOnlyWhileARecordingPlays)
{
    struct Case {
        bool untied, listening;
        double time;
        bool swings;
    };
    const Case cases[] = {
        {true, true, 0.5, true}, {true, false, 0.5, false}, {false, true, 0.5, false}, {true, true, 0.0, false}};
    for (const Case& c : cases) {
        PrimitiveProbe art;
        ASSERT_FALSE(art.BELL_FREE.is_empty());
        art.chapter = feed;
        art.mode = "bell";
        art.time = c.time;
        rain().listening = c.listening;
        bool untied = c.untied;
        art.paint = [untied](RainArt& a) { a.bell(Vec2(191, 162), 0.58f, untied); };
        // Looks for the sprite that belongs to the tied or untied state, so drawing the other one
        // leaves the count at 0 and stops the test.
        PassRecord r = record_pass(art, c.untied ? art.BELL_FREE : art.BELL_TIED);
        ASSERT_EQ(r.textured, 1);
        // Upright, the sprite's two top corners share one y; swinging, they do not.
        std::vector<float> ys;
        for (const Vertex& v : r.first)
            ys.push_back(v.y);
        // unique() removes neighbouring duplicates only, hence the sort. An upright sprite leaves
        // two heights, its top and bottom; a tilted one leaves more.
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        EXPECT_EQ(ys.size() > 2, c.swings) << c.untied << c.listening << c.time;
        // The frame hangs from its (32, 72) point at c: 64×176 scaled by 0.58 around it.
        EXPECT_NEAR(ys.front(), 162 - 72 * 0.58f, 1.0f);
    }
}

// process() is not called between the two passes, so time stays at 12.5. The view is reused while
// the canvas is new, so anything a pass leaves behind in the view and reads again would show as a
// difference.
TEST_F(RainArtTest, AFrameDrawnTwiceFromTheSameStateIsIdentical)
{
    PrimitiveView view;
    view.chapter = feed;
    view.time = 12.5;
    rain().listening = true;
    auto record = [&] {
        Canvas canvas;
        canvas.begin_frame(640, 360);
        canvas.push_transform(Transform2D::scaling(Vec2(0.5f, 0.5f)));
        view.draw(canvas);
        std::vector<float> out;
        for (const Vertex& v : canvas.draw_list().vertices) {
            out.push_back(v.x);
            out.push_back(v.y);
            out.push_back(static_cast<float>(v.color));
        }
        return out;
    };
    std::vector<float> first = record();
    // Three floats are stored for each vertex, so this asks for more than 1000 vertices and keeps
    // two empty passes from counting as equal.
    EXPECT_GT(first.size(), 3000u);
    EXPECT_EQ(record(), first);
}

// The handle does not keep the controller alive: once the controller is destroyed, the handle
// reads as null, and both process() and draw() have to cope with that.
TEST_F(RainArtTest, APainterWhoseControllerIsGoneDrawsNothingAndReadsNothing)
{
    rain().motion = "lift";
    rain().phase = 0.5;
    RainArt art;
    art.chapter = feed;
    art.mode = "letter";
    EXPECT_TRUE(art.has_chapter());
    EXPECT_EQ(art.chapter->motion, "lift");
    // The new controller is built before the assignment destroys the old one. The painter's handle
    // must turn null and not pass over to the replacement.
    host->rain = std::make_unique<RainChapter>(*host); // a new game replaces the controller
    EXPECT_FALSE(art.has_chapter());
    EXPECT_EQ(art.chapter.get(), nullptr);
    art.process(0.5);
    EXPECT_DOUBLE_EQ(art.time, 0.5) << "the clock runs on, reading no preferences through it";
    Canvas canvas;
    canvas.begin_frame(640, 360);
    art.draw(canvas);
    EXPECT_TRUE(canvas.draw_list().vertices.empty());
    EXPECT_TRUE(art.pixel_captions.empty());
}

} // namespace
} // namespace qm
