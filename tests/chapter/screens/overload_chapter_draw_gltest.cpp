// The overload screen's drawing through the real GL renderer: every stage running (the
// timed ones unpaused) at 1280×720, 1920×1080 and 2560×1080, the swell at 5, 15 and 25 s,
// the routing with its probe and a looping source inspected, the engraving mid-hold and
// the reduced-motion forms, each captured to $QM_CAPTURE_DIR in at most 100 draw calls;
// and probes of what the pixels say: a connected groove in the paper colour, an open one
// in copper, the probe's warning colour on a loop, the hold's accent arc.
#include "chapter/screens/overload_screen.h"

namespace qm {
namespace {

using testing_support::Rgb;

constexpr test::Screen WIDE{"2560x1080", 2560, 1080, false};

class OverloadFrames : public test::OverloadInput {
protected:
    OverloadFrames() { headless = false; }
    // Opens a stage ready to be seen: lessons done and a timed stage running.
    void show(const std::string& stage, int progress = 0, test::Screen where = test::DESKTOP)
    {
        open_at(stage, progress, where);
        if (screen()->paused)
            click("继续这段记忆");
        run_for(0.5); // the scene settles
    }
    Image shot(const std::string& name)
    {
        step(2);
        Image image = capture("overload-draw-" + name);
        EXPECT_LE(app->last_stats().gl_draw_calls, 100) << name;
        return image;
    }
    Rgb pixel(const Image& image, Vec2 design) { return at(image, screen(), design); }
    static int distance(Rgb a, Color b)
    {
        return std::abs(a.r - int(b.r * 255 + 0.5f)) + std::abs(a.g - int(b.g * 255 + 0.5f)) +
               std::abs(a.b - int(b.b * 255 + 0.5f));
    }
};

TEST_F(OverloadFrames, EveryStageAtThreeWindowShapes)
{
    struct Stage {
        const char* stage;
        int progress;
    };
    const Stage stages[] = {
        {"arrival", 1},   {"unwrap", 1}, {"contents", 0},  {"rings", 0},   {"needle", 0},    {"lake", 0},
        {"awakening", 1}, {"surge", 0},  {"threshold", 0}, {"retreat", 0}, {"heartbeat", 2}, {"develop", 0},
        {"routing", 0},   {"etch", 2},   {"seal", 0},      {"waiting", 0},
    };
    for (test::Screen where : {test::DESKTOP, test::FULL_HD, WIDE})
        for (const Stage& s : stages) {
            SCOPED_TRACE(std::string(s.stage) + " " + where.name);
            show(s.stage, s.progress, where);
            // The timed stages at a moment of their own clock.
            if (std::string(s.stage) == "surge")
                screen()->stage_clock = 12.0;
            if (std::string(s.stage) == "develop")
                screen()->stage_clock = 3.2;
            shot(std::string(s.stage) + "-" + where.name);
            TearDown();
        }
}

TEST_F(OverloadFrames, TheSwellAtFiveFifteenAndTwentyFiveSecondsAndItsDarkEnd)
{
    show("surge");
    auto shown = [this](std::string_view line) {
        for (const auto& r : rain().rewind.readings)
            if (r.text == line)
                return true;
        return false;
    };
    for (double t : {5.0, 15.0, 25.0}) {
        screen()->stage_clock = t;
        shot("surge-" + std::to_string(static_cast<int>(t)) + "s");
    }
    // Line k from 7 + 3k s: at 25 s the sixth and last still shows (there is no seventh).
    EXPECT_TRUE(shown(Overload::LINES[5]));
    EXPECT_TRUE(shown(Overload::LINES[2])) << "the third at 15 s";
    screen()->stage_clock = 26.8; // the whole area is dark
    Image dark = shot("surge-dark");
    Rgb middle = pixel(dark, Vec2(640, 354));
    EXPECT_LT(middle.r + middle.g + middle.b, 30);
}

TEST_F(OverloadFrames, TheRingsShowAConnectedGrooveInPaperAndAnOpenOneInCopper)
{
    show("rings");
    model().rings = {0, 6, 1}; // the outer ring lines up with the entry, the middle does not
    screen()->ring_display = screen()->ring_target = {0, 6, 1};
    Image image = shot("rings-outer-connected");
    const Vec2 c = OverloadChapter::RING_CENTRE;
    // Halfway along the outer groove (from −90°, two eighths long).
    Vec2 outer = test::OverloadInput::on_circle(c, 174, -3.14159265 / 4);
    EXPECT_LT(distance(pixel(image, outer), ChapterDesign::PAPER), 60);
    // The middle groove at 6 starts at 180° and runs three eighths.
    Vec2 middle = test::OverloadInput::on_circle(c, 128, 3.14159265 * (1.0 + 3.0 / 8));
    EXPECT_LT(distance(pixel(image, middle), ChapterDesign::COPPER), 60);
    EXPECT_GT(distance(pixel(image, middle), ChapterDesign::PAPER), 60);
}

TEST_F(OverloadFrames, TheRoutingWithItsProbeAndALoopingSourceInspected)
{
    for (test::Screen where : {test::DESKTOP, test::FULL_HD}) {
        SCOPED_TRACE(where.name);
        show("routing", 0, where);
        char caption[64];
        std::snprintf(caption, sizeof caption, "%02d  %s", 1, std::string(Overload::NAMES[0]).c_str());
        click(caption);
        ASSERT_EQ(screen()->inspected, 0);
        run_for(0.6);
        Image image = shot(std::string("routing-inspected-") + where.name);
        // The loop 01 → 02 → 01 is drawn in the warning colour: the rim of junction 01.
        Vec2 rim = OverloadChapter::NODES[0] + Vec2(0, 29.5f);
        EXPECT_LT(distance(pixel(image, rim), ChapterDesign::RUST), 70);
        // Junction 03 is off the path: the rule colour.
        Vec2 off = OverloadChapter::NODES[2] + Vec2(0, 29.5f);
        EXPECT_LT(distance(pixel(image, off), ChapterDesign::RULE), 70);
        // A passing setting with the audition's probe over every path.
        model().routes = {0, 1, 1, 1, 1, 1};
        click("试听刻录");
        run_for(0.9);
        Image passing = shot(std::string("routing-probe-") + where.name);
        EXPECT_LT(distance(pixel(passing, OverloadChapter::NODES[0] + Vec2(0, 29.5f)), ChapterDesign::PAPER), 70);
        TearDown();
    }
}

// The routing's bench, record and edges stand still under the probe's running dots: the
// frame shown over their kept picture equals the same moment drawn whole, and a junction
// turned draws the edges anew.
TEST_F(OverloadFrames, TheProbesDotsOverTheKeptNetworkLookTheSameAsAFreshDraw)
{
    show("routing");
    // The moment `before` frames ahead of the one measured; `turned` turns junction 04.
    auto hold = [this](int before, bool turned) {
        model().routes = {0, 1, 1, 1, 1, 1};
        if (turned)
            model().routes[3] = 2;
        screen()->probe = true;
        screen()->inspected = -1;
        screen()->seam_clock = 1.35 - 0.1 * before;
    };
    // The dots move from frame to frame over the still network...
    for (int before = 4; before >= 0; --before) {
        hold(before, false);
        step();
    }
    EXPECT_EQ(app->last_stats().backdrops_reused, 1) << "the network is shown from its copy";
    Image kept = capture("overload-draw-kept-routing-probe");
    // ...a turned junction is drawn, not shown from the copy...
    hold(1, true);
    step();
    EXPECT_EQ(app->last_stats().backdrops_reused, 0);
    Image turned = capture("overload-draw-turned-routing-probe");
    // ...and the first moment again, drawn whole after the change, is the kept frame.
    hold(0, false);
    step();
    EXPECT_EQ(app->last_stats().backdrops_reused, 0) << "drawn whole after the change";
    Image fresh = capture("overload-draw-fresh-routing-probe");
    EXPECT_TRUE(kept.pixels() == fresh.pixels());
    EXPECT_FALSE(turned.pixels() == fresh.pixels()) << "the turned junction shows";
    // Junction 04's edge to its first target is gone once it turns: its midpoint is lit only
    // before.
    Vec2 from = OverloadChapter::NODES[3], to = OverloadChapter::NODES[Overload::NEXT[3][1]];
    Vec2 d = (to - from) * (1.0f / (to - from).length());
    Vec2 mid = (from + d * 34.0f + to - d * 42.0f) * 0.5f;
    EXPECT_LT(distance(pixel(fresh, mid), ChapterDesign::PAPER), 90);
    EXPECT_GT(distance(pixel(turned, mid), ChapterDesign::PAPER), 90);
}

TEST_F(OverloadFrames, TheEngravingMidHoldShowsTheAccentArc)
{
    show("etch", 1);
    key(Key::Space, true);
    run_for(0.5);
    Image image = shot("etch-mid-hold");
    // The arc runs clockwise from the top: at a quarter turn it is lit, past the half not yet.
    const Vec2 c = OverloadChapter::DISC_CENTRE;
    EXPECT_LT(distance(pixel(image, c + Vec2(225, 0)), ChapterDesign::ACCENT), 60);
    EXPECT_GT(distance(pixel(image, c + Vec2(-225, 0)), ChapterDesign::ACCENT), 90);
    key(Key::Space, false);
}

TEST_F(OverloadFrames, ReducedMotionStillsTheSwellAndThePulse)
{
    // How many probe points change between two moments half a second apart.
    auto changes = [this](const char* stage, int progress, double t, bool reduced) {
        open_at(stage, progress);
        host->preferences->reduced_motion = reduced;
        click("继续这段记忆");
        run_for(0.5);
        screen()->stage_clock = t;
        Image first = shot(std::string(stage) + (reduced ? "-reduced" : "-moving"));
        screen()->stage_clock = t + 0.45;
        Image later = shot(std::string(stage) + (reduced ? "-reduced-later" : "-moving-later"));
        int changed = 0;
        for (float y = 180; y < 520; y += 9)
            for (float x = 300; x < 980; x += 9) {
                Rgb a = pixel(first, Vec2(x, y)), b = pixel(later, Vec2(x, y));
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            }
        TearDown();
        return changed;
    };
    // The swell's records stop turning (its frame still closes in), and the heartbeat's ring
    // keeps its radius.
    // Past 24 s the swell's pressure is whole: only the turning changes the picture.
    int swell_moving = changes("surge", 0, 24.2, false), swell_still = changes("surge", 0, 24.2, true);
    EXPECT_LT(swell_still * 2, swell_moving);
    int pulse_moving = changes("heartbeat", 2, 0.2, false), pulse_still = changes("heartbeat", 2, 0.2, true);
    EXPECT_LT(pulse_still * 2, pulse_moving);
}

TEST_F(OverloadFrames, ReducedMotionScenesDoNotSettleFromBelow)
{
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        open_at("arrival", 0);
        host->preferences->reduced_motion = reduced;
        // The frame right after a stage change: the scene has fallen one frame of its 0.36 s.
        for (int k = 0; k < 3; ++k) {
            screen()->scene_motion = 1.0;
            step();
        }
        Image image = capture(std::string("overload-draw-arrival-settle-") + (reduced ? "reduced" : "moving"));
        // 6 units below the parcel's top edge: on the paper at rest, above it while it settles.
        Rgb edge = pixel(image, Vec2(540, 222));
        bool on_paper = edge.r + edge.g + edge.b > 300;
        EXPECT_EQ(on_paper, reduced) << edge.r << "," << edge.g << "," << edge.b;
        TearDown();
    }
}

} // namespace
} // namespace qm
