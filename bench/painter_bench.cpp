// The chapter painter's frame cost inside the real host, its controller a real chapter on
// the bench host's fixed-step clock: a view that uses every primitive (a full-canvas board
// with about 3,300 knots included) presented through the pixel presenter in place of the
// room's painter, and the fullest room (everything on the counter once the record is
// filed). CPU: the headless frame (update, draw recording, batch building). Full frame: the
// same through the GL renderer with glFinish, wall time.
#include "bench_host.h"
#include "../tests/chapter/painter/primitive_view.h"

#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "host/main.h"
#include "pixel/pixel_scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace qm {
namespace {

// Every flag the chapter sets on the way to its filing.
const char* const FILED_FLAGS[] = {"lifted", "intro_seen",  "parcel", "letter",   "ledger",   "melody",    "box",
                                   "score",  "shelf",       "second", "loosened", "repaired", "low",       "high",
                                   "joined", "route_heard", "door",   "returned", "tag",      "next_hint", "filed"};

// The bench host with a fresh chapter in its room.
struct ChapterStage : bench_support::BenchHost {
    ChapterStage(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        pass_opening();
    }
    RainChapter& rain() { return *host->rain; }

    // The room of a filed chapter, the window rain running.
    void show_filed_room()
    {
        for (const char* f : FILED_FLAGS)
            rain().model.flags[f] = true;
        rain().model.parcel_step = 3;
        rain().show("room");
        frames(30); // first uploads and layout behind us
    }

    // The primitive view in place of the room's painter, reading the same controller.
    void show_primitives()
    {
        rain().show("room");
        for (const auto& child : host->overlay->children())
            if (dynamic_cast<PixelScene*>(child.get()))
                child->queue_free();
        auto view = std::make_unique<PrimitiveView>();
        view->chapter = host->rain->handle<const RainChapter>();
        auto scene = std::make_unique<PixelScene>(*host);
        scene->set_source(std::move(view));
        host->overlay->add_child(std::move(scene));
        host->overlay->move_child(host->overlay->children().back().get(), 0);
        rain().listening = true; // the untied bell swings
        frames(30);
    }
};

void report(benchmark::State& state, const App& app)
{
    const FrameStats& stats = app.last_stats();
    state.counters["canvas_calls"] = stats.draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["texture_switches"] = stats.texture_switches;
}

void run_cpu(benchmark::State& state, bool filed)
{
    ChapterStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    if (filed)
        stage.show_filed_room();
    else
        stage.show_primitives();
    for (auto _ : state)
        stage.run.frame(bench_support::STEP_S);
    report(state, *stage.app);
}

void run_full_frame(benchmark::State& state, bool filed)
{
    ChapterStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, stage))
        return;
    if (filed)
        stage.show_filed_room();
    else
        stage.show_primitives();
    int allocated = 0;
    for (auto _ : state) {
        stage.run.frame(bench_support::STEP_S);
        stage.app->renderer().finish();
        allocated += stage.app->last_stats().targets_allocated;
    }
    report(state, *stage.app);
    // Render targets made while measuring: none, each is made once per size.
    state.counters["targets_allocated"] = allocated;
}

void BM_PainterPrimitiveViewCpu(benchmark::State& state) { run_cpu(state, false); }
void BM_PainterPrimitiveViewFullFrame(benchmark::State& state) { run_full_frame(state, false); }
void BM_RoomFiledCpu(benchmark::State& state) { run_cpu(state, true); }
void BM_RoomFiledFullFrame(benchmark::State& state) { run_full_frame(state, true); }

BENCHMARK(BM_PainterPrimitiveViewCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PainterPrimitiveViewFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RoomFiledCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFiledFullFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qm
