// Captures of the pages that draw most, for comparing two builds pixel for pixel: the title,
// the options page (its frosted pane included), the chapter's room and a page transition
// caught half way, each after a fixed number of fixed-step frames in a hidden window of the
// size asked. One page per process, so nothing a page drew before can touch its pixels.
//
//   page_frames OUT_DIR PAGE WIDTH HEIGHT [--reduced]
//   PAGE: title, options, room, carry
// Writes OUT_DIR/PAGE-WxH[-reduced]-buffer.png (the render buffer) and -window.png (the
// picture as presented in the window), and prints how many window-sized fills a frame of
// the page shades when it is drawn (the renderer's fill count).
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "host/main.h"
#include "run/game_run.h"
#include "services/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double STEP_S = 1.0 / 60;
constexpr double PAST_SPLASH_S = 4.8;

void frames(qm::GameRun& run, double seconds)
{
    int n = static_cast<int>(seconds / STEP_S + 0.5);
    for (int i = 0; i < n; ++i)
        run.frame(STEP_S);
}

// Drives the host from the splash to the page named.
bool reach(qm::GameRun& run, qm::Main& host, const std::string& page)
{
    frames(run, PAST_SPLASH_S);
    if (page == "title") {
        frames(run, 1.0);
        return host.page == "title";
    }
    if (page == "options") {
        host.dispatch([&host] { host.show_settings(); });
        frames(run, 1.0);
        return host.page == "settings";
    }
    if (page == "room") {
        host.rain = std::make_unique<qm::RainChapter>(host);
        if (!host.rain->start(true))
            return false;
        host.rain->show("room");
        frames(run, 1.0);
        return host.page == "rain_room";
    }
    if (page == "carry") {
        host.dispatch([&host] { host.show_settings(); }, qm::Vec2(900, 400));
        frames(run, 0.1);
        return host.page == "settings";
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: page_frames OUT_DIR PAGE WIDTH HEIGHT [--reduced]\n");
        return 2;
    }
    std::string out = argv[1], page = argv[2];
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    bool reduced = argc > 5 && std::string(argv[5]) == "--reduced";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    qm::AppOptions options;
    options.hidden = true;
    options.vsync = false;
    options.window_width = options.render_width = w;
    options.window_height = options.render_height = h;
    options.data_dir = QM_BENCH_DATA_DIR;
    qm::GameRun run(options, {"--ui-qa"});
    run.app().clock().use_fixed_step(STEP_S);
    qm::Main& host = run.start_host();
    host.preferences->reduced_motion = reduced;
    if (!run.app().has_display()) {
        std::fprintf(stderr, "page_frames: no GL display\n");
        return 1;
    }
    if (!reach(run, host, page)) {
        std::fprintf(stderr, "page_frames: could not reach %s (at %s)\n", page.c_str(), host.page.c_str());
        return 1;
    }
    // Two more frames drawn whether or not they changed: the first may keep a still
    // backdrop it had not kept yet, the second shows what every drawn frame of the page costs.
    run.app().renderer().set_fill_counting(true);
    for (int i = 0; i < 2; ++i) {
        run.app().request_present();
        run.frame(STEP_S);
    }
    std::printf("FILLS %s %dx%d%s fills=%.2f batches=%d vertices=%d passes=%d copies=%d\n", page.c_str(), w, h,
                reduced ? " reduced" : "", run.app().last_stats().fills, run.app().last_stats().batches,
                run.app().last_stats().vertices, run.app().last_stats().shader_passes,
                run.app().last_stats().screen_copies);
    std::string stem = out + "/" + page + "-" + std::to_string(w) + "x" + std::to_string(h) +
                       (reduced ? "-reduced" : "");
    bool ok = run.app().save_capture(stem + "-buffer.png", true) && run.app().save_capture(stem + "-window.png");
    std::printf("%s %s\n", ok ? "CAPTURED" : "FAILED", stem.c_str());
    return ok ? 0 : 1;
}
