// The overload screen: `rebuild` of every stage (a lesson card open where one opens, the
// photo's back shown in "contents") without its save; a commit that changes the stage, with
// its frame grab and page transition, against the save it makes; CPU per frame (update,
// draw recording, batches) of the busiest screens; and the same frames through the GL
// renderer (draw calls and wall time with glFinish).
#include "bench_host.h"

#include "../tests/chapter/screens/overload_saves.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/overload_chapter.h"
#include "engine/draw/canvas.h"
#include "models/chapter/rain_state.h"
#include "ui/carry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace qm {
namespace {

using bench_support::BenchHost;
using bench_support::STEP_S;

// Every thread's CPU (llvmpipe's too).
const auto cpu_seconds = bench_support::process_cpu_seconds;

const auto thread_cpu_seconds = bench_support::cpu_seconds;

double wall_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using bench_support::fresh_data_folder;

// A host showing the overload at `stage`, resumed from a save as continue does; without
// `lessons_done` the stage's lesson card opens by itself.
struct OverloadRig : BenchHost {
    OverloadRig(int w, int h, bool headless, const std::string& stage, int progress = 0, bool lessons_done = true)
        : BenchHost(w, h, headless)
    {
        fresh_data_folder();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["filed"] = true;
        model.overload = test::overload_at(stage, progress);
        if (lessons_done)
            for (const char* lesson : {"unwrap", "rings", "routing", "etch"})
                model.set_tutorial(std::string("overload_") + lesson, 1);
        model.view = "overload";
        model.save();
        host->rain->start(false);
        frames(3);
        // The door's own transition into the view is over.
        while (host->carry->busy)
            frames(1);
    }
    OverloadChapter& screen() { return *dynamic_cast<OverloadChapter*>(host->rain->overload_screen.get()); }
};

void BM_OverloadRebuild(benchmark::State& state)
{
    std::string stage(Overload::STAGES[static_cast<std::size_t>(state.range(0))]);
    OverloadRig rig(1280, 720, true, stage, stage == "seal" ? 1 : 0, false);
    if (stage == "contents") {
        rig.screen().flip_photo();
        rig.frames(1);
    }
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.screen().rebuild();
        rig.tree->advance(0.0); // the old controls are freed
        cpu += cpu_seconds() - t0;
    }
    state.SetLabel(stage + (rig.screen().lesson_open ? " (card)" : ""));
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["controls"] = static_cast<double>(rig.screen().ui->child_count());
}
BENCHMARK(BM_OverloadRebuild)->DenseRange(0, 15)->Unit(benchmark::kMicrosecond);

