// A hidden window (or a headless run) for benches, and a real host in it.
#pragma once

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/data_root.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "run/game_run.h"
#include "screens/world/world_view.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::bench_support {

inline constexpr double STEP_S = 1.0 / 60;

// CPU seconds of the calling thread.
inline double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of the whole process (every thread: llvmpipe's too).
inline double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Saves of a bench go to a fresh folder, made before the host starts.
inline void fresh_data_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        setenv("XDG_DATA_HOME", made, 1);
}
struct FreshDataFolder {
    FreshDataFolder() { fresh_data_folder(); }
};

// The options of a hidden w × h window (and render buffer) on the offscreen GL driver, or
// of a headless run.
inline AppOptions app_options(int w, int h, bool headless)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    AppOptions o;
    o.hidden = true;
    o.vsync = false;
    o.headless = headless;
    o.window_width = o.render_width = w;
    o.window_height = o.render_height = h;
    o.data_dir = QM_BENCH_DATA_DIR;
    return o;
}

// An App of w × h alone, for benches of the engine without the game.
inline std::unique_ptr<App> open_app(int w, int h, bool headless)
{
    DataRoot::set_folder(QM_BENCH_DATA_DIR);
    return std::make_unique<App>(app_options(w, h, headless));
}

// A drawing App of the bench's first two arguments (width, height); null, with the bench
// marked skipped, when no GL display opens.
inline std::unique_ptr<App> open_gl_app(benchmark::State& state)
{
    auto app = open_app(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!app->has_display()) {
        state.SkipWithError("no GL display");
        return nullptr;
    }
    return app;
}

// A fresh chapter's opening film skipped (the skip pressed twice) and its handoff run,
// `step()` advancing one frame, until the room shows.
template <class Step>
void pass_opening(RainChapter& rain, Step step)
{
    auto* film = dynamic_cast<OpeningSequence*>(rain.opening.get());
    if (!film)
        return;
    film->request_skip();
    film->request_skip();
    for (int i = 0; i < 600 && rain.view != "room"; ++i)
        step();
    step();
}

// The host started in the walkthrough profile, its clock on a fixed step.
struct BenchHost {
    GameRun run;
    App* app = nullptr;
    SceneTree* tree = nullptr;
    Main* host = nullptr;

    BenchHost(int w, int h, bool headless) : run(app_options(w, h, headless), {"--ui-qa"})
    {
        app = &run.app();
        app->clock().use_fixed_step(STEP_S);
        tree = &run.tree();
        host = &run.start_host();
    }
    ~BenchHost() { Os::set_command_line(std::vector<std::string>{}); }
    // The pointer rests where the room's parallax stands, as a player's hand rests on a page:
    // only what the page animates moves (else the room eases towards the window's corner for
    // the first seconds and every measured frame draws it anew).
    void rest_pointer_on_room()
    {
        InputEvent rest;
        rest.kind = InputKind::MouseMotion;
        if (auto* world = dynamic_cast<WorldView*>(host->world))
            rest.position = world->to_viewport(world->pointer);
        app->push_input(rest);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            run.frame(STEP_S);
    }
    // A new shop game from the title whose campaign is `campaign` (the save path the game
    // gave it kept), standing in `location` with no page open, `settle` frames on.
    void enter_campaign(StateModel campaign, const std::string& location, int settle)
    {
        host->show_title();
        frames(2);
        host->new_game();
        std::string path = host->state->save_path;
        *host->state = std::move(campaign);
        host->state->save_path = path;
        host->location = location;
        host->close_page();
        frames(settle);
    }
    // A fresh chapter's opening film passed (see bench_support::pass_opening).
    void pass_opening()
    {
        if (host->rain)
            bench_support::pass_opening(*host->rain, [this] { frames(1); });
    }
};

// ---- the shop campaign through its own rules, at the stands the benches measure ------------

// The second day with both records' findings: every page and all three bench modes open.
inline StateModel second_day_campaign()
{
    StateModel s;
    s.mark("parcel");
    for (int i = 0; i < 3; ++i)
        s.complete_puzzle(i);
    s.mark("needle_box");
    s.mark("sleeve");
    s.rpm = 33;
    s.needle = 1;
    s.save_fragment("a", 6.0);
    s.match_musicbox(1);
    s.close_day();
    s.environment = true;
    s.save_fragment("b", 6.0);
    s.offset = 1;
    return s;
}

// On to the back room: the comparison kept, the photo linked, mechanisms 3 and 4 solved (the
// lift of mechanism 5 next).
inline StateModel back_room_campaign()
{
    StateModel s = second_day_campaign();
    s.save_fragment("compare", 6.0);
    s.complete_puzzle(3);
    s.link_evidence("photo", "musicbox");
    s.complete_puzzle(4);
    return s;
}

// On to the memory: the old movement back in the music box, and fifteen observations in the
// notebook.
inline StateModel memory_campaign()
{
    StateModel s = back_room_campaign();
    s.complete_puzzle(5);
    s.install_core();
    for (int i = 0; s.observations.size() < 15; ++i)
        s.observe("extra_" + std::to_string(i), "一段旧录音", "两行说明，\n第二行。", i % 2 ? "a_clean" : "");
    return s;
}

// A host without an App (a scene tree alone, 1280 × 720) at the title, a fresh chapter
// started on it and its opening film passed (or, with `pass_film` false, three frames run).
struct HeadlessChapter {
    FreshDataFolder data;
    SceneTree tree;
    Main* host = nullptr;

    explicit HeadlessChapter(bool pass_film = true)
    {
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        if (pass_film)
            pass_opening(*host->rain, [this] { frames(1); });
        else
            frames(3);
    }
    RainChapter& rain() { return *host->rain; }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    // A left-button mouse event at a design point.
    InputEvent pointer(InputKind kind, Vec2 design, bool down) const
    {
        InputEvent e;
        e.kind = kind;
        e.button = kind == InputKind::MouseButton ? MouseButton::Left : MouseButton::None;
        e.position = host->overlay->to_viewport(design);
        e.pressed = down;
        e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        return e;
    }
};

// A GL bench's host: false, with the bench marked skipped, when no GL display opened.
inline bool has_gl(benchmark::State& state, const BenchHost& b)
{
    if (b.app->has_display())
        return true;
    state.SkipWithError("no GL display");
    return false;
}

// Frames of `b`, timed on the calling thread's CPU clock (`before_frame`, when given, runs
// inside the timing). Headless it reports "cpu_ms" and "draw_calls"; through GL, each frame
// waited for with glFinish, "main_thread_cpu_ms", "gl_draw_calls" and "batches".
inline void time_frames(benchmark::State& state, BenchHost& b, const std::function<void()>& before_frame = {})
{
    bool gl = b.app->has_display();
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        if (before_frame)
            before_frame();
        b.run.frame(STEP_S);
        cpu += cpu_seconds() - t0;
        if (gl)
            b.app->renderer().finish();
    }
    double ms = cpu / static_cast<double>(state.iterations()) * 1e3;
    const FrameStats& stats = b.app->last_stats();
    if (gl) {
        state.counters["main_thread_cpu_ms"] = ms;
        state.counters["gl_draw_calls"] = stats.gl_draw_calls;
        state.counters["batches"] = stats.batches;
    } else {
        state.counters["cpu_ms"] = ms;
        state.counters["draw_calls"] = stats.draw_calls;
    }
}

} // namespace qm::bench_support
