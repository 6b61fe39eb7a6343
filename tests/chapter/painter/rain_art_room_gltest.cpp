// The room scene and the view backdrops through the real host and GL renderer: the objects
// of each stage of the chapter on their hotspots, the lift, the bands of every backdrop
// reaching the edges of wide and tall windows, and captures of every view to look at.
#include "chapter/painter/rain_art.h"

#include "chapter/rain_chapter.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::near;
using testing_support::rgb;
using testing_support::Rgb;

// The flags of each stage of the counter, in story order.
struct Stage {
    const char* name;
    std::vector<const char*> flags;
};
const std::vector<Stage> STAGES = {
    {"fresh", {"intro_seen"}},
    {"lifted", {"intro_seen", "lifted"}},
    {"opened", {"intro_seen", "lifted", "parcel"}},
    {"second", {"intro_seen", "lifted", "parcel", "box", "score", "shelf", "second"}},
    {"tag",
     {"intro_seen", "lifted", "parcel", "box", "score", "shelf", "second", "loosened", "repaired", "low", "high",
      "joined", "door", "returned", "tag"}},
    {"filed",
     {"intro_seen", "lifted", "parcel", "box", "score", "shelf", "second", "loosened", "repaired", "low", "high",
      "joined", "door", "returned", "tag", "next_hint", "filed"}},
};

const std::vector<std::string> BACKDROPS = {"parcel", "box",   "cabinet", "shelf",  "repair", "player",
                                            "bell",   "photo", "letter",  "ledger", "notes",  "file"};

