// The shop's room screen: one frame of a room (world, three frosted panes, HUD, hotspots)
// on a host without a display (update, draw recording and batching) and through GL with
// glFinish, at 1280×720 and 1920×1080; and one rebuild of the room (`refresh_room` with the
// idle work and the frees of the old room that follow it).
#include "bench_host.h"
#include "campaign/shop_campaign.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/campaign/state_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace qm {
namespace {

using bench_support::cpu_seconds;
using bench_support::FreshDataFolder;
using bench_support::STEP_S;

// A campaign on its second day with the back room open, standing in the archive (its
// busiest room: seven hotspots, the lift and the photo drawn).
struct RoomHost : FreshDataFolder, bench_support::BenchHost {
    RoomHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        enter_campaign(bench_support::back_room_campaign(), "archive",
                       30); // first uploads and the layout pass behind us
    }
};

void BM_RoomFrameCpu(benchmark::State& state)
{
    RoomHost r(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    bench_support::time_frames(state, r);
    state.counters["canvas_calls"] = r.app->last_stats().draw_calls;
    state.counters["batches"] = r.app->last_stats().batches;
}
BENCHMARK(BM_RoomFrameCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The whole frame on this machine's renderer (llvmpipe here), waited for with glFinish. The
// main thread's CPU is reported apart from the wall time the rasteriser threads add. The
// third argument 1 hides the HUD and hotspots: the world's own share of the frame.
void BM_RoomFrameGl(benchmark::State& state)
{
    RoomHost r(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, r))
        return;
    if (state.range(2) == 1) {
        r.host->hud->hide();
        r.host->spots->hide();
        state.SetLabel("world only");
    }
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        r.run.frame(STEP_S);
        r.app->renderer().finish();
        cpu += cpu_seconds() - t0;
    }
    state.counters["main_thread_cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["gl_draw_calls"] = r.app->last_stats().gl_draw_calls;
    state.counters["screen_copies"] = r.app->last_stats().screen_copies;
}
BENCHMARK(BM_RoomFrameGl)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RefreshRoom(benchmark::State& state)
{
    RoomHost r(1280, 720, true);
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        r.host->shop->refresh_room();
        r.tree->advance(0.0); // the deferred layout pass and the old room's frees
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_RefreshRoom)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm
