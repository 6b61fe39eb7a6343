// The climax screen drawn through the real GL renderer: every stage, the naming sheet, the
// swell and the reveal on their clocks, the paused veil and reduced motion, at three window
// shapes (captures go to $QM_CAPTURE_DIR), with probes of what must show.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/climax_saves.h"

#include <algorithm>
#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

// Draws saved climax stages in a window with a display and probes the captured pixels. A test
// opens a stage from a save, calls resume() if the stage is timed, since those open paused, runs
// the clock, lets a frame draw and captures it. Tests that loop over cases call TearDown()
// themselves so that the next case starts on a new host, and the framework calls it once more
// after the body, so TearDown() has to bear a repeated call.
class ClimaxDrawing : public HostFixture {
protected:
    // A chapter save at the climax's `stage`, resumed as continue does.
    void open_at(const std::string& stage, int width = 1280, int height = 720, int taps = 0)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["tag"] = true;
        model.climax = test::climax_at(stage, taps);
        model.view = "climax";
        // The stage, the flag and the view have to be in the model before this save, because
        // start(false) below resumes from what was written.
        ASSERT_TRUE(model.save());
        ASSERT_TRUE(host->rain->start(false));
        step(3);
        ASSERT_EQ(host->page, "rain_climax");
    }
    // Looks the screen up through its handle at each call and gives null when another page is
    // showing.
    MemoryClimax* screen() { return dynamic_cast<MemoryClimax*>(host->rain->climax_screen.get()); }
    // Checks the state before toggling, so calling it on a running stage leaves it running.
    void resume()
    {
        ASSERT_NE(screen(), nullptr);
        if (screen()->paused)
            screen()->toggle_pause();
    }
};

struct Size {
    int w, h;
};
// The first two share one shape, 16:9; the third is about 2.37:1 and shows what fills the sides.
constexpr Size SIZES[] = {{1280, 720}, {1920, 1080}, {2560, 1080}};

TEST_F(ClimaxDrawing, EveryStageAtThreeSizes)
{
    // These stages have no clock, so two more frames are enough; the timed ones are captured in
    // the next test.
    for (const char* stage : {"collect", "align", "choose", "resolved"})
        for (Size size : SIZES) {
            SCOPED_TRACE(std::string(stage) + " " + std::to_string(size.w));
            open_at(stage, size.w, size.h);
            step(2);
            capture(std::string("climax-") + stage + "-" + std::to_string(size.w) + "x" + std::to_string(size.h));
            TearDown();
        }
}

TEST_F(ClimaxDrawing, TimedStagesOnTheirClocks)
{
    struct Shot {
        const char* stage;
        double at;
        int taps;
    };
    // The tap count matters to the heartbeat rows alone, as climax_at ignores it elsewhere.
    const Shot shots[] = {{"overload", 5, 0},    {"overload", 15, 0}, {"overload", 25, 0}, {"heartbeat", 1.5, 0},
                          {"heartbeat", 1.5, 2}, {"reveal", 3, 0},    {"reveal", 7, 0}};
    for (Size size : SIZES)
        for (const Shot& shot : shots) {
            open_at(shot.stage, size.w, size.h, shot.taps);
            resume();
            run_for(shot.at, 0.1);
            step();
            char name[96];
            // The time is written in tenths of a second: 1.5 becomes "15s" and 25 becomes "250s".
            // The tap count keeps the two heartbeat shots, both at 1.5, from overwriting each
            // other.
            std::snprintf(name, sizeof name, "climax-%s-%02.0fs-taps%d-%dx%d", shot.stage, shot.at * 10, shot.taps,
                          size.w, size.h);
            capture(name);
            TearDown();
        }
}

TEST_F(ClimaxDrawing, NamingSheetPausedAndReducedMotion)
{
    for (Size size : SIZES) {
        std::string at = "-" + std::to_string(size.w) + "x" + std::to_string(size.h);
        open_at("collect", size.w, size.h);
        // Listening comes first because a recording that has not been heard does not open the
        // naming sheet. Ids count from zero, so this is the one labelled 02.
        screen()->listen_to(1);
        screen()->select_recording(1);
        step(2);
        capture("climax-naming" + at);
        TearDown();

        // Left without resume(), so the veil of a freshly resumed timed stage is in the picture.
        open_at("overload", size.w, size.h);
        step(2);
        capture("climax-overload-paused" + at);
        TearDown();

        open_at("overload", size.w, size.h);
        host->preferences->reduced_motion = true;
        resume();
        run_for(15, 0.25);
        capture("climax-overload-15s-reduced" + at);
        TearDown();

        // The save holds one tap and the test adds the second, so the stage stays in the
        // heartbeat; a third would start the reveal.
        open_at("heartbeat", size.w, size.h, 1);
        host->preferences->reduced_motion = true;
        resume();
        screen()->heartbeat_tap();
        run_for(0.5, 0.1);
        capture("climax-heartbeat-tap-reduced" + at);
        TearDown();
    }
}

// A sum, not an average, so the limits below are sums too: 500 means about 167 a channel.
int brightness(testing_support::Rgb c) { return c.r + c.g + c.b; }

TEST_F(ClimaxDrawing, EveryStageDrawsInAHundredCallsAtMost)
{
    struct Moment {
        const char* stage;
        double at;
    };
    const Moment moments[] = {{"collect", 0}, {"align", 0},  {"overload", 25}, {"heartbeat", 1},
                              {"reveal", 7},  {"choose", 0}, {"resolved", 0}};
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.stage);
        open_at(m.stage, 1280, 720, 2);
        // Zero marks the stages without a clock, which need no resume.
        if (m.at > 0) {
            resume();
            run_for(m.at, 0.25);
        }
        step(1);
        app->request_present(); // a still stage repeats its frame, which is not drawn again
        step(1);
        EXPECT_LE(app->last_stats().gl_draw_calls, 100);
        // Guards the upper limit: a frame that drew nothing would pass it with zero calls.
        EXPECT_GT(app->last_stats().gl_draw_calls, 0);
        TearDown();
    }
}

TEST_F(ClimaxDrawing, TheGroundFillsAWideWindowAndTheFilmsHoldTheirPictures)
{
    open_at("choose", 2560, 1080);
    step(2);
    Image frame = capture("climax-probe-choose-2560x1080");
    // Both far edges of the window: the desk, not the clear colour.
    for (int x : {4, 2555}) {
        // Read in window pixels, four from either edge, whereas at() below takes design units.
        testing_support::Rgb edge = testing_support::rgb(frame.pixel(x, 540));
        EXPECT_GT(brightness(edge), 6) << x;
        EXPECT_GE(edge.r, edge.b) << "a warm ground";
    }
    // The middle film holds the room's picture: varied colour inside its window, the light
    // strip on its sprocket band.
    MemoryClimax* s = screen();
    // Films stand 355 units apart from x = 118, so the middle one begins at 473 and the probe
    // falls at (477, 205), just inside its corner.
    testing_support::Rgb band = at(frame, s, Vec2(118 + 355 + 4, 202 + 3));
    EXPECT_GT(band.r, 150) << "the film's light strip";
    int distinct = 0;
    testing_support::Rgb last{-1, -1, -1};
    for (float x = 490; x < 770; x += 20) {
        testing_support::Rgb c = at(frame, s, Vec2(x, 300));
        // Counts changes between neighbouring samples, not different colours overall. Fourteen
        // points are read, x = 490 to 750, and at least nine must differ from the one before.
        distinct += !testing_support::near(c, last, 6);
        last = c;
    }
    EXPECT_GT(distinct, 8) << "a picture, not a flat box";
}

TEST_F(ClimaxDrawing, ThePausedVeilDarkensTheGroundButNotTheControls)
{
    open_at("reveal");
    step(2);
    Image paused = capture("climax-reveal-paused-1280x720");
    resume();
    step(2);
    Image running = capture("climax-reveal-running-1280x720");
    MemoryClimax* s = screen();
    Vec2 film = MemoryClimax::ORBIT_CENTERS[1];
    // The running film must be more than three times as bright: if the paused point sums to 100,
    // the running one needs over 300.
    EXPECT_LT(brightness(at(paused, s, film)) * 3, brightness(at(running, s, film)));
    // The "continue" caption stays bright above the veil.
    int brightest = 0;
    // Takes the maximum along one row, since many samples fall between the strokes of the letters.
    for (float x = 560; x < 720; x += 2)
        brightest = std::max(brightest, brightness(at(paused, s, Vec2(x, 389))));
    EXPECT_GT(brightest, 500);
}

TEST_F(ClimaxDrawing, AfterTwentySixAndAHalfSecondsTheSwellIsDark)
{
    open_at("overload");
    resume();
    // Between the swell's silence at 26.5 s and its end at 28 s, so the stage is still the
    // overload.
    run_for(26.7, 0.1);
    step();
    Image frame = capture("climax-overload-267s-1280x720");
    int brightest = 0;
    // A grid of 40 rows by 57 columns over the middle of the screen; a single point summing to 40
    // or more fails the test.
    for (float y = 120; y < 600; y += 12)
        for (float x = 300; x < 980; x += 12)
            brightest = std::max(brightest, brightness(at(frame, screen(), Vec2(x, y))));
    EXPECT_LT(brightest, 40);
}

} // namespace
} // namespace qm
