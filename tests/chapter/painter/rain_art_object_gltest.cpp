// The object views through the real host and GL renderer: the parcel, box, cabinet, shelf,
// photo, papers and bell in their states and motions, each object on its hotspot, the
// printed words in the caption queue, one motion per view through the real `perform` on
// the fixed clock, and captures of every state at 1280×720 and 1920×1080 to look at.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/object_shapes.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"
#include "engine/scene/input_event.h"
#include "ui/object_hit.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::near;
using testing_support::rgb;
using testing_support::Rgb;

// Every flag up to the bell's tag, in story order.
const std::vector<const char*> STORY = {"intro_seen", "lifted", "parcel", "letter", "ledger",   "melody",
                                        "box",        "score",  "shelf",  "second", "loosened", "repaired",
                                        "low",        "high",   "joined", "door",   "returned", "tag"};

class ObjectViews : public HostFixture {
protected:
    void open_chapter(int width = 1280, int height = 720)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        // These are the views' own pictures: no lesson card over them.
        testing_support::finish_lessons(*host->rain);
        step(3);
        host->preferences->reduced_motion = false;
    }
    RainChapter& rain() { return *host->rain; }
    RainArt* painter() { return dynamic_cast<RainArt*>(rain().art.get()); }

    // The story's flags up to and including `last` (none past it).
    void story_to(const char* last)
    {
        rain().model.flags.clear();
        for (const char* f : STORY) {
            rain().model.flags[f] = true;
            if (std::string(f) == last)
                break;
        }
        rain().model.parcel_step = rain().model.has("parcel") ? 3 : 0;
    }
    void show(const std::string& view)
    {
        rain().show(view);
        step(2);
    }
    // The painter's state of a motion without running it.
    void pose(const std::string& motion, double phase)
    {
        rain().motion = motion;
        rain().phase = phase;
        step(1);
    }
    void rest()
    {
        rain().motion.clear();
        rain().phase = 1.0;
        step(1);
    }
    // Runs frames until the running motion has passed `phase` (false if it ended first).
    bool run_to(double phase)
    {
        for (int i = 0; i < 200 && rain().busy; ++i) {
            if (rain().phase >= phase)
                return true;
            step(1);
        }
        return false;
    }
    void settle()
    {
        for (int i = 0; i < 400 && rain().busy; ++i)
            step(1);
        ASSERT_FALSE(rain().busy);
        step(2);
    }
    std::string tag() const
    {
        Vec2 s = host->viewport_size();
        return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
    }
    Image shoot(const std::string& name) { return capture("object-" + name + "-" + tag()); }
    Rgb pixel(const Image& shot, Vec2 design) const
    {
        Vec2 p = host->overlay->to_viewport(design);
        return rgb(shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    // How many of a 4-unit grid of points in `r` differ between two frames.
    int changed(const Image& a, const Image& b, Rect2 r, int tolerance = 10) const
    {
        int n = 0;
        for (float y = r.top() + 1; y < r.bottom(); y += 4)
            for (float x = r.left() + 1; x < r.right(); x += 4)
                n += !near(pixel(a, Vec2(x, y)), pixel(b, Vec2(x, y)), tolerance);
        return n;
    }
    int points(Rect2 r) const
    {
        int n = 0;
        for (float y = r.top() + 1; y < r.bottom(); y += 4)
            for (float x = r.left() + 1; x < r.right(); x += 4)
                ++n;
        return n;
    }
    bool captioned(const std::string& value)
    {
        if (RainArt* art = painter())
            for (const PixelCaption& c : art->caption_queue())
                if (c.value == value)
                    return true;
        return false;
    }
    ObjectHit* hotspot(const std::string& caption)
    {
        for (const auto& child : host->overlay->children())
            if (auto* h = dynamic_cast<ObjectHit*>(child.get());
                h && !child->is_queued_for_free() && h->caption == caption)
                return h;
        return nullptr;
    }
    // A real left click on the middle of a hotspot, through the app's input queue.
    void click(ObjectHit* hit)
    {
        ASSERT_NE(hit, nullptr);
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = hit->to_viewport(hit->local_rect().center());
        e.pressed = true;
        e.button_mask = MOUSE_MASK_LEFT;
        app->push_input(e);
        step(1);
        e.pressed = false;
        e.button_mask = 0;
        app->push_input(e);
        step(1);
    }
    // The shelf in its solved order, the two books that must turn turned.
    void solve_shelf()
    {
        RainState& m = rain().model;
        m.books = RainState::BOOK_ORDER;
        m.book_flips = {true, false, false, true, false};
        m.check_shelf();
    }
    static bool goldish(Rgb c) { return c.r > 150 && c.g > 110 && c.b < 140 && c.r > c.b + 50; }
};

// ---- the parcel ------------------------------------------------------------------------------------

TEST_F(ObjectViews, ParcelDragsPullTheCordAndLiftThePaperStepByStep)
{
    open_chapter();
    story_to("lifted");
    show("parcel");
    Image shut = shoot("parcel-step0");
    EXPECT_TRUE(captioned("小心受潮"));
    // Step 0 at a half drag: the cord's loose end reaches 52 further right.
    rain().parcel_pull = 0.5;
    step(1);
    Image half = shoot("parcel-step0-mid-drag");
    const Vec2 tail = ObjectShapes::cord_tail(0, 0.5f);
    EXPECT_FALSE(near(pixel(half, tail - Vec2(6, 0)), pixel(shut, tail - Vec2(6, 0)), 10)) << "the end reached here";
    EXPECT_GT(changed(half, shut, Rect2(640, 340, 60, 24)), 4);

    // Step 1: the ring's end 49 lower at a half drag.
    rain().model.parcel_step = 1;
    rain().parcel_pull = 0.0;
    step(1);
    Image loop = shoot("parcel-step1");
    rain().parcel_pull = 0.5;
    step(1);
    Image loop_half = shoot("parcel-step1-mid-drag");
    EXPECT_GT(changed(loop_half, loop, Rect2(662, 390, 22, 30)), 3) << "the end pulled down";

    // Step 2: the cord lies slack and a half drag opens the flaps by 0.2 (left edge 536),
    // uncovering the contents between the flaps.
    rain().model.parcel_step = 2;
    rain().parcel_pull = 0.0;
    step(1);
    Image loose = shoot("parcel-step2");
    EXPECT_FALSE(captioned("小心受潮"));
    rain().parcel_pull = 0.5;
    step(1);
    Image lifting = shoot("parcel-step2-mid-drag");
    const Rect2 gap(544, 290, 56, 180);
    EXPECT_GT(changed(lifting, loose, gap), points(gap) / 2);
    const Rect2 flap(260, 300, 260, 150);
    EXPECT_LT(changed(lifting, loose, flap), points(flap) / 20) << "the left flap itself is still there";
}

TEST_F(ObjectViews, EachOfTheThreeDragsMovesThePaintedParcelUnderThePointer)
{
    // As a new player from a save at the lift: a press on the step's cord or paper and a
    // half pull, by real mouse events through the parcel's drag layer.
    open_chapter();
    story_to("lifted");
    struct Pull {
        int step;
        Vec2 from, by;
        Rect2 watch; // where the pulled cord or the lifted paper shows
    };
    const Pull pulls[] = {
        {0, Vec2(646, 356), Vec2(55, 0), Rect2(652, 344, 48, 22)},
        {1, Vec2(611, 351), Vec2(0, 55), Rect2(662, 380, 22, 40)},
        {2, Vec2(612, 260), Vec2(0, -55), Rect2(544, 290, 56, 180)},
    };
    for (const Pull& p : pulls) {
        SCOPED_TRACE(p.step);
        rain().model.parcel_step = p.step;
        rain().parcel_pull = 0.0;
        show("parcel");
        Image before = capture("drag-before");
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.pressed = true;
        e.button_mask = MOUSE_MASK_LEFT;
        e.position = host->overlay->to_viewport(p.from);
        app->push_input(e);
        step(1);
        for (int k = 1; k <= 4; ++k) {
            InputEvent m;
            m.kind = InputKind::MouseMotion;
            m.button_mask = MOUSE_MASK_LEFT;
            m.position = host->overlay->to_viewport(p.from + p.by * (static_cast<float>(k) / 4.0f));
            app->push_input(m);
            step(1);
        }
        step(1);
        EXPECT_NEAR(rain().parcel_pull, 0.5, 0.05);
        Image pulled = shoot("parcel-step" + std::to_string(p.step) + "-held");
        EXPECT_GT(changed(pulled, before, p.watch), 3);
        // Let go short of the step: it springs back.
        e.pressed = false;
        e.button_mask = 0;
        e.position = host->overlay->to_viewport(p.from + p.by);
        app->push_input(e);
        run_for(0.4);
        EXPECT_EQ(rain().model.parcel_step, p.step);
    }
}

TEST_F(ObjectViews, TheUnwrapOpensFromShutAndUncoversEachHotspot)
{
    open_chapter();
    story_to("lifted");
    rain().model.parcel_step = 2;
    show("parcel");
    Image shut = shoot("parcel-before-unwrap");
    rain().parcel_pull = 0.6; // a drag let go short of the step: the unwrap still starts shut
    rain().parcel_action();
    ASSERT_EQ(rain().motion, "unwrap");
    step(1);
    EXPECT_EQ(changed(capture("unwrap-start"), shut, Rect2(300, 260, 600, 260)), 0);
    ASSERT_TRUE(run_to(0.5));
    Image mid = shoot("parcel-mid-unwrap");
    settle();
    ASSERT_TRUE(rain().model.has("parcel"));
    Image opened = shoot("parcel-opened");
    EXPECT_TRUE(captioned("歌声停了以后，"));
    EXPECT_TRUE(captioned("再多留一会儿。"));
    // Each of the four hotspots now shows its object where the shut paper was.
    for (const char* caption : {"第一张唱片", "旧照片", "木盒", "读纸条"}) {
        SCOPED_TRACE(caption);
        ObjectHit* hit = hotspot(caption);
        ASSERT_NE(hit, nullptr);
        Rect2 r = hit->rect().grown(-12);
        EXPECT_GT(changed(opened, shut, r), points(r) / 2);
    }
    EXPECT_GT(changed(mid, shut, Rect2(430, 300, 80, 120)), 10) << "the record shows half-way";
}

// ---- the box and the cabinet ---------------------------------------------------------------------

TEST_F(ObjectViews, TheBoxShowsItsFaceTurnsAndCountsTheKnocks)
{
    open_chapter();
    story_to("melody");
    rain().face = 0;
    show("box");
    Image fresh = shoot("box-fresh");
    EXPECT_TRUE(captioned("Do"));
    // A turn by -1 from face 0 shows the high Do from half-way, through the real perform.
    rain().turn_face(-1);
    ASSERT_TRUE(run_to(0.2));
    EXPECT_TRUE(captioned("Do"));
    ASSERT_TRUE(run_to(0.55));
    step(1);
    Image turning = shoot("box-mid-turn");
    EXPECT_TRUE(captioned("Do↑"));
    EXPECT_GT(changed(turning, fresh, Rect2(310, 300, 60, 160)), 100) << "the box has narrowed";
    settle();
    EXPECT_EQ(rain().face, 5);
    // A direct choice of face 4 from face 1 shows La from half-way.
    rain().face = 1;
    show("box");
    rain().select_face(4);
    ASSERT_TRUE(run_to(0.6));
    step(1);
    EXPECT_TRUE(captioned("La"));
    settle();

    // Knocks: the glow, and one gold dash per note up to seven even after eight.
    rain().tap_face();
    step(1);
    Image knocked = shoot("box-just-knocked");
    EXPECT_GT(changed(knocked, fresh, Rect2(400, 330, 100, 60), 4), 10) << "the face glows";
    for (int i = 0; i < 7; ++i)
        rain().tap_face();
    show("box");
    step(30); // the glow has gone
    Image seven = shoot("box-seven-notes");
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(goldish(pixel(seven, Vec2(352.0f + 32.0f * i, 509)))) << "dash " << i;
    EXPECT_FALSE(goldish(pixel(fresh, Vec2(352, 509))));

    // The drawer slides out with the key onto the key's hotspot.
    rain().model.knock.clear();
    rain().model.mark("box");
    show("box");
    Image drawer = shoot("box-drawer-open");
    const Rect2 key = RainGeometry::DRAWER_KEY;
    EXPECT_TRUE(goldish(pixel(drawer, Vec2(492, 554)))) << "the key's shaft lies in its hotspot";
    EXPECT_GT(changed(drawer, fresh, key), points(key) / 3);
}

TEST_F(ObjectViews, TheCabinetStaysShutUntilTheKeyTurnsAndOpensOnTheScore)
{
    open_chapter();
    story_to("box");
    show("cabinet");
    Image shut = shoot("cabinet-shut");
    const Vec2 hole = ObjectShapes::keyhole(0);
    EXPECT_LT(pixel(shut, hole).r, 40) << "the keyhole";
    EXPECT_TRUE(RainGeometry::CABINET_KEYHOLE.contains(hole));
    // The key turns in the keyhole as the doors slide, through the real perform.
    click(hotspot("用钥匙打开"));
    ASSERT_EQ(rain().motion, "cabinet");
    ASSERT_TRUE(run_to(0.4));
    Image mid = shoot("cabinet-mid-unlock");
    const float opened = static_cast<float>(rain().phase);
    const Vec2 key_mid = (ObjectShapes::keyhole(opened) + ObjectShapes::key_end(opened)) * 0.5f;
    EXPECT_TRUE(goldish(pixel(mid, key_mid))) << "the key";
    settle();
    ASSERT_TRUE(rain().model.has("score"));
    show("cabinet");
    Image open = shoot("cabinet-open");
    const Rect2 score = RainGeometry::CABINET_SCORE.grown(-10);
    EXPECT_GT(changed(open, shut, score), points(score) * 2 / 3) << "the score shows where the doors were";
}

// ---- the shelf -------------------------------------------------------------------------------------

TEST_F(ObjectViews, TheShelfShowsNoScoreOrChainBeforeTheScoreAndSwapsBooksAcrossIt)
{
    open_chapter();
    story_to("box");
    rain().model.books = {4, 3, 2, 1, 0};
    show("shelf");
    Image before = shoot("shelf-before-score");
    for (const char* c : {"雨", "店", "归", "候", "留"})
        EXPECT_TRUE(captioned(c)) << c;
    rain().model.mark("score");
    show("shelf");
    Image with_score = shoot("shelf-with-score");
    EXPECT_GT(changed(with_score, before, Rect2(110, 250, 300, 100)), 100) << "the score on the left panel";
    EXPECT_GT(changed(with_score, before, Rect2(464, 350, 10, 8), 4), 0) << "the chain's start ring";

    rain().select_book(1);
    step(2);
    Image selected = shoot("shelf-selection");
    EXPECT_TRUE(goldish(pixel(selected, Vec2(650, 246))));
    rain().selected_book = -1;

    // Swapping slots 0 and 4 through the real perform: half-way the first book has risen
    // above the shelf's top in the middle, and ends 456 units along.
    rain().swap_books(0, 4);
    ASSERT_TRUE(run_to(0.5));
    Image swapping = shoot("shelf-mid-swap");
    EXPECT_GT(changed(swapping, with_score, Rect2(752, 226, 40, 20)), 5) << "book a above the shelf";
    settle();
    EXPECT_EQ(rain().model.books[0], 0);

    rain().selected_book = 2;
    pose("book_flip", 0.3);
    shoot("shelf-mid-flip");
    rest();
    rain().selected_book = -1;

    solve_shelf();
    ASSERT_TRUE(rain().model.has("shelf"));
    show("shelf");
    Image solved = shoot("shelf-solved");
    EXPECT_TRUE(goldish(pixel(solved, Vec2(1100, 394)))) << "the latch";
    EXPECT_TRUE(goldish(pixel(solved, Vec2(1066, 454)))) << "the end link";
    pose("shelf", 0.5);
    shoot("shelf-mid-shelf");
    rest();
    rain().model.take_second();
    show("shelf");
    Image second = shoot("shelf-second");
    EXPECT_GT(changed(second, solved, Rect2(230, 470, 80, 60)), 50) << "the second record on the panel";
}

// ---- the photo, the papers and the bell ---------------------------------------------------------------

TEST_F(ObjectViews, ThePhotoNarrowsWithoutChangingSidesAndThePapersLieUnderTheirWords)
{
    open_chapter();
    story_to("parcel");
    show("photo");
    Image front = shoot("photo-front");
    pose("photo_flip", 0.45);
    Image mid = shoot("photo-mid-flip");
    const Rect2 edge(200, 300, 100, 100);
    EXPECT_GT(changed(mid, front, edge), points(edge) / 2) << "narrowed about its centre";
    rest();
    rain().photo_back = true;
    show("photo");
    Image back = shoot("photo-back");
    EXPECT_GT(changed(back, front, RainGeometry::PHOTO_IMAGE.grown(-40)), 100) << "only the paper";
    rain().photo_back = false;

    for (const char* view : {"letter", "ledger"}) {
        show(view);
        Image paper = shoot(view);
        Rgb c = pixel(paper, Vec2(230, 570));
        EXPECT_TRUE(near(c, Rgb{0xd9, 0xc7, 0xa3}, 40)) << view;
    }
}

TEST_F(ObjectViews, TheBellComesFreeFromMidUntieAndShowsItsTag)
{
    open_chapter();
    story_to("returned");
    show("bell");
    Image tied = shoot("bell-tied");
    click(hotspot("解开布带"));
    ASSERT_EQ(rain().motion, "untie");
    ASSERT_TRUE(run_to(0.3));
    Image early = capture("bell-early-untie");
    ASSERT_TRUE(run_to(0.55));
    Image mid = shoot("bell-mid-untie");
    const Rect2 bell(500, 150, 110, 300);
    EXPECT_GT(changed(mid, early, bell), 10) << "the free bell from half-way";
    settle();
    ASSERT_TRUE(rain().model.has("tag"));
    Image freed = shoot("bell-tag");
    EXPECT_GT(changed(freed, tied, Rect2(770, 380, 280, 150)), 200) << "the tag card";
}

// ---- captures at 1920×1080 -----------------------------------------------------------------------

TEST_F(ObjectViews, CapturesAtNineteenTwenty)
{
    open_chapter(1920, 1080);
    story_to("lifted");
    show("parcel");
    shoot("parcel-step0");
    rain().parcel_pull = 0.5;
    step(1);
    shoot("parcel-step0-mid-drag");
    rain().parcel_pull = 0;
    rain().model.parcel_step = 1;
    step(1);
    shoot("parcel-step1");
    rain().model.parcel_step = 2;
    step(1);
    shoot("parcel-step2");
    pose("unwrap", 0.5);
    shoot("parcel-mid-unwrap");
    rest();
    story_to("melody");
    show("parcel");
    shoot("parcel-opened");
    show("box");
    shoot("box-fresh");
    rain().book_moves = {1};
    pose("turn", 0.45);
    shoot("box-mid-turn");
    rest();
    rain().tap_face();
    step(1);
    shoot("box-just-knocked");
    for (int i = 0; i < 6; ++i)
        rain().tap_face();
    step(30);
    shoot("box-seven-notes");
    rain().model.knock.clear();
    rain().model.mark("box");
    show("box");
    shoot("box-drawer-open");
    show("cabinet");
    shoot("cabinet-shut");
    pose("cabinet", 0.4);
    shoot("cabinet-mid-unlock");
    rest();
    rain().model.mark("score");
    show("cabinet");
    shoot("cabinet-open");
    rain().model.books = {4, 3, 2, 1, 0};
    show("shelf");
    shoot("shelf-with-score");
    rain().selected_book = 1;
    step(1);
    shoot("shelf-selection");
    rain().book_moves = {0, 4};
    pose("books", 0.5);
    shoot("shelf-mid-swap");
    rain().selected_book = 2;
    pose("book_flip", 0.3);
    shoot("shelf-mid-flip");
    rest();
    rain().selected_book = -1;
    solve_shelf();
    show("shelf");
    shoot("shelf-solved");
    pose("shelf", 0.5);
    shoot("shelf-mid-shelf");
    rest();
    rain().model.take_second();
    show("shelf");
    shoot("shelf-second");
    show("photo");
    shoot("photo-front");
    pose("photo_flip", 0.4);
    shoot("photo-mid-flip");
    rest();
    rain().photo_back = true;
    show("photo");
    shoot("photo-back");
    show("letter");
    shoot("letter");
    show("ledger");
    shoot("ledger");
    story_to("returned");
    show("bell");
    shoot("bell-tied");
    pose("untie", 0.5);
    shoot("bell-mid-untie");
    rest();
    rain().model.mark("tag");
    show("bell");
    shoot("bell-tag");
}

} // namespace
} // namespace qm
