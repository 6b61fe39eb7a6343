// The overload screen's drawing through the real GL renderer: every stage running (the
// timed ones unpaused) at 1280×720, 1920×1080 and 2560×1080, the swell at 5, 15 and 25 s,
// the routing with its probe and a looping source inspected, the engraving mid-hold and
// the reduced-motion forms, each captured to $QM_CAPTURE_DIR in at most 100 draw calls;
// and probes of what the pixels say: a connected groove in the paper colour, an open one
// in copper, the probe's warning colour on a loop, the hold's accent arc; and a swell
// record's shader against the canvas strokes it replaced.
#include "chapter/screens/overload_art.h"
#include "chapter/screens/overload_screen.h"
#include "support/gl_app.h"

#include <functional>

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
        // One shader rectangle a record (a new one each 1.8 s, at most fourteen), and none
        // of them copies the screen.
        int records = std::min(14, 1 + static_cast<int>(t / 1.8));
        EXPECT_EQ(app->last_stats().shader_passes, records) << t;
        EXPECT_EQ(app->last_stats().screen_copies, 0) << t;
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

// ---- the swell's records through their shader -------------------------------------------------------

// The body of a swell record as the canvas stroked it before its shader: the disc, the rim
// and every groove a polygon of `points` turned by `angle`, their radii scaled by `fit`.
// The record's own was 56 points at the drawn radii.
void stroked_swell_body(Canvas& canvas, Vec2 centre, float radius, float angle, int points = 56, float fit = 1.0f)
{
    using namespace overload_art;
    canvas.draw_circle(centre, radius, RECORD_DISC);
    canvas.draw_arc(centre, (radius - 1.5f) * fit, 0.0f, 2 * PI, points, RECORD_RIM, 2.0f, true);
    float label = 0.23f * radius;
    int ring = 0;
    for (float r = radius - 8; r > label + 5; r -= 9, ++ring)
        canvas.draw_arc(centre, r * fit, angle, angle + 2 * PI, points, ring % 4 == 1 ? SWELL_GROOVE_LIT : SWELL_GROOVE,
                        1.0f, true);
}

class SwellRecordShader : public testing::Test {
protected:
    static constexpr int SIZE = 800;
    struct Difference {
        double mean = 0;
        int over_three = 0, over_twenty = 0;
    };
    void SetUp() override
    {
        app = testing_support::hidden_gl_app(SIZE, SIZE);
        if (!app->has_display())
            GTEST_SKIP() << "no GL display";
    }
    // Light, warm and black bands under the record, so what shows through it counts; then
    // one record body at `scale` target pixels per unit, faded to `alpha`, by `body`.
    Image draw(float scale, float alpha, const std::function<void(Canvas&)>& body)
    {
        Canvas& c = app->canvas();
        c.begin_frame(SIZE, SIZE);
        for (int k = 0; k * BAND < SIZE; ++k)
            c.draw_rect(Rect2(k * float(BAND), 0, BAND, SIZE), BANDS[k % 3]);
        c.push_transform(Transform2D::scaling(Vec2(scale, scale)));
        c.push_modulate(Color(1, 1, 1, alpha));
        body(c);
        c.pop_modulate();
        c.pop_transform();
        stats = c.stats();
        app->renderer().render(c.draw_list(), stats);
        std::optional<Image> image = app->capture_render_buffer();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image();
    }
    static Difference compare(const Image& a, const Image& b)
    {
        Difference out;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                Rgb p = testing_support::rgb(a.pixel(x, y)), q = testing_support::rgb(b.pixel(x, y));
                int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                out.mean += d;
                out.over_three += d > 3;
                out.over_twenty += d > 20;
            }
        out.mean /= double(SIZE) * SIZE;
        return out;
    }
    static constexpr int BAND = 37;
    static constexpr Color BANDS[3] = {ChapterDesign::PAPER, overload_art::LAMP, colors::BLACK};
    std::unique_ptr<App> app;
    FrameStats stats;
};

TEST_F(SwellRecordShader, LooksLikeTheStrokedRecordItReplaces)
{
    struct Case {
        float scale; // 1 at 1280×720, 1.5 at 1920×1080, 0.5 where a groove is thinner than a pixel
        Vec2 centre;
        float radius, angle, alpha;
    };
    const Case cases[] = {
        {1.0f, Vec2(400, 400), 249, 0.7f, 0.42f},      // the swell's largest record, at its fullest
        {1.0f, Vec2(300.3f, 420.6f), 93, 2.1f, 0.33f}, // its first, small and faint
        {1.5f, Vec2(266, 266), 249, 1.3f, 0.42f},
        {0.5f, Vec2(800, 800), 180, 0.2f, 0.40f},
    };
    const float fit = 0.5f + 0.5f * std::cos(overload_art::PI / 55); // between a 56-point polygon's corners and sides
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << k.scale << ", radius " << k.radius);
        Image shaded = draw(k.scale, k.alpha,
                            [&](Canvas& c) { overload_art::swell_record_body(c, k.centre, k.radius); });
        EXPECT_EQ(stats.shader_passes, 1);
        EXPECT_EQ(stats.screen_copies, 0) << "the shader reads nothing beneath it";
        // The same strokes as near circles at the shader's radii: the stroke profile and each
        // layer's blend match to a level or two (the layers are rounded once instead of after
        // each blend). A pixel whose centre lies on the disc's edge may still flip.
        Image circles = draw(k.scale, k.alpha,
                             [&](Canvas& c) { stroked_swell_body(c, k.centre, k.radius, k.angle, 2000, fit); });
        Difference exact = compare(circles, shaded);
        EXPECT_LT(exact.mean, 0.15);
        EXPECT_LE(exact.over_three, 12);
        // The record's own 56-point polygons: their sides lie up to a fifth of a pixel from
        // the circles (a third at 1.5 pixels a unit), which shows a few levels where the
        // grooves cross the light bands.
        Image polygons = draw(k.scale, k.alpha, [&](Canvas& c) { stroked_swell_body(c, k.centre, k.radius, k.angle); });
        Difference before = compare(polygons, shaded);
        EXPECT_LT(before.mean, 0.6);
        EXPECT_LE(before.over_twenty, 12);
    }
}

TEST_F(SwellRecordShader, ShowsWhatLiesBeneathThroughItsFadedDisc)
{
    const float alpha = 0.42f;
    Image image = draw(1.0f, alpha, [](Canvas& c) { overload_art::swell_record_body(c, Vec2(400, 400), 249); });
    // Between two grooves over each band, the disc at the modulate's alpha over the band:
    // 237 units from the centre lies 4 past the first groove's middle and 5 short of the second's.
    for (int band = 9; band < 12; ++band) {
        int column = BAND * band + BAND / 2;
        float dx = column + 0.5f - 400.0f;
        int row = static_cast<int>(400.0f + std::sqrt(237.0f * 237.0f - dx * dx));
        Rgb seen = testing_support::rgb(image.pixel(column, row));
        Color under = BANDS[band % 3], disc = overload_art::RECORD_DISC;
        auto level = [&](float d, float u) { return static_cast<int>((d * alpha + u * (1 - alpha)) * 255 + 0.5f); };
        Rgb expected{level(disc.r, under.r), level(disc.g, under.g), level(disc.b, under.b)};
        EXPECT_TRUE(testing_support::near(seen, expected, 2))
            << "band " << band << ": " << seen.r << "," << seen.g << "," << seen.b << " against " << expected.r << ","
            << expected.g << "," << expected.b;
    }
}

} // namespace
} // namespace qm
