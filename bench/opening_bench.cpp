// The opening film's frame inside the real host on the fixed-step clock: on the first shot
// (the toolbar in words, the cue) and on the turntable shot (icons, the turning label mark),
// headless (update, draw recording, batch building: the main thread's CPU) and through GL
// (glFinish, wall time, GL draw calls). Each counts the heap allocations the main thread
// makes per frame once the film has run its first frames. Then the frame that completes a
// fade, with the save it makes timed apart, and the room's frame once the film has handed
// over.
#include "alloc_count.h"
#include "bench_host.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/app/app.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace qm {
namespace {

using bench_support::STEP_S;
using bench_support::thread_allocations;

using bench_support::cpu_seconds;

using bench_support::fresh_data_folder;

// Points the host at a data folder of its own before it starts: a new player's.
struct FreshFolder {
    FreshFolder() { fresh_data_folder(); }
};

// A new game's film held on one shot by hand (auto-play off), its clocks running.
struct FilmHost : FreshFolder, bench_support::BenchHost {
    FilmHost(int w, int h, bool headless, int shot) : BenchHost(w, h, headless)
    {
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        frames(2);
        if (OpeningSequence* f = film()) {
            f->set_auto_play(false);
            f->hold(shot, 0.0, 1.0);
        }
        frames(240); // up from black, the caption in, first uploads behind us
    }
    RainChapter& rain() { return *host->rain; }
    OpeningSequence* film() { return dynamic_cast<OpeningSequence*>(rain().opening.get()); }
};

// Runs frames of `h` under the timer: the main thread's CPU per frame and its allocations
// per frame; `gl` waits for the GPU after each.
template <class Host>
void run_frames(benchmark::State& state, Host& h, bool gl)
{
    double cpu = 0;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        std::int64_t a0 = thread_allocations();
        double t0 = cpu_seconds();
        h.run.frame(STEP_S);
        cpu += cpu_seconds() - t0;
        allocations += thread_allocations() - a0;
        if (gl)
            h.app->renderer().finish();
    }
    double n = static_cast<double>(state.iterations());
    state.counters[gl ? "main_thread_cpu_ms" : "cpu_ms"] = cpu / n * 1e3;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["draw_calls"] = h.app->last_stats().draw_calls;
    if (gl) {
        state.counters["gl_draw_calls"] = h.app->last_stats().gl_draw_calls;
        state.counters["targets_allocated"] = h.app->last_stats().targets_allocated;
    }
}

// Arguments: width, height, shot.
void BM_OpeningFrameCpu(benchmark::State& state)
{
    FilmHost h(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true,
               static_cast<int>(state.range(2)));
    if (!h.film()) {
        state.SkipWithError("no film");
        return;
    }
    run_frames(state, h, false);
}
BENCHMARK(BM_OpeningFrameCpu)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_OpeningFrameGl(benchmark::State& state)
{
    FilmHost h(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false,
               static_cast<int>(state.range(2)));
    if (!h.app->has_display() || !h.film()) {
        state.SkipWithError("no GL display");
        return;
    }
    run_frames(state, h, true);
}
BENCHMARK(BM_OpeningFrameGl)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The frame in which a fade to the next shot completes: the new shot is saved in it. The
// save alone is then timed on its own (`save_ms`), so `frame_without_save_ms` is the rest.
// The frames of the fade before it are counted for allocations (`fade_allocs_per_frame`).
void BM_OpeningFadeFrame(benchmark::State& state)
{
    FilmHost h(1280, 720, true, 1);
    if (!h.film()) {
        state.SkipWithError("no film");
        return;
    }
    double frame_cpu = 0, save_cpu = 0;
    std::int64_t fade_allocations = 0, fade_frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpeningSequence* f = h.film();
        f->hold(1, 3.0);
        f->forget_last_request();
        f->request_next();
        double length = OpeningSequence::FADE_S;
        h.frames(1); // the fade's first frame shows the new state
        while (f->changing() && f->fade_clock() + STEP_S < length) {
            std::int64_t a0 = thread_allocations();
            h.frames(1);
            fade_allocations += thread_allocations() - a0;
            ++fade_frames;
        }
        state.ResumeTiming();
        double t0 = cpu_seconds();
        h.run.frame(STEP_S);
        frame_cpu += cpu_seconds() - t0;
        state.PauseTiming();
        if (f->changing() || f->beat() != 2)
            state.SkipWithError("the fade did not complete in the timed frame");
        double s0 = cpu_seconds();
        h.rain().model.save();
        save_cpu += cpu_seconds() - s0;
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frame_cpu / n * 1e3;
    state.counters["save_ms"] = save_cpu / n * 1e3;
    state.counters["frame_without_save_ms"] = (frame_cpu - save_cpu) / n * 1e3;
    state.counters["fade_allocs_per_frame"] = fade_frames ? static_cast<double>(fade_allocations) /
                                                                static_cast<double>(fade_frames)
                                                          : 0.0;
}
BENCHMARK(BM_OpeningFadeFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

// The room once the film has handed over (a confirmed skip, the handoff run, the controls'
// fade-in finished).
struct RoomAfterFilm : FreshFolder, bench_support::BenchHost {
    RoomAfterFilm(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        frames(2);
        pass_opening();
        frames(60);
    }
};

void BM_RoomAfterFilmCpu(benchmark::State& state)
{
    RoomAfterFilm h(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    if (h.host->rain->view != "room") {
        state.SkipWithError("the room did not show");
        return;
    }
    run_frames(state, h, false);
}
BENCHMARK(BM_RoomAfterFilmCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

void BM_RoomAfterFilmGl(benchmark::State& state)
{
    RoomAfterFilm h(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!h.app->has_display() || h.host->rain->view != "room") {
        state.SkipWithError("no GL display");
        return;
    }
    run_frames(state, h, true);
}
BENCHMARK(BM_RoomAfterFilmGl)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace qm