class RoomScene : public HostFixture {
protected:
    void open_chapter(int width = 1280, int height = 720)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        // The painter's pictures without a lesson card's dimming over them.
        testing_support::finish_lessons(rain());
        step(3); // the opening hands over to the room
        ASSERT_EQ(host->page, "rain_room");
        host->preferences->reduced_motion = true; // the window rain stands still
    }
    RainChapter& rain() { return *host->rain; }

    void set_stage(const Stage& stage)
    {
        rain().model.flags.clear();
        for (const char* f : stage.flags)
            rain().model.flags[f] = true;
        rain().model.parcel_step = rain().model.has("parcel") ? 3 : 0;
    }
    void show(const std::string& view)
    {
        rain().show(view);
        step(2);
    }
    // The pixel under a design point.
    Rgb pixel(const Image& shot, Vec2 design) const
    {
        Vec2 p = host->overlay->to_viewport(design);
        return rgb(shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    // How many of a grid of points in `r` (design units) differ between two frames.
    int changed(const Image& a, const Image& b, Rect2 r, int tolerance = 12) const
    {
        int n = 0;
        for (float y = r.top() + 2; y < r.bottom(); y += 6)
            for (float x = r.left() + 2; x < r.right(); x += 6)
                n += !near(pixel(a, Vec2(x, y)), pixel(b, Vec2(x, y)), tolerance);
        return n;
    }
    int points(Rect2 r) const
    {
        int n = 0;
        for (float y = r.top() + 2; y < r.bottom(); y += 6)
            for (float x = r.left() + 2; x < r.right(); x += 6)
                ++n;
        return n;
    }
    std::string size_tag() const
    {
        Vec2 s = host->viewport_size();
        return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
    }
};

// What lies on the counter at each stage, by a part of the rectangle it is drawn on. A
// stage that shows it differs there from every stage that does not (stages where a later
// object covers it are left out).
struct Probe {
    const char* what;
    Rect2 where;
    std::vector<const char*> shown;
    std::vector<const char*> covered = {};
};
const std::vector<Probe> PROBES = {
    {"wet paper edge", Rect2(596, 606, 130, 18), {"fresh"}},
    {"parcel's left flap", Rect2(546, 500, 18, 80), {"lifted"}},
    {"wooden box", Rect2(604, 492, 130, 80), {"opened", "second", "tag"}, {"filed"}},
    {"open drawer", Rect2(622, 608, 96, 6), {"second", "tag", "filed"}},
    {"old photo", Rect2(800, 480, 100, 90), {"opened", "second", "tag", "filed"}},
    {"note", Rect2(984, 500, 110, 8), {"opened", "second", "tag", "filed"}},
    {"cracked record", Rect2(996, 576, 40, 10), {"second"}},
    {"tag strip", Rect2(806, 600, 96, 8), {"tag", "filed"}},
    {"filed sleeve", Rect2(600, 484, 150, 110), {"filed"}},
    {"filed label", Rect2(802, 594, 108, 26), {"filed"}},
};

bool listed(const std::vector<const char*>& names, const std::string& name)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

TEST_F(RoomScene, EachStageShowsExactlyItsObjectsOnTheirHotspots)
{
    open_chapter();
    std::vector<Image> shots;
    for (const Stage& stage : STAGES) {
        set_stage(stage);
        show("room");
        shots.push_back(capture(std::string("room-") + stage.name + "-" + size_tag()));
    }
    for (const Probe& probe : PROBES) {
        SCOPED_TRACE(probe.what);
        const int total = points(probe.where);
        for (std::size_t s = 0; s < STAGES.size(); ++s) {
            if (!listed(probe.shown, STAGES[s].name))
                continue;
            for (std::size_t r = 0; r < STAGES.size(); ++r) {
                if (listed(probe.shown, STAGES[r].name) || listed(probe.covered, STAGES[r].name))
                    continue;
                int diff = changed(shots[s], shots[r], probe.where);
                EXPECT_GT(diff, total / 2)
                    << STAGES[s].name << " against " << STAGES[r].name << ": " << diff << " of " << total;
            }
        }
    }
    // The receipt stands on its ledge at every stage; the bell is untied from "tag" on.
    for (const Image& shot : shots)
        EXPECT_EQ(changed(shot, shots[0], Rect2(1116, 500, 88, 100), 4), 0);
    EXPECT_EQ(changed(shots[3], shots[0], Rect2(176, 124, 32, 84)), 0) << "tied bell until the tag";
    EXPECT_GT(changed(shots[4], shots[0], Rect2(176, 124, 32, 84)), 4) << "untied once the tag is found";
}

TEST_F(RoomScene, TheLiftRaisesTheParcelFromUnderTheCounterWithoutItsEdge)
{
    open_chapter();
    set_stage(STAGES[0]);
    show("room");
    // The painter's lift alone: the chapter's frame band from 637 down covers the board's
    // first rows, so it is hidden for these frames.
    Control* chrome = host->overlay->find_child("ReferenceChrome");
    ASSERT_NE(chrome, nullptr);
    chrome->hide();
    step(1);
    Image fresh = capture("room-fresh-ref");
    std::vector<Image> lift;
    for (double phase : {0.0, 0.5, 1.0}) {
        rain().motion = "lift";
        rain().phase = phase;
        step(1);
        lift.push_back(capture("room-lift-" + std::to_string(static_cast<int>(phase * 100)) + "-" + size_tag()));
    }
    rain().motion.clear();
    rain().phase = 1.0;
    // The board's face shows just under its top edge, 637 at the start, 558 half-way, 479
    // at the end; above it the room is as it was.
    const float tops[] = {637, 558, 479};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(tops[k]);
        EXPECT_FLOAT_EQ(RainArt::lift_top(k * 0.5), tops[k]);
        Rect2 face(600, tops[k] + 8, 40, 12);
        EXPECT_GT(changed(lift[k], fresh, face, 4), points(face) * 3 / 4);
    }
    EXPECT_EQ(changed(lift[1], fresh, Rect2(600, 520, 40, 12)), 0) << "the counter top above it";
    // The wet edge is not drawn meanwhile: at the start and at the end the shelf under the
    // counter is bare where it lay.
    const Rect2 edge(600, 612, 40, 12);
    EXPECT_EQ(changed(lift[0], fresh, edge), points(edge));
    EXPECT_EQ(changed(lift[0], lift[2], edge), 0);
}