// Back and forth between the threshold and the retreat: every commit changes the stage,
// grabs the frame on screen (a GPU copy), saves, rebuilds, rings the doorbell on the way in
// and starts the page transition. The save alone is timed apart, on the same model.
void commit_bench(benchmark::State& state, bool grab)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OverloadRig rig(w, h, false, "threshold");
    // Reduced motion leaves the grab and the transition out.
    rig.host->preferences->reduced_motion = !grab;
    if (!bench_support::has_gl(state, rig))
        return;
    OverloadChapter& screen = rig.screen();
    if (screen.paused)
        screen.toggle_pause();
    rig.frames(2);
    Overload& model = rig.host->rain->model.overload;
    RainState& chapter = rig.host->rain->model;
    double commit_wall = 0, commit_cpu = 0, save_wall = 0, save_cpu = 0;
    for (auto _ : state) {
        if (model.stage == "threshold")
            model.stop_turntable();
        else
            model.return_to_choice();
        double w0 = wall_seconds(), c0 = thread_cpu_seconds();
        screen.commit();
        commit_cpu += thread_cpu_seconds() - c0;
        commit_wall += wall_seconds() - w0;
        double s0 = wall_seconds(), sc0 = thread_cpu_seconds();
        chapter.save();
        save_cpu += thread_cpu_seconds() - sc0;
        save_wall += wall_seconds() - s0;
        state.PauseTiming();
        rig.host->carry->finish();
        rig.frames(1);
        // The frame is rasterised before the next commit: on a software rasteriser the grab
        // would otherwise wait for it.
        rig.app->renderer().finish();
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["commit_ms"] = commit_wall / n * 1e3;
    state.counters["save_ms"] = save_wall / n * 1e3;
    state.counters["commit_minus_save_ms"] = (commit_wall - save_wall) / n * 1e3;
    state.counters["commit_thread_cpu_ms"] = commit_cpu / n * 1e3;
    state.counters["save_thread_cpu_ms"] = save_cpu / n * 1e3;
    state.counters["commit_minus_save_thread_cpu_ms"] = (commit_cpu - save_cpu) / n * 1e3;
}
void BM_OverloadCommitWithGrab(benchmark::State& state) { commit_bench(state, true); }
BENCHMARK(BM_OverloadCommitWithGrab)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_OverloadCommitWithoutGrab(benchmark::State& state) { commit_bench(state, false); }
BENCHMARK(BM_OverloadCommitWithoutGrab)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The grab alone, right after a frame was drawn (the GPU copy of the render buffer; on a
// software rasteriser it waits for that frame's drawing to finish first).
void BM_OverloadGrabAfterFrame(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OverloadRig rig(w, h, false, "rings");
    if (!bench_support::has_gl(state, rig))
        return;
    double grab = 0, finished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.frames(1);
        double f0 = wall_seconds();
        rig.app->renderer().finish();
        finished += wall_seconds() - f0;
        state.ResumeTiming();
        double g0 = wall_seconds();
        benchmark::DoNotOptimize(rig.app->grab_frame());
        grab += wall_seconds() - g0;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["grab_after_finished_frame_ms"] = grab / n * 1e3;
    state.counters["frame_finish_wait_ms"] = finished / n * 1e3;
}
BENCHMARK(BM_OverloadGrabAfterFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Screen {
    const char* stage;
    int progress;
    bool lessons_done;
    // Brings the running screen to the moment measured, before every frame.
    std::function<void(OverloadChapter&)> hold = nullptr;
};
// The busiest screens: the rings with their nine buttons, the etching paused under its card,
// the heartbeat running.
const Screen RINGS{"rings", 0, true};
const Screen ETCH_CARD{"etch", 1, false};
const Screen HEARTBEAT{"heartbeat", 1, true};
// The swell at 25 s: fourteen records of their grooves, about 300 circles, and ten half-rings.
// Its clock runs from 25 to 25.5 s over and over, so every frame differs from the last.
const Screen SURGE_25{"surge", 0, true, [](OverloadChapter& s) {
                          if (s.stage_clock < 25.0 || s.stage_clock > 25.5)
                              s.stage_clock = 25.0;
                      }};
// The routing after an audition: the probe's dots run along all six paths.
const Screen ROUTING_PROBE{"routing", 0, true, [](OverloadChapter& s) {
                               s.probe = true;
                               s.inspected = -1;
                           }};

void run_unpaused(OverloadChapter& screen, const Screen& s)
{
    if (screen.paused)
        screen.toggle_pause();
    if (screen.audio)
        screen.audio->silence(); // the frames measure the picture, not the device
    if (s.hold)
        s.hold(screen);
}

void frame_cpu(benchmark::State& state, Screen s)
{
    OverloadRig rig(1280, 720, true, s.stage, s.progress, s.lessons_done);
    if (s.lessons_done)
        run_unpaused(rig.screen(), s);
    Canvas canvas;
    double cpu = 0;
    for (auto _ : state) {
        if (s.hold)
            s.hold(rig.screen());
        double t0 = cpu_seconds();
        canvas.begin_frame(1280, 720);
        rig.tree->advance(STEP_S);
        rig.tree->draw(canvas);
        cpu += cpu_seconds() - t0;
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    FrameStats stats = canvas.stats();
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
}

void BM_OverloadRingsFrameCpu(benchmark::State& state) { frame_cpu(state, RINGS); }
BENCHMARK(BM_OverloadRingsFrameCpu)->Unit(benchmark::kMillisecond);
void BM_OverloadEtchCardFrameCpu(benchmark::State& state) { frame_cpu(state, ETCH_CARD); }
BENCHMARK(BM_OverloadEtchCardFrameCpu)->Unit(benchmark::kMillisecond);
void BM_OverloadHeartbeatFrameCpu(benchmark::State& state) { frame_cpu(state, HEARTBEAT); }
BENCHMARK(BM_OverloadHeartbeatFrameCpu)->Unit(benchmark::kMillisecond);
void BM_OverloadSurge25FrameCpu(benchmark::State& state) { frame_cpu(state, SURGE_25); }
BENCHMARK(BM_OverloadSurge25FrameCpu)->Unit(benchmark::kMillisecond);
void BM_OverloadRoutingProbeFrameCpu(benchmark::State& state) { frame_cpu(state, ROUTING_PROBE); }
BENCHMARK(BM_OverloadRoutingProbeFrameCpu)->Unit(benchmark::kMillisecond);

// A junction changed by its button's action: the history, the turn, the analysis, the save
// and the rebuild of the routing's thirty-odd controls; the save alone is timed apart.
void BM_OverloadRoutingChange(benchmark::State& state)
{
    OverloadRig rig(1280, 720, true, "routing");
    OverloadChapter& screen = rig.screen();
    RainState& chapter = rig.host->rain->model;
    double change = 0, save = 0;
    int junction = 0;
    for (auto _ : state) {
        double t0 = thread_cpu_seconds();
        screen.change_junction(junction);
        change += thread_cpu_seconds() - t0;
        double s0 = thread_cpu_seconds();
        chapter.save();
        save += thread_cpu_seconds() - s0;
        junction = (junction + 1) % Overload::SOURCES;
        state.PauseTiming();
        rig.tree->advance(0.0); // the old controls are freed
        state.ResumeTiming();
    }
    // The analysis and the rebuild alone: what a change costs apart from its two saves (the
    // event log's entry saves the chapter, and so does the commit).
    double rebuilt = 0;
    const int REBUILDS = 200;
    for (int k = 0; k < REBUILDS; ++k) {
        double t0 = thread_cpu_seconds();
        benchmark::DoNotOptimize(Overload::analyse(rig.host->rain->model.overload.routes));
        screen.rebuild();
        rebuilt += thread_cpu_seconds() - t0;
        rig.tree->advance(0.0);
    }
    state.counters["analyse_rebuild_thread_cpu_ms"] = rebuilt / REBUILDS * 1e3;
    double n = static_cast<double>(state.iterations());
    state.counters["change_thread_cpu_ms"] = change / n * 1e3;
    state.counters["save_thread_cpu_ms"] = save / n * 1e3;
    state.counters["change_minus_two_saves_thread_cpu_ms"] = (change - 2 * save) / n * 1e3;
}
BENCHMARK(BM_OverloadRoutingChange)->Unit(benchmark::kMicrosecond);

void full_frame(benchmark::State& state, Screen s)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OverloadRig rig(w, h, false, s.stage, s.progress, s.lessons_done);
    if (!bench_support::has_gl(state, rig))
        return;
    if (s.lessons_done)
        run_unpaused(rig.screen(), s);
    FrameStats stats;
    for (auto _ : state) {
        if (s.hold)
            s.hold(rig.screen());
        rig.frames(1);
        rig.app->renderer().finish();
        stats = rig.app->last_stats();
    }
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["texture_switches"] = stats.texture_switches;
    state.counters["vertices"] = stats.vertices;
    state.counters["shader_passes"] = stats.shader_passes;
    state.counters["screen_copies"] = stats.screen_copies;
}

void BM_OverloadRingsFullFrame(benchmark::State& state) { full_frame(state, RINGS); }
BENCHMARK(BM_OverloadRingsFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_OverloadEtchCardFullFrame(benchmark::State& state) { full_frame(state, ETCH_CARD); }
BENCHMARK(BM_OverloadEtchCardFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_OverloadSurge25FullFrame(benchmark::State& state) { full_frame(state, SURGE_25); }
BENCHMARK(BM_OverloadSurge25FullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_OverloadRoutingProbeFullFrame(benchmark::State& state) { full_frame(state, ROUTING_PROBE); }
BENCHMARK(BM_OverloadRoutingProbeFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace qm
