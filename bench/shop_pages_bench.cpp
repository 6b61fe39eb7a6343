// The campaign's object pages and its repair bench: one frame of the bench with the
// turntable spinning (headless: update, draw recording and batching; and through GL with
// glFinish), a page build with its idle work (the save timed apart), one step of the
// listening clock, the bench's cache with its save, and a record's first play (its decode)
// against a later one.
#include "bench_host.h"
#include "campaign/shop_campaign.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "services/sound_system.h"

#include <benchmark/benchmark.h>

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

struct PagesHost : FreshDataFolder, bench_support::BenchHost {
    PagesHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        rest_pointer_on_room();
        enter_campaign(bench_support::second_day_campaign(), "workbench", 10);
    }
    // The comparison playing, the turntable spinning: the bench's busiest frame.
    void bench_playing()
    {
        host->shop->show_repair("compare");
        host->shop->toggle_playback();
        frames(30);
    }
    // Keeps the passage going: a pass never repeats by itself.
    void keep_playing()
    {
        ShopCampaign& shop = *host->shop;
        if (shop.loop_time > 5.0)
            shop.loop_time = 1.0;
    }
};

void BM_BenchFrameCpu(benchmark::State& state)
{
    PagesHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    p.bench_playing();
    double cpu = 0;
    for (auto _ : state) {
        p.keep_playing();
        double t0 = cpu_seconds();
        p.run.frame(STEP_S);
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["canvas_calls"] = p.app->last_stats().draw_calls;
    state.counters["batches"] = p.app->last_stats().batches;
    state.counters["vertices"] = p.app->last_stats().vertices;
}
BENCHMARK(BM_BenchFrameCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The whole frame on this machine's renderer (llvmpipe here), waited for with glFinish; the
// main thread's CPU apart from the wall time the rasteriser threads add.
void BM_BenchFrameGl(benchmark::State& state)
{
    PagesHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, p))
        return;
    // The third argument 1 shows the parcel's page instead: a page without the turntable.
    if (state.range(2) == 1) {
        p.host->shop->show_parcel();
        p.frames(30);
        state.SetLabel("parcel page");
    } else {
        p.bench_playing();
    }
    double cpu = 0;
    for (auto _ : state) {
        p.keep_playing();
        double t0 = cpu_seconds();
        p.run.frame(STEP_S);
        p.app->renderer().finish();
        cpu += cpu_seconds() - t0;
    }
    state.counters["main_thread_cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["gl_draw_calls"] = p.app->last_stats().gl_draw_calls;
}
BENCHMARK(BM_BenchFrameGl)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One build of a page and the idle work after it (its layout pass and the old page's frees).
// The campaign file's save is timed on its own: `save_ms` is the part of `cpu_ms` the
// pages that save spend writing (the ledger marks its sheet, the bench caches the reading
// it leaves), and `build_ms` what is left.
void page_build(benchmark::State& state, const std::function<void(ShopCampaign&)>& build, int saves)
{
    PagesHost p(1280, 720, true);
    build(*p.host->shop);
    p.frames(2);
    double cpu = 0, save = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        build(*p.host->shop);
        p.tree->advance(0.0);
        double t1 = cpu_seconds();
        for (int i = 0; i < saves; ++i)
            p.host->state->save_game();
        save += cpu_seconds() - t1;
        cpu += t1 - t0;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["save_ms"] = save / n * 1e3;
    state.counters["build_ms"] = (cpu - save) / n * 1e3;
}

void BM_PageBuildParcel(benchmark::State& state)
{
    page_build(
        state, [](ShopCampaign& s) { s.show_parcel(); }, 0);
}
BENCHMARK(BM_PageBuildParcel)->Unit(benchmark::kMillisecond);
void BM_PageBuildMusicBox(benchmark::State& state)
{
    page_build(
        state, [](ShopCampaign& s) { s.show_musicbox(); }, 0);
}
BENCHMARK(BM_PageBuildMusicBox)->Unit(benchmark::kMillisecond);
void BM_PageBuildLedger(benchmark::State& state)
{
    page_build(
        state, [](ShopCampaign& s) { s.show_ledger(1); }, 1);
}
BENCHMARK(BM_PageBuildLedger)->Unit(benchmark::kMillisecond);
void BM_PageBuildBench(benchmark::State& state)
{
    page_build(
        state, [](ShopCampaign& s) { s.show_repair("compare"); }, 1);
}
BENCHMARK(BM_PageBuildBench)->Unit(benchmark::kMillisecond);

// One frame's step of the listening clock: the status line, the pass's end check and the
// controls kept in step.
void BM_ListeningStep(benchmark::State& state)
{
    PagesHost p(1280, 720, true);
    p.bench_playing();
    ShopCampaign& shop = *p.host->shop;
    for (auto _ : state) {
        if (shop.loop_time > 5.0)
            shop.loop_time = 1.0;
        shop.advance_listening(STEP_S);
    }
}
BENCHMARK(BM_ListeningStep)->Unit(benchmark::kMicrosecond);

// What a pause or a stop costs: the reading cached, mirrored into the model and saved.
void BM_CacheAndSave(benchmark::State& state)
{
    PagesHost p(1280, 720, true);
    p.bench_playing();
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        p.host->shop->cache_audition();
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_CacheAndSave)->Unit(benchmark::kMillisecond);

// A record's first play decodes its file; later plays find it decoded.
void BM_RecordFirstPlayDecode(benchmark::State& state)
{
    bench_support::open_app(64, 64, true); // the data folder the sound paths name
    const std::string path = SoundSystem::sound_path("a_clean");
    for (auto _ : state) {
        auto device = AudioDevice::open_loopback(44100);
        benchmark::DoNotOptimize(device->stream(path));
    }
}
BENCHMARK(BM_RecordFirstPlayDecode)->Unit(benchmark::kMillisecond);

void BM_RecordLaterPlay(benchmark::State& state)
{
    PagesHost p(1280, 720, true);
    p.host->audio->play_record("a_clean", 1.0, false);
    for (auto _ : state)
        p.host->audio->play_record("a_clean", 1.0, false, 2.0);
}
BENCHMARK(BM_RecordLaterPlay)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qm
