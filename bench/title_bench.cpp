// The title screen's frame: CPU of one frame (update, draw recording) on a host without a
// display, and the whole frame through GL with the batch build and glFinish, at 1280×720
// and 1920×1080; the record menu's art alone as the pixel presenter draws it.
#include "bench_host.h"
#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/core/os.h"
#include "engine/draw/canvas.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "screens/title/vinyl_menu.h"
#include "screens/title/vinyl_pixel_art.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using bench_support::STEP_S;

struct TitleHost : bench_support::BenchHost {
    TitleHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        host->show_title();
        frames(30); // first uploads and layout behind us
    }
    VinylMenu* menu() { return dynamic_cast<VinylMenu*>(host->menu.get()); }
};

// Update and draw recording of the whole title, the record turning.
void BM_TitleFrameCpu(benchmark::State& state)
{
    TitleHost t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    int n = 0;
    for (auto _ : state) {
        if (++n % 30 == 0)
            t.menu()->select(t.menu()->selection + 1);
        t.run.frame(STEP_S);
    }
    state.counters["draw_calls"] = t.app->last_stats().draw_calls;
}
BENCHMARK(BM_TitleFrameCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// The whole frame through GL on this machine's renderer, waited for with glFinish.
void BM_TitleFrameGl(benchmark::State& state)
{
    TitleHost t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, t))
        return;
    int n = 0;
    for (auto _ : state) {
        if (++n % 30 == 0)
            t.menu()->select(t.menu()->selection + 1);
        t.run.frame(STEP_S);
        t.app->renderer().finish();
    }
}
BENCHMARK(BM_TitleFrameGl)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

// The record art's own draw pass.
void BM_VinylPixelArtDraw(benchmark::State& state)
{
    VinylPixelArt art;
    Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(640, 360);
        art.draw(canvas);
        benchmark::DoNotOptimize(canvas.draw_list());
    }
}
BENCHMARK(BM_VinylPixelArtDraw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qm
