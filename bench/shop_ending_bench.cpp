// The campaign's last pages: one frame of the notebook with 15 rows (each on its own frosted
// pane) and of the memory page (the photograph and its details), headless (update, draw
// recording and batching) and through GL with glFinish; and the builds of the journal, the
// notebook, the hint and the memory pages with their idle work, the save timed apart.
#include "bench_host.h"
#include "campaign/shop_campaign.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/campaign/state_model.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace qm {
namespace {

using bench_support::cpu_seconds;
using bench_support::FreshDataFolder;
using bench_support::STEP_S;

struct EndingHost : FreshDataFolder, bench_support::BenchHost {
    EndingHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        rest_pointer_on_room();
        enter_campaign(bench_support::memory_campaign(), "archive", 10);
    }
    void open(int page)
    {
        if (page == 0)
            host->shop->show_notebook();
        else
            host->shop->start_memory();
        frames(30);
    }
};

const char* page_name(int page) { return page == 0 ? "notebook, 15 rows" : "memory"; }

void BM_EndingFrameCpu(benchmark::State& state)
{
    EndingHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    p.open(static_cast<int>(state.range(2)));
    state.SetLabel(page_name(static_cast<int>(state.range(2))));
    bench_support::time_frames(state, p);
    state.counters["canvas_calls"] = p.app->last_stats().draw_calls;
    state.counters["batches"] = p.app->last_stats().batches;
}
BENCHMARK(BM_EndingFrameCpu)->Args({1280, 720, 0})->Args({1280, 720, 1})->Unit(benchmark::kMillisecond);

// The fourth argument 1 moves the pointer in a small circle over the page every frame, as a
// hand on the mouse does: the room's lamp light follows it under the page's glass.
void BM_EndingFrameGl(benchmark::State& state)
{
    EndingHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, p))
        return;
    p.open(static_cast<int>(state.range(2)));
    const bool moving = state.range(3) == 1;
    state.SetLabel(std::string(page_name(static_cast<int>(state.range(2)))) + (moving ? ", pointer moving" : ""));
    double cpu = 0;
    int frame = 0;
    for (auto _ : state) {
        if (moving) {
            float a = 0.1f * static_cast<float>(frame++);
            InputEvent at;
            at.kind = InputKind::MouseMotion;
            at.position = p.host->overlay->to_viewport(Vec2(640 + 60 * std::cos(a), 400 + 40 * std::sin(a)));
            p.app->push_input(at);
        }
        double t0 = cpu_seconds();
        p.run.frame(STEP_S);
        p.app->renderer().finish();
        cpu += cpu_seconds() - t0;
    }
    state.counters["main_thread_cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["gl_draw_calls"] = p.app->last_stats().gl_draw_calls;
    state.counters["backdrops_reused"] = p.app->last_stats().backdrops_reused;
}
BENCHMARK(BM_EndingFrameGl)
    ->Args({1280, 720, 0, 0})
    ->Args({1920, 1080, 0, 0})
    ->Args({1280, 720, 0, 1})
    ->Args({1280, 720, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void page_build(benchmark::State& state, const std::function<void(ShopCampaign&)>& build)
{
    EndingHost p(1280, 720, true);
    build(*p.host->shop);
    p.frames(2);
    double cpu = 0, save = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        build(*p.host->shop);
        p.tree->advance(0.0);
        cpu += cpu_seconds() - t0;
        double t1 = cpu_seconds();
        p.host->state->save_game();
        save += cpu_seconds() - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["one_save_ms"] = save / n * 1e3;
}

void BM_PageBuildJournal(benchmark::State& state)
{
    page_build(state, [](ShopCampaign& s) { s.show_journal(); });
}
BENCHMARK(BM_PageBuildJournal)->Unit(benchmark::kMillisecond);
void BM_PageBuildNotebook(benchmark::State& state)
{
    page_build(state, [](ShopCampaign& s) { s.show_notebook(); });
}
BENCHMARK(BM_PageBuildNotebook)->Unit(benchmark::kMillisecond);
void BM_PageBuildEnding(benchmark::State& state)
{
    page_build(state, [](ShopCampaign& s) { s.show_ending(); });
}
BENCHMARK(BM_PageBuildEnding)->Unit(benchmark::kMillisecond);
// The memory page saves once as it opens ("memory_started"): its build is cpu_ms less one_save_ms.
void BM_PageBuildMemory(benchmark::State& state)
{
    page_build(state, [](ShopCampaign& s) { s.start_memory(); });
}
BENCHMARK(BM_PageBuildMemory)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm
