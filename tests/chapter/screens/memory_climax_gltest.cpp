// The climax screen drawn through the real GL renderer: every stage, the naming sheet, the
// swell and the reveal on their clocks, the paused veil and reduced motion, at three window
// shapes (captures go to $QM_CAPTURE_DIR), with probes of what must show.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/climax_saves.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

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
        ASSERT_TRUE(model.save());
        ASSERT_TRUE(host->rain->start(false));
        step(3);
        ASSERT_EQ(host->page, "rain_climax");
    }
    MemoryClimax* screen() { return dynamic_cast<MemoryClimax*>(host->rain->climax_screen.get()); }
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
constexpr Size SIZES[] = {{1280, 720}, {1920, 1080}, {2560, 1080}};

TEST_F(ClimaxDrawing, EveryStageAtThreeSizes)
{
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
    const Shot shots[] = {{"overload", 5, 0}, {"overload", 15, 0}, {"overload", 25, 0}, {"heartbeat", 1.5, 0},
                          {"heartbeat", 1.5, 2}, {"reveal", 3, 0}, {"reveal", 7, 0}};
    for (Size size : SIZES)
        for (const Shot& shot : shots) {
            open_at(shot.stage, size.w, size.h, shot.taps);
            resume();
            run_for(shot.at, 0.1);
            step();
            char name[96];
            std::snprintf(name, sizeof name, "climax-%s-%02.0fs-taps%d-%dx%d", shot.stage, shot.at * 10, shot.taps,
                          size.w, size.h);
            capture(name);
            TearDown();
        }
}

TEST_F(ClimaxDrawing, NamingSheetPausedAndReducedMotion)
{
    open_at("collect");
    screen()->listen_to(1);
    screen()->select_recording(1);
    step(2);
    capture("climax-naming-1280x720");
    TearDown();

    open_at("overload");
    step(2);
    capture("climax-overload-paused-1280x720");
    TearDown();

    open_at("overload");
    host->preferences->reduced_motion = true;
    resume();
    run_for(15, 0.1);
    capture("climax-overload-15s-reduced-1280x720");
    TearDown();
}

} // namespace
} // namespace qm