TEST_F(RoomScene, AtNineteenTwentyAnArtPixelIsThreeByThreeScreenPixels)
{
    open_chapter(1920, 1080);
    set_stage(STAGES[2]);
    show("room");
    Image shot = capture("room-opened-1920x1080-probe");
    // Whole art pixels: every 3×3 block of the picture's middle is one colour.
    int mixed = 0, blocks = 0;
    for (int y = 600; y < 900; y += 3)
        for (int x = 300; x < 1500; x += 3, ++blocks) {
            std::uint32_t p = shot.pixel(x, y);
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    if (shot.pixel(x + dx, y + dy) != p) {
                        ++mixed;
                        dy = dx = 3;
                    }
        }
    EXPECT_LT(mixed, blocks / 50) << mixed << " of " << blocks;
}

class BackdropBands : public RoomScene, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(BackdropBands, EveryBackdropsBandsReachTheEdgesOfTheVisibleArea)
{
    auto [w, h] = GetParam();
    open_chapter(w, h);
    set_stage(STAGES[5]);
    const Rgb band = rgb(0x0c1417ffu);
    for (const std::string& view : BACKDROPS) {
        SCOPED_TRACE(view);
        show(view);
        Image shot = capture("backdrop-" + view + "-" + size_tag());
        // The top band from the window's top edge, the bottom band to its bottom edge, at
        // the window's outer columns (beyond the 1280-wide canvas on a wide window).
        for (int x : {1, w / 2, w - 2}) {
            SCOPED_TRACE(x);
            EXPECT_TRUE(near(rgb(shot.pixel(x, 1)), band, 26)) << "top";
            EXPECT_TRUE(near(rgb(shot.pixel(x, h - 2)), band, 26)) << "bottom";
        }
        // Between the bands the backdrop covers the base layer everywhere, and it is no
        // flat panel: boards, lines and light give it many shades.
        int bare = 0;
        std::set<std::uint32_t> shades;
        for (int y = h / 4; y < h * 3 / 4; y += 11)
            for (int x = 0; x < w; x += 13) {
                bare += shot.pixel(x, y) == 0x122126ffu;
                shades.insert(shot.pixel(x, y));
            }
        EXPECT_LT(bare, 10);
        EXPECT_GT(shades.size(), 40u);
    }
}

INSTANTIATE_TEST_SUITE_P(WideAndTall, BackdropBands,
                         testing::Values(std::pair{2560, 1080}, std::pair{1440, 1080}, std::pair{1280, 720},
                                         std::pair{1920, 1080}));

TEST_F(RoomScene, CapturesOfTheRoomOnWideAndTallWindowsAndTheStagesAtNineteenTwenty)
{
    for (auto [w, h] : {std::pair{2560, 1080}, std::pair{1440, 1080}}) {
        open_chapter(w, h);
        set_stage(STAGES[0]);
        show("room");
        capture("room-fresh-" + size_tag());
        TearDown();
    }
    open_chapter(1920, 1080);
    for (const Stage& stage : STAGES) {
        set_stage(stage);
        show("room");
        capture(std::string("room-") + stage.name + "-" + size_tag());
    }
    set_stage(STAGES[0]);
    show("room");
    rain().motion = "lift";
    rain().phase = 0.5;
    step(1);
    capture("room-lift-50-" + size_tag());
    rain().motion.clear();
    rain().phase = 1.0;
}

TEST_F(RoomScene, CapturesOfTheCountersViews)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        open_chapter(w, h);
        set_stage(STAGES[1]);
        rain().step_controls = true;
        show("parcel");
        capture("view-parcel-steps-" + size_tag());
        set_stage(STAGES[2]);
        show("parcel");
        capture("view-parcel-open-" + size_tag());
        rain().photo_detail = "hand";
        show("photo");
        capture("view-photo-front-" + size_tag());
        rain().photo_back = true;
        show("photo");
        capture("view-photo-back-" + size_tag());
        show("letter");
        capture("view-letter-" + size_tag());
        show("ledger");
        capture("view-ledger-" + size_tag());
        TearDown();
    }
}

} // namespace
} // namespace qm
