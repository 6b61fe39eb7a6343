// The busiest frames of the object views inside the real host on the bench host's fixed
// clock: the cabinet mid-unlock (its body's 840 knots and both doors), the shelf mid-swap
// and the parcel mid-unwrap, each held at its motion's middle. CPU: the headless frame
// (update, draw recording, batch building). Full frame: the same through the GL renderer
// with glFinish, wall time. Allocations: the painter's draw pass into a canvas, counted
// after the first pass; and the whole frame's, for reference.
#include "alloc_count.h"
#include "bench_host.h"

#include "chapter/lessons/lessons.h"
#include "chapter/painter/rain_art.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/draw/canvas.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

enum class Busiest { CabinetUnlock, ShelfSwap, ParcelUnwrap };

struct ObjectStage : bench_support::BenchHost {
    ObjectStage(int w, int h, bool headless, Busiest which) : BenchHost(w, h, headless)
    {
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        RainChapter& c = *host->rain;
        // Every lesson done: no card over the measured picture.
        for (const char* id : Lessons::IDS)
            c.model.set_tutorial(id, static_cast<int>(Lessons::lessons(id, c).size()));
        frames(3);
        for (const char* f : {"intro_seen", "lifted"})
            c.model.flags[f] = true;
        switch (which) {
        case Busiest::CabinetUnlock:
            c.model.flags["parcel"] = c.model.flags["melody"] = c.model.flags["box"] = true;
            c.show("cabinet");
            hold("cabinet", 0.45);
            break;
        case Busiest::ShelfSwap:
            for (const char* f : {"parcel", "melody", "box", "score"})
                c.model.flags[f] = true;
            c.model.books = {4, 3, 2, 1, 0};
            c.show("shelf");
            c.book_moves = {0, 4};
            hold("books", 0.5);
            break;
        case Busiest::ParcelUnwrap:
            c.model.parcel_step = 2;
            c.show("parcel");
            hold("unwrap", 0.5);
            break;
        }
        frames(30); // first uploads and layout behind us
    }
    // The motion stands still at `phase` (no transition runs, so nothing moves it on).
    void hold(const char* motion, double phase)
    {
        host->rain->motion = motion;
        host->rain->phase = phase;
    }
    RainArt* painter() { return dynamic_cast<RainArt*>(host->rain->art.get()); }
};

void report(benchmark::State& state, const App& app)
{
    const FrameStats& stats = app.last_stats();
    state.counters["canvas_calls"] = stats.draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
}

void run_cpu(benchmark::State& state, Busiest which)
{
    ObjectStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, which);
    const auto before = bench_support::thread_allocations();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        stage.run.frame(bench_support::STEP_S);
        ++frames;
    }
    report(state, *stage.app);
    state.counters["frame_allocations"] = frames ? static_cast<double>(bench_support::thread_allocations() - before) /
                                                       static_cast<double>(frames)
                                                 : 0.0;
}

void run_full_frame(benchmark::State& state, Busiest which)
{
    ObjectStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false, which);
    if (!bench_support::has_gl(state, stage))
        return;
    // The motion creeps on by a hair each frame, so that every frame is drawn anew (a frame
    // that shows what the window already shows is not drawn at all).
    const double held = stage.host->rain->phase;
    int k = 0;
    for (auto _ : state) {
        stage.host->rain->phase = held + 0.002 * static_cast<double>(++k % 2);
        stage.run.frame(bench_support::STEP_S);
        stage.app->renderer().finish();
    }
    report(state, *stage.app);
}

// The painter's own draw pass, into a canvas of the presenter's half-resolution size: its
// allocations after the first pass (none expected), and its time.
void run_painter_pass(benchmark::State& state, Busiest which)
{
    ObjectStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, which);
    RainArt* art = stage.painter();
    if (!art) {
        state.SkipWithError("no painter");
        return;
    }
    Canvas canvas;
    auto pass = [&] {
        canvas.begin_frame(static_cast<int>(state.range(0)) / 2, static_cast<int>(state.range(1)) / 2);
        art->draw(canvas);
    };
    pass(); // the first pass sizes every working buffer
    const auto before = bench_support::thread_allocations();
    std::uint64_t passes = 0;
    for (auto _ : state) {
        pass();
        ++passes;
    }
    state.counters["pass_allocations"] = passes ? static_cast<double>(bench_support::thread_allocations() - before) /
                                                      static_cast<double>(passes)
                                                : 0.0;
    state.counters["canvas_calls"] = canvas.stats().draw_calls;
    state.counters["batches"] = canvas.stats().batches;
}

void BM_CabinetUnlockCpu(benchmark::State& s) { run_cpu(s, Busiest::CabinetUnlock); }
void BM_ShelfSwapCpu(benchmark::State& s) { run_cpu(s, Busiest::ShelfSwap); }
void BM_ParcelUnwrapCpu(benchmark::State& s) { run_cpu(s, Busiest::ParcelUnwrap); }
void BM_CabinetUnlockFullFrame(benchmark::State& s) { run_full_frame(s, Busiest::CabinetUnlock); }
void BM_ShelfSwapFullFrame(benchmark::State& s) { run_full_frame(s, Busiest::ShelfSwap); }
void BM_ParcelUnwrapFullFrame(benchmark::State& s) { run_full_frame(s, Busiest::ParcelUnwrap); }
void BM_CabinetUnlockPainterPass(benchmark::State& s) { run_painter_pass(s, Busiest::CabinetUnlock); }
void BM_ShelfSwapPainterPass(benchmark::State& s) { run_painter_pass(s, Busiest::ShelfSwap); }
void BM_ParcelUnwrapPainterPass(benchmark::State& s) { run_painter_pass(s, Busiest::ParcelUnwrap); }

#define QM_OBJECT_SIZES ->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CabinetUnlockCpu) QM_OBJECT_SIZES;
BENCHMARK(BM_ShelfSwapCpu) QM_OBJECT_SIZES;
BENCHMARK(BM_ParcelUnwrapCpu) QM_OBJECT_SIZES;
BENCHMARK(BM_CabinetUnlockFullFrame) QM_OBJECT_SIZES->UseRealTime();
BENCHMARK(BM_ShelfSwapFullFrame) QM_OBJECT_SIZES->UseRealTime();
BENCHMARK(BM_ParcelUnwrapFullFrame) QM_OBJECT_SIZES->UseRealTime();
BENCHMARK(BM_CabinetUnlockPainterPass) QM_OBJECT_SIZES;
BENCHMARK(BM_ShelfSwapPainterPass) QM_OBJECT_SIZES;
BENCHMARK(BM_ParcelUnwrapPainterPass) QM_OBJECT_SIZES;
#undef QM_OBJECT_SIZES

} // namespace
} // namespace qm
